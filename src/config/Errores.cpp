/*
 * Turns a trapped error into the operator's box and one appended line of QZERR.LOG.
 * TratamientoErrores finds the log's folder with CarpetaLogErrores, touches the file, builds the
 * message and title, and asks the interaction layer for the answer. It then appends the line that
 * LineaLogErrores composes, taking the answer word from PalabraRespuesta.
 */
#include "config/Errores.h"

#include "data/RegistroDeErrores.h"
#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QDir>

namespace kv {

// The folder is the trimmed "tmp" value only when "temp" is non-empty. When that gives nothing
// (either variable unset or blank), the workstation's temporary folder is used.
QString CarpetaLogErrores() {
    QString carpeta;
    if (!station::environment(QStringLiteral("temp")).isEmpty())
        carpeta = station::environment(QStringLiteral("tmp")).trimmed();
    if (carpeta.isEmpty()) carpeta = qinw::estacion().CarpetaTemporal();
    return carpeta;
}

QString PalabraRespuesta(int respuesta) {
    switch (respuesta) {
        case core::kRetry: return QStringLiteral("Reintentar");
        case core::kIgnore: return QStringLiteral("Ignorar");
        case core::kAbort: return QStringLiteral("Abortar");
        case core::kCancel: return QStringLiteral("Cancelar");
        case core::kYes: return QStringLiteral("Si");
        case core::kNo: return QStringLiteral("No");
        default: return {};
    }
}

QString LineaLogErrores(const QDateTime& momento, const QString& rutina, const QString& mensaje,
                        int respuesta) {
    // The routine part is trimmed, so "Cfg" gives "Rutina: - Cfg Mensaje", while an empty routine
    // leaves two spaces: "Rutina:  Mensaje".
    const QString parteRutina = rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina;
    return momento.toString(QStringLiteral("MM-dd-yyyy")) + u' ' +
           momento.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") +
           parteRutina.trimmed() + QStringLiteral(" Mensaje ") + mensaje.trimmed() +
           QStringLiteral(" Respondio : ") + PalabraRespuesta(respuesta);
}

int TratamientoErrores(const core::AppError& CodErr, int Botones, const QString& Rutina) {
    const QString carpeta = CarpetaLogErrores();
    const QString log =
        carpeta.isEmpty() ? QString() : QDir(station::nativePath(carpeta)).filePath("QZERR.LOG");
    // Appending nothing before the zero check is what makes the file exist even when no error is
    // shown.
    AgregarAlRegistro(log, {});

    if (CodErr.number() == 0) return 0;

    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") +
                            QString::number(CodErr.number()) + QStringLiteral(") ") +
                            ado::maskSecrets(CodErr.description().trimmed());
    const QString parteRutina = Rutina.isEmpty() ? QString() : QStringLiteral(" - ") + Rutina;
    // An empty routine drops the " - " joint: source "Db" with routine "Cfg" gives "Db - Cfg Aviso
    // al operador!!! - 2 ", and without a routine gives "Db Aviso al operador!!! - 2 ".
    const QString titulo = CodErr.source() + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");

    const int respuesta = ui::interaction().messageBox(mensaje, Botones, titulo);
    // In the encoding of every file the suite's programs share, since they append to this one too.
    AgregarAlRegistro(
        log, core::toWindows1252(LineaLogErrores(core::now(), Rutina, mensaje, respuesta) + core::kCrLf));
    return respuesta;
}

} // namespace kv
