#include "config/Errores.h"

#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kv {

namespace {

// Opens the log for appending only. On Unix a link planted in its place is
// refused rather than followed, since the folder may be shared.
class ArchivoLog {
public:
    explicit ArchivoLog(const QString& ruta) {
#ifdef Q_OS_UNIX
        const int fd = ::open(QFile::encodeName(ruta).constData(),
                              O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 &&
            !archivo_.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
        }
#else
        archivo_.setFileName(ruta);
        archivo_.open(QIODevice::WriteOnly | QIODevice::Append);
#endif
    }
    // In the encoding of every file the suite's programs share, since they append to this one too.
    void escribir(const QString& linea) {
        if (archivo_.isOpen()) archivo_.write(core::toWindows1252(linea + QStringLiteral("\r\n")));
    }

private:
    QFile archivo_;
};

} // namespace

QString CarpetaLogErrores() {
    QString carpeta;
    if (!station::environment(QStringLiteral("temp")).isEmpty())
        carpeta = station::environment(QStringLiteral("tmp")).trimmed();
    if (carpeta.isEmpty()) carpeta = qinw::estacion().CarpetaTemporal();
    return carpeta;
}

QString PalabraRespuesta(int respuesta) {
    switch (respuesta) {
    case core::kRetry:
        return QStringLiteral("Reintentar");
    case core::kIgnore:
        return QStringLiteral("Ignorar");
    case core::kAbort:
        return QStringLiteral("Abortar");
    case core::kCancel:
        return QStringLiteral("Cancelar");
    case core::kYes:
        return QStringLiteral("Si");
    case core::kNo:
        return QStringLiteral("No");
    default:
        return {};
    }
}

QString LineaLogErrores(const QDateTime& momento, const QString& rutina, const QString& mensaje,
                        int respuesta) {
    const QString parteRutina = rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina;
    return momento.toString(QStringLiteral("MM-dd-yyyy")) + u' ' +
           momento.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") +
           parteRutina.trimmed() + QStringLiteral(" Mensaje ") + mensaje.trimmed() +
           QStringLiteral(" Respondio : ") + PalabraRespuesta(respuesta);
}

int TratamientoErrores(const core::AppError& CodErr, int Botones, const QString& Rutina) {
    const QString carpeta = CarpetaLogErrores();
    ArchivoLog log(carpeta.isEmpty() ? QString() : QDir(station::nativePath(carpeta)).filePath("QZERR.LOG"));

    if (CodErr.number() == 0) return 0;

    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") +
                            QString::number(CodErr.number()) + QStringLiteral(") ") +
                            ado::maskSecrets(CodErr.description().trimmed());
    const QString parteRutina = Rutina.isEmpty() ? QString() : QStringLiteral(" - ") + Rutina;
    const QString titulo = CodErr.source() + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");

    const int respuesta = ui::interaction().messageBox(mensaje, Botones, titulo);
    log.escribir(LineaLogErrores(core::now(), Rutina, mensaje, respuesta));
    return respuesta;
}

} // namespace kv
