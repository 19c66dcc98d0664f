#include "app/Bases.h"

#include "app/Parametros.h"
#include "platform/core/AppError.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/HandedFile.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QFile>
#include <QFileInfo>

namespace kv {

namespace {

constexpr long kErrorArchivo = 75; // path or file access error

QByteArray leerArchivo(const QString& ruta) {
    if (!QFileInfo::exists(ruta)) return {};
    QByteArray bytes;
    if (QString error; !core::readHandedFile(ruta, bytes, {core::kTextFileBytes}, &error))
        throw core::AppError(kErrorArchivo, error);
    return bytes;
}

void escribirArchivo(const QString& ruta, const QByteArray& contenido) {
    if (QString error; !core::writeFileAtomically(ruta, contenido, {}, &error))
        throw core::AppError(kErrorArchivo, error);
}

// The fields of one line: a field that begins with a double quote runs to
// the next one; any other ends at a comma.
QStringList camposDeLinea(const QString& linea) {
    QStringList campos;
    qsizetype i = 0;
    const qsizetype n = linea.size();
    while (i <= n) {
        while (i < n && linea[i].isSpace()) ++i;
        QString campo;
        if (i < n && linea[i] == u'"') {
            const qsizetype cierre = linea.indexOf(u'"', i + 1);
            campo = linea.mid(i + 1, cierre < 0 ? -1 : cierre - i - 1);
            i = cierre < 0 ? n : cierre + 1;
            const qsizetype coma = linea.indexOf(u',', i);
            i = coma < 0 ? n : coma;
        } else {
            const qsizetype coma = linea.indexOf(u',', i);
            campo = linea.mid(i, coma < 0 ? -1 : coma - i);
            i = coma < 0 ? n : coma;
        }
        campos << campo.trimmed();
        ++i; // past the comma (or past the end)
    }
    return campos;
}

// A field as written: without double quotes, and between double quotes when
// it holds a comma, so that it reads back as one field.
QString campoEscrito(const QString& valor) {
    // A line break would split the record and plant another one.
    QString campo = SinControles(valor).trimmed();
    campo.remove(u'"');
    return campo.contains(u',') ? u'"' + campo + u'"' : campo;
}

QByteArray lineaDe(const ConexionRegistrada& c) {
    const QStringList campos = {campoEscrito(c.clave), campoEscrito(c.base), campoEscrito(c.usuario),
                                campoEscrito(c.password), campoEscrito(c.servidor)};
    return core::toWindows1252(campos.join(u',')) + core::kCrLfBytes;
}

} // namespace

QString RutaBases() { return station::programFile(kArchivoBases); }

std::vector<ConexionRegistrada> LeerBases(const QString& ruta) {
    std::vector<ConexionRegistrada> registros;
    QString texto = core::fromWindows1252(leerArchivo(ruta));
    texto.replace(core::kCrLf, QLatin1String("\n"));
    texto.replace(u'\r', u'\n');
    for (const QString& linea : texto.split(u'\n')) {
        if (linea.trimmed().isEmpty()) continue;
        QStringList campos = camposDeLinea(linea);
        while (campos.size() < 5) campos << QString();
        registros.push_back({campos[0], campos[1], campos[2], campos[3], campos[4]});
    }
    return registros;
}

void AgregarBase(const QString& Clave, const QString& Base, const QString& Usuario, const QString& Password,
                 const QString& Servidor) {
    const QString ruta = RutaBases();
    QByteArray contenido = leerArchivo(ruta);
    // After a last line without its line break the new record starts with a
    // lone CR, which every reader of the list takes as the end of a line; the
    // line before it is left as it was written.
    const qsizetype ultimoSalto = contenido.lastIndexOf(core::kCrLfBytes);
    const QByteArray ultimaParte = ultimoSalto < 0 ? contenido : contenido.mid(ultimoSalto + 2);
    if (!ultimaParte.trimmed().isEmpty()) contenido += '\r';
    contenido += lineaDe({Clave, Base, Usuario, qinw::util().Encriptar(Password.trimmed()), Servidor});
    escribirArchivo(ruta, contenido);
}

void QuitarBaseArchivo(const QString& Clave, const QString& Ruta) {
    const QString ruta = Ruta.trimmed().isEmpty() ? RutaBases() : Ruta;
    if (!QFile::exists(ruta)) return;
    QByteArray contenido;
    for (const ConexionRegistrada& registro : LeerBases(ruta)) {
        if (!core::sameText(registro.clave, Clave.trimmed())) contenido += lineaDe(registro);
    }
    escribirArchivo(ruta, contenido);
}

void RenombrarBaseArchivo(QString& NuevaClave, const QString& Base, QString& Servidor) {
    if (Servidor.isEmpty()) Servidor = qinw::estacion().NombrePC();
    NuevaClave = qinw::util().LimpiarTexto(NuevaClave).replace(u',', u' ');
    // A list that is one of the open database's own files (a link to it, say) is neither read nor written,
    // and the operator is told why: the other failures here stay quiet, this one would leave the
    // operator believing the name was changed.
    if (QString rechazo; core::isHeldDatabaseFile(RutaBases(), &rechazo)) {
        ui::interaction().messageBox(
            rechazo + QStringLiteral(" El nombre de la pantalla de acceso no se cambió."),
            ui::kExclamation | ui::kOkOnly, QStringLiteral("Aviso al operador"));
        return;
    }
    core::runIgnoringFailure([&] {
        const QString ruta = RutaBases();
        if (!QFile::exists(ruta)) return;
        for (const ConexionRegistrada& registro : LeerBases(ruta)) {
            if (!core::sameText(ObtieneIP(registro.servidor).trimmed(), Servidor.trimmed()) ||
                !core::sameText(registro.base, Base.trimmed())) {
                continue;
            }
            // A failed removal still leads to the append: the record is then
            // found under both keys rather than lost.
            core::runIgnoringFailure([&] { QuitarBaseArchivo(registro.clave, ruta); });
            AgregarBase(NuevaClave, registro.base, registro.usuario, registro.base, registro.servidor);
            return;
        }
    });
}

} // namespace kv
