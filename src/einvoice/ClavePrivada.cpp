#include "einvoice/ClavePrivada.h"

#include "images/cFindFiles.h"
#include "platform/core/AppError.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/SharedFile.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <optional>
#include <utility>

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

namespace {

const QString kSinClave = QStringLiteral("No se genero el certificado privada.key");
const QString kSinSolicitud = QStringLiteral("No se genero el certificado clave.csr");

// A file under a unique name beside the final one for the tool to write into, with the final file's
// permissions from the start; nullptr when none can be made.
std::unique_ptr<QTemporaryFile> Temporal(const QString& carpeta, const QString& nombre,
                                         QFileDevice::Permissions permisos) {
    auto temporal =
        std::make_unique<QTemporaryFile>(QDir(carpeta).filePath(nombre + QStringLiteral(".XXXXXX")));
    if (!temporal->open() || !temporal->setPermissions(permisos)) return nullptr;
    temporal->close();
    return temporal;
}

bool Renombrar(QTemporaryFile& temporal, const QString& destino) {
    if (std::rename(QFile::encodeName(temporal.fileName()).constData(),
                    QFile::encodeName(destino).constData()) != 0)
        return false;
    temporal.setAutoRemove(false);
    return true;
}

} // namespace

GeneracionClave::GeneracionClave(QString openssl, QString carpeta)
    : openssl_(std::move(openssl)), carpeta_(std::move(carpeta)) {}

GeneracionClave::~GeneracionClave() = default;

QString GeneracionClave::RutaClave() const { return QDir(carpeta_).filePath(kClave); }

QString GeneracionClave::EnlaceEnDestino() const {
    const std::pair<QString, QString> destinos[] = {{kClave, kSinClave}, {kSolicitud, kSinSolicitud}};
    for (const auto& [nombre, mensaje] : destinos) {
        const QString ruta = QDir(carpeta_).filePath(nombre);
        if (core::isSymbolicLink(ruta)) return mensaje + core::kCrLf + core::symbolicLinkRefusal(ruta);
    }
    return {};
}

QString GeneracionClave::Falla(const QString& mensaje) const {
    const bool clave = QFileInfo::exists(RutaClave());
    const bool solicitud = QFileInfo::exists(QDir(carpeta_).filePath(kSolicitud));
    if (clave && solicitud)
        return mensaje +
               QStringLiteral(
                   "\r\nLa clave privada.key y la solicitud clave.csr anteriores quedaron sin cambios.");
    if (clave) return mensaje + QStringLiteral("\r\nLa clave privada.key anterior quedó sin cambios.");
    if (solicitud) return mensaje + QStringLiteral("\r\nLa solicitud clave.csr anterior quedó sin cambios.");
    return mensaje;
}

bool GeneracionClave::Producir(std::unique_ptr<QTemporaryFile>& salida, const QString& nombre,
                               QFileDevice::Permissions permisos, const QString& mensaje,
                               const std::function<QStringList(const QString&)>& argumentos, QString* error) {
    salida = Temporal(carpeta_, nombre, permisos);
    QString fallo =
        salida
            ? FalloDeEjecucion(
                  Ejecutar(openssl_, argumentos(QFileInfo(salida->fileName()).fileName()), carpeta_), mensaje)
            : mensaje;
    if (fallo.isEmpty() && !ArchivoConDatos(salida->fileName())) fallo = mensaje;
    if (fallo.isEmpty()) return true;
    salida.reset();
    return core::failWith(error, Falla(fallo));
}

bool GeneracionClave::GenerarArchivoClave(QString* error) {
    // Nothing runs for files that could not take their names.
    if (const QString enlace = EnlaceEnDestino(); !enlace.isEmpty()) return core::failWith(error, enlace);
    return Producir(
        clave_, kClave, QFileDevice::ReadOwner | QFileDevice::WriteOwner, kSinClave,
        [](const QString& salida) {
            return QStringList{QStringLiteral("genrsa"), QStringLiteral("-out"), salida,
                               QStringLiteral("2048")};
        },
        error);
}

bool GeneracionClave::GenerarArchivoSolicitud(const QString& sujeto, QString* error) {
    if (!clave_) return core::failWith(error, Falla(kSinSolicitud));
    const QString clave = QFileInfo(clave_->fileName()).fileName();
    return Producir(
        solicitud_, kSolicitud,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
        kSinSolicitud,
        [&](const QString& salida) {
            return QStringList{QStringLiteral("req"),
                               QStringLiteral("-new"),
                               QStringLiteral("-utf8"),
                               QStringLiteral("-key"),
                               clave,
                               QStringLiteral("-subj"),
                               sujeto,
                               QStringLiteral("-out"),
                               salida};
        },
        error);
}

bool GeneracionClave::Reemplazar(QString* error) {
    if (!clave_ || !solicitud_) return core::failWith(error, Falla(clave_ ? kSinSolicitud : kSinClave));
    // A link planted while the tool ran is refused as well: the rename would replace it.
    if (const QString enlace = EnlaceEnDestino(); !enlace.isEmpty()) return core::failWith(error, enlace);
    const QString destinoClave = RutaClave();
    // The earlier key, to put back byte for byte should the request fail to take its name.
    std::optional<QByteArray> anterior;
    QFileDevice::Permissions permisos;
    if (QFile previa(destinoClave); previa.open(QIODevice::ReadOnly)) {
        anterior = previa.readAll();
        // Only the mode bits: the "user" flags say what this process may do, and would give the owner
        // write access back were they set.
        permisos =
            previa.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    } else if (QFileInfo::exists(destinoClave)) {
        return core::failWith(error, Falla(kSinClave));
    }
    if (!Renombrar(*clave_, destinoClave)) return core::failWith(error, Falla(kSinClave));
    if (Renombrar(*solicitud_, QDir(carpeta_).filePath(kSolicitud))) return true;
    QString sinVolver;
    if (anterior)
        core::writeFileAtomically(destinoClave, *anterior, {permisos}, &sinVolver);
    else if (!QFile::remove(destinoClave))
        sinVolver = QStringLiteral("No se pudo quitar ") + destinoClave;
    return core::failWith(
        error, sinVolver.isEmpty() ? Falla(kSinSolicitud) : kSinSolicitud + core::kCrLf + sinVolver);
}

} // namespace kv::efactura
