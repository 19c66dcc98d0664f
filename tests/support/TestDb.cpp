/*
 * Builds and places the SQLite files tests run on, and the helpers around them. Two template
 * databases, one with the schema only and one with the demo rows too, are built once per process
 * from the source tree's SQL files into a static temporary folder. Each TestDb copies one into its
 * own folder and makes it owner read-write. Paths come from KV_SOURCE_DIR or, without it, from the
 * running executable's folder; schema rewrites edit sqlite_master directly.
 */
#include "support/TestDb.h"

#include "platform/ado/Ado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <stdexcept>

namespace testsupport {

// Example: total 10, paso 4 gives 0, 4, 8 and then 9, the last; total 0 gives an empty list.
QList<int> puntosDePerdida(int total, int paso) {
    if (qEnvironmentVariableIntValue("KV_PERDIDA_EXHAUSTIVA") == 1) paso = 1;
    QList<int> puntos;
    for (int k = 0; k < total; k += paso) puntos << k;
    if (!puntos.isEmpty() && puntos.last() != total - 1) puntos << total - 1;
    return puntos;
}

QString rutaConstruida(const char* relativa) {
    // /proc/self/exe links to the running test binary; the relative path is resolved against its
    // folder and cleaned of ".." parts.
    const QString programa = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QDir::cleanPath(QFileInfo(programa).absolutePath() + u'/' + QString::fromUtf8(relativa));
}

QString sourceDir() {
    const QByteArray env = qgetenv("KV_SOURCE_DIR");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return rutaConstruida(KV_SOURCE_DIR_RELATIVO);
}

QString cambiarTipos(const QString& archivo, const QList<CambioDeTipo>& cambios, const QString& primero) {
    QString sql = primero + QStringLiteral("PRAGMA writable_schema = ON;");
    for (const CambioDeTipo& c : cambios)
        sql += QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, '%1', '%2') WHERE name = '%3';")
                   .arg(QLatin1String(c.antes), QLatin1String(c.despues), QLatin1String(c.tabla));
    // A real change of the schema after the edit makes every connection read it again.
    sql += QStringLiteral("PRAGMA writable_schema = OFF; CREATE TABLE kv_cambio (x); DROP TABLE kv_cambio;");
    sqlite3* base = nullptr;
    QString error;
    // The edits run as one script; on a failed open or statement the message is read before
    // closing, and the handle is closed either way.
    if (sqlite3_open(archivo.toUtf8().constData(), &base) != SQLITE_OK ||
        sqlite3_exec(base, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        error = QString::fromUtf8(sqlite3_errmsg(base));
    sqlite3_close(base);
    return error;
}

namespace {

// Building from the SQL files once per process and copying the result keeps
// each test's fresh database cheap.
const QString& templateFile(bool withDemoRows) {
    static QTemporaryDir dir;
    static QString paths[2];
    QString& path = paths[withDemoRows ? 1 : 0];
    // An empty path means not built yet; a failed build throws and leaves it empty, so the next
    // call tries again.
    if (path.isEmpty()) {
        const QString target = dir.filePath(withDemoRows ? "demo.db" : "empty.db");
        QStringList files{sourceDir() + "/db/schema.sql"};
        if (withDemoRows) files << sourceDir() + "/db/demo.sql";
        const QString error = ado::createFileDatabase(target, files);
        if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
        path = target;
    }
    return path;
}

} // namespace

TestDb::TestDb(bool withDemoRows) : path_(folder_.ruta("DEMO.db")) {
    QFile::copy(templateFile(withDemoRows), path_);
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

QString TestDb::connectionString() const {
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=DEMO;Pwd=DEMO;Connect Timeout=5;")
        .arg(path_);
}

} // namespace testsupport
