#include "einvoice/ClavePrivada.h"

#include "images/cFindFiles.h"
#include "platform/core/AppError.h"
#include "platform/core/HandedFile.h"
#include "platform/core/SharedFile.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace kv::efactura {

namespace {

int gTiempoLimite = 60000;

const QString kClave = QStringLiteral("privada.key");
const QString kSolicitud = QStringLiteral("clave.csr");

// The message of a command that did not end well; empty when it did.
QString FalloDeEjecucion(const station::RunResult& r, const QString& mensajeSinArchivo) {
    if (r.status == station::RunResult::TimedOut)
        return QStringLiteral("El programa OpenSSL no terminó en %1 segundos y se detuvo. ")
                   .arg(gTiempoLimite / 1000) +
               mensajeSinArchivo;
    if (r.status != station::RunResult::Finished || r.exitCode != 0) return mensajeSinArchivo;
    return {};
}

station::RunResult Ejecutar(const QString& openssl, const QStringList& argumentos, const QString& carpeta,
                            const QByteArray* entrada, QByteArray& salida) {
    return station::runAndWait(
        openssl, argumentos, carpeta, gTiempoLimite, [] { ui::interaction().processEvents(); }, entrada,
        &salida);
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

} // namespace

GeneracionClave::GeneracionClave(QString openssl, QString carpeta)
    : openssl_(std::move(openssl)), carpeta_(std::move(carpeta)) {}

// What the run made and did not put in place goes with it.
GeneracionClave::~GeneracionClave() {
    for (const QString& temporal : {clave_, solicitud_})
        if (!temporal.isEmpty()) abierta_.remove(temporal);
    claveGenerada_.fill('\0');
}

QString GeneracionClave::RutaClave() const { return QDir(carpeta_).filePath(kClave); }

bool GeneracionClave::AbrirCarpeta(QString* error) {
    if (carpetaAbierta_) return true;
    const QString programa = QDir::cleanPath(QDir::fromNativeSeparators(station::programFolder()));
    const QString carpeta = QDir::cleanPath(QDir::fromNativeSeparators(carpeta_));
    const bool debajo = carpeta.startsWith(programa + u'/');
    carpetaAbierta_ = abierta_.open(debajo ? programa : QString(), carpeta_, error);
    return carpetaAbierta_;
}

QString GeneracionClave::DestinoRechazado() const {
    const std::pair<QString, QString> destinos[] = {{kClave, kSinClave}, {kSolicitud, kSinSolicitud}};
    for (const auto& [nombre, mensaje] : destinos) {
        if (const QString rechazo = abierta_.writeRefusal(nombre, QDir(carpeta_).filePath(nombre));
            !rechazo.isEmpty())
            return mensaje + core::kCrLf + rechazo;
    }
    return {};
}

QString GeneracionClave::Falla(const QString& mensaje) const {
    const auto existe = [&](const QString& nombre) {
        return carpetaAbierta_ ? abierta_.modeOf(nombre) >= 0
                               : QFileInfo::exists(QDir(carpeta_).filePath(nombre));
    };
    const bool clave = existe(kClave);
    const bool solicitud = existe(kSolicitud);
    if (clave && solicitud)
        return mensaje +
               QStringLiteral(
                   "\r\nLa clave privada.key y la solicitud clave.csr anteriores quedaron sin cambios.");
    if (clave) return mensaje + QStringLiteral("\r\nLa clave privada.key anterior quedó sin cambios.");
    if (solicitud) return mensaje + QStringLiteral("\r\nLa solicitud clave.csr anterior quedó sin cambios.");
    return mensaje;
}

bool GeneracionClave::Producir(QString& salida, const QString& nombre, int modo, const QString& mensaje,
                               const QStringList& argumentos, const QByteArray* entrada,
                               QByteArray& producido, QString* error) {
    // The tool hands its file over on its standard output, which goes into a file made in the folder held
    // open: a file the tool opened by name could land in whatever folder the name led to by then.
    core::Descriptor archivo;
    QString motivo;
    QString fallo =
        abierta_.createUnique(nombre, modo, salida, &archivo, &motivo)
            ? FalloDeEjecucion(Ejecutar(openssl_, argumentos, carpeta_, entrada, producido), mensaje)
            : mensaje + core::kCrLf + motivo;
    if (fallo.isEmpty() && (producido.isEmpty() || !archivo.writeAll(producido) || !archivo.syncAndClose()))
        fallo = mensaje;
    if (fallo.isEmpty()) return true;
    if (!salida.isEmpty()) abierta_.remove(salida);
    salida.clear();
    producido.fill('\0');
    producido.clear();
    return core::failWith(error, Falla(fallo));
}

bool GeneracionClave::GenerarArchivoClave(QString* error) {
    if (QString motivo; !AbrirCarpeta(&motivo))
        return core::failWith(error, kSinClave + core::kCrLf + motivo);
    // Nothing runs for files that could not take their names.
    if (const QString rechazo = DestinoRechazado(); !rechazo.isEmpty()) return core::failWith(error, rechazo);
    // Key material: its owner's alone, whatever the umask.
    return Producir(clave_, kClave, 0600, kSinClave, {QStringLiteral("genrsa"), QStringLiteral("2048")},
                    nullptr, claveGenerada_, error);
}

bool GeneracionClave::GenerarArchivoSolicitud(const QString& sujeto, QString* error) {
    if (clave_.isEmpty()) return core::failWith(error, Falla(kSinSolicitud));
    // The key goes to the tool as it was made, on its standard input, never read back by name.
    QByteArray solicitud;
    // A request rewritten keeps the mode it had; a new one gets the mode any new file gets.
    return Producir(solicitud_, kSolicitud, abierta_.modeOf(kSolicitud), kSinSolicitud,
                    {QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-utf8"),
                     QStringLiteral("-key"), QStringLiteral("/dev/stdin"), QStringLiteral("-subj"), sujeto},
                    &claveGenerada_, solicitud, error);
}

bool GeneracionClave::Reemplazar(QString* error) {
    if (clave_.isEmpty() || solicitud_.isEmpty())
        return core::failWith(error, Falla(clave_.isEmpty() ? kSinClave : kSinSolicitud));
    // What was put at either name while the tool ran (a link, a pipe, a read-only file) is refused too.
    if (const QString rechazo = DestinoRechazado(); !rechazo.isEmpty()) return core::failWith(error, rechazo);
    // Each replaces only the file looked at here, and only while what stands there may be replaced: what is
    // replaced is looked at as it is replaced. The earlier ones are kept aside until both new files stand
    // at their names, so that the two take their names together or neither does.
    const core::FileIdentity claveVista = abierta_.identityOf(kClave);
    const core::FileIdentity solicitudVista = abierta_.identityOf(kSolicitud);
    const QString destinoClave = RutaClave();
    const QString destinoSolicitud = QDir(carpeta_).filePath(kSolicitud);
    QString rechazo;
    if (!abierta_.replaceKeeping(clave_, kClave, destinoClave, &rechazo, &claveVista))
        return core::failWith(error, Falla(kSinClave + core::kCrLf + rechazo));
    QString claveAnterior = std::exchange(clave_, QString());
    if (abierta_.replaceKeeping(solicitud_, kSolicitud, destinoSolicitud, &rechazo, &solicitudVista)) {
        QString solicitudAnterior = std::exchange(solicitud_, QString());
        if (!claveAnterior.isEmpty()) abierta_.removeKept(claveAnterior);
        if (!solicitudAnterior.isEmpty()) abierta_.removeKept(solicitudAnterior);
        return true;
    }
    const QString sinSolicitud = kSinSolicitud + core::kCrLf + rechazo;
    QString sinVolver;
    if (abierta_.undoReplace(claveAnterior, kClave, destinoClave, &sinVolver))
        return core::failWith(error, Falla(sinSolicitud));
    return core::failWith(error, sinSolicitud + core::kCrLf + sinVolver);
}

} // namespace kv::efactura
