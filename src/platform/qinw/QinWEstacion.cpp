#include "platform/qinw/QinWEstacion.h"

#include "platform/station/Station.h"

#include <QRegularExpression>

namespace qinw {

QString QinWEstacion::NombrePC() const { return station::computerName(); }

QString QinWEstacion::UsuarioWindows() const { return station::userName(); }

QString QinWEstacion::CarpetaTemporal() const { return station::tempFolder(); }

bool QinWEstacion::Ejecutar(const QString& target) const {
    const QString trimmed = target.trimmed();
    if (trimmed.isEmpty()) return false;
    // "scheme:" of two letters or more is an address; one letter is a drive.
    static const QRegularExpression address(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    if (address.match(trimmed).hasMatch()) return station::openWithShell(trimmed);
    return station::openWithShell(station::nativePath(trimmed));
}

QinWEstacion& estacion() {
    static QinWEstacion shared;
    return shared;
}

} // namespace qinw
