#include "einvoice/ClavePrivada.h"

#include "images/cFindFiles.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace kv::efactura {

namespace {

int gTiempoLimite = 60000;

const QString kClave = QStringLiteral("privada.key");
const QString kSolicitud = QStringLiteral("clave.csr");

bool ArchivoConDatos(const QString& ruta) {
    const QFileInfo info(ruta);
    return info.isFile() && info.size() > 0;
}

// The message of a command that did not end well; empty when it did.
QString FalloDeEjecucion(const station::RunResult& r, const QString& mensajeSinArchivo) {
    if (r.status == station::RunResult::TimedOut)
        return QStringLiteral("El programa OpenSSL no terminó en %1 segundos y se detuvo. ")
                   .arg(gTiempoLimite / 1000) +
               mensajeSinArchivo;
    if (r.status != station::RunResult::Finished || r.exitCode != 0) return mensajeSinArchivo;
    return {};
}

station::RunResult Ejecutar(const QString& openssl, const QStringList& argumentos, const QString& carpeta) {
    return station::runAndWait(openssl, argumentos, carpeta, gTiempoLimite,
                               [] { ui::interaction().processEvents(); });
}

// A Windows command-line argument in double quotes, as the C runtime reads it back.
QString ArgumentoEntreComillas(const QString& texto) {
    QString salida = QStringLiteral("\"");
    int barras = 0;
    for (const QChar c : texto) {
        if (c == u'\\') {
            ++barras;
            continue;
        }
        if (c == u'"') {
            salida += QString(barras * 2 + 1, u'\\') + c;
        } else {
            salida += QString(barras, u'\\') + c;
        }
        barras = 0;
    }
    salida += QString(barras * 2, u'\\') + u'"';
    return salida;
}

// The tool in one folder (not its subfolders). The search takes the first file of the folder whose
// title is "openssl"; on Windows only programs are listed, so "openssl.cfg" never hides "openssl.exe".
QString OpensslEn(const QString& carpeta) {
#ifdef Q_OS_WIN
    const QString patron = QStringLiteral("*.exe");
#else
    const QString patron;
#endif
    images::cFindFiles busqueda;
    busqueda.setSearchSubDirs(false);
    QString hallado;
    busqueda.Find(carpeta, patron, QStringLiteral("openssl"), 0, hallado);
    if (hallado.isEmpty()) return {};
    const QFileInfo info(hallado.contains(u'\\') ? station::nativePath(hallado) : hallado);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

} // namespace

int TiempoLimiteOpenssl() { return gTiempoLimite; }
void setTiempoLimiteOpenssl(int milisegundos) { gTiempoLimite = milisegundos; }

QString OpensslEnPath() {
    const QStringList carpetas =
        station::environment(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString& carpeta : carpetas) {
        // A relative entry would depend on the current folder: the tool is never taken from there.
        if (!QDir::isAbsolutePath(carpeta)) continue;
        const QString hallado = OpensslEn(carpeta);
        if (!hallado.isEmpty()) return hallado;
    }
    return {};
}

QString OpensslEnCarpeta(const QString& carpeta) {
    if (carpeta.trimmed().isEmpty()) return {};
    const QString nativa = station::nativePath(carpeta);
    for (const QString& lugar : {nativa, QDir(nativa).filePath(QStringLiteral("bin"))}) {
        const QString hallado = OpensslEn(lugar);
        if (!hallado.isEmpty()) return hallado;
    }
    return {};
}

QString OrganizacionSolicitud(const QString& nombre, const QString& nombreBase) {
    QString org = nombre.trimmed();
    if (org.isEmpty()) org = qinw::util().LimpiarTexto(nombreBase);
    org.replace(u' ', u'_');
    return org.left(15);
}

QString NombreComunSolicitud(const QString& usuario) {
    const QString cn = qinw::util().LimpiarTexto(usuario).trimmed();
    return cn.isEmpty() ? QStringLiteral("Administrador") : cn;
}

QString EscaparValorSujeto(const QString& valor) {
    // OpenSSL reads "/" as the start of the next part and "\" as an escape; "+" and "=" are escaped too
    // so no value can ever start a new attribute.
    QString salida;
    for (const QChar c : valor) {
        if (c == u'\\' || c == u'/' || c == u'+' || c == u'=') salida += u'\\';
        salida += c;
    }
    return salida;
}

QString SujetoSolicitud(const QString& organizacion, const QString& nombreComun, const QString& cuit) {
    return QStringLiteral("/C=AR/O=") + EscaparValorSujeto(organizacion) + QStringLiteral("/CN=") +
           EscaparValorSujeto(nombreComun) + QStringLiteral("/serialNumber=CUIT ") +
           EscaparValorSujeto(QString(cuit).remove(u'-'));
}

QString LineaGeneraKey() { return QStringLiteral("openssl genrsa -out privada.key 2048"); }

QString LineaGeneraCSR(const QString& sujeto) {
    return QStringLiteral("openssl req -new -key privada.key -subj ") + ArgumentoEntreComillas(sujeto) +
           QStringLiteral(" -out clave.csr");
}

bool GenerarArchivoClave(const QString& openssl, const QString& carpeta, QString& error) {
    const QString mensaje = QStringLiteral("No se genero el certificado privada.key");
    const QString destino = QDir(carpeta).filePath(kClave);
    QFile::remove(destino);
    // The tool writes into a file only the owner can read, made here under a unique name.
    QTemporaryFile temporal(QDir(carpeta).filePath(QStringLiteral("privada.key.XXXXXX")));
    temporal.setAutoRemove(true);
    if (!temporal.open()) {
        error = mensaje;
        return false;
    }
    temporal.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    temporal.close();
    const QString nombreTemporal = QFileInfo(temporal.fileName()).fileName();
    const station::RunResult r = Ejecutar(
        openssl, {QStringLiteral("genrsa"), QStringLiteral("-out"), nombreTemporal, QStringLiteral("2048")},
        carpeta);
    error = FalloDeEjecucion(r, mensaje);
    if (!error.isEmpty()) return false;
    if (!ArchivoConDatos(temporal.fileName())) {
        error = mensaje;
        return false;
    }
    QFile::setPermissions(temporal.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (std::rename(QFile::encodeName(temporal.fileName()).constData(),
                    QFile::encodeName(destino).constData()) != 0) {
        error = mensaje;
        return false;
    }
    temporal.setAutoRemove(false);
    return true;
}

bool GenerarArchivoSolicitud(const QString& openssl, const QString& carpeta, const QString& sujeto,
                             QString& error) {
    const QString mensaje = QStringLiteral("No se genero el certificado clave.csr");
    const QString destino = QDir(carpeta).filePath(kSolicitud);
    QFile::remove(destino);
    const station::RunResult r = Ejecutar(
        openssl,
        {QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-utf8"), QStringLiteral("-key"),
         kClave, QStringLiteral("-subj"), sujeto, QStringLiteral("-out"), kSolicitud},
        carpeta);
    error = FalloDeEjecucion(r, mensaje);
    if (error.isEmpty() && !ArchivoConDatos(destino)) error = mensaje;
    // What a failed run may have left is no request.
    if (!error.isEmpty()) QFile::remove(destino);
    return error.isEmpty();
}

} // namespace kv::efactura
