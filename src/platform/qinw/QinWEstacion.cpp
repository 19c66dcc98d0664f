/*
 * Thin workstation helpers over platform/station. EjecutarShell adds the message the operator
 * reads when a document, folder or address cannot be opened.
 */
#include "platform/qinw/QinWEstacion.h"

#include "platform/core/Text.h"
#include "platform/station/Desktop.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QFileInfo>

namespace qinw {

QString QinWEstacion::NombrePC() const { return station::computerName(); }

QString QinWEstacion::UsuarioWindows() const { return station::userName(); }

QString QinWEstacion::CarpetaTemporal() const { return station::tempFolder(); }

bool QinWEstacion::EjecutarShell(const QString& target, station::Origin origen) const {
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty()) return false;
    const bool esDireccion = station::isAddress(trimmed);
    // Addresses go to the opener as typed; anything else is mapped to a native path, which also
    // decides whether the message names a folder or a file.
    const QString destino = esDireccion ? trimmed : station::nativePath(trimmed);
    const QString que = esDireccion                  ? QStringLiteral("No se pudo abrir la dirección:")
                        : QFileInfo(destino).isDir() ? QStringLiteral("No se pudo abrir la carpeta:")
                                                     : QStringLiteral("No se pudo abrir el archivo:");
    // Said when it is known: at once when nothing could start, or when the opener ends saying so.
    const auto decir = [que, destino](const station::Shown& shown) {
        ui::interaction().messageBox(
            que + core::kCrLf + station::maskedTarget(destino) + core::kCrLf + station::whyNotShown(shown),
            ui::kExclamation);
    };
    // The same lambda serves a later failure reported by the opener and an immediate one here, so
    // both messages read alike.
    const station::Shown shown = station::openWithShell(destino, decir, origen);
    // Once the opener started, the result is true even if it later reports failure through decir.
    if (shown.started) return true;
    decir(shown);
    return false;
}

QinWEstacion& estacion() {
    static QinWEstacion shared;
    return shared;
}

} // namespace qinw
