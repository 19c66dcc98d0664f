#include "support/BasesInterrumpidas.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace testsupport {

namespace {

bool ejecutar(sqlite3* db, const QString& sql) {
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The suite's database orders its texts by a collation of the program's own; the other program's writer
// stands in with one that ignores case.
int ignorandoMayusculas(void*, int a, const void* x, int b, const void* y) {
    const int n = sqlite3_strnicmp(static_cast<const char*>(x), static_cast<const char*>(y), a < b ? a : b);
    return n != 0 ? n : a - b;
}

bool abrir(const QString& ruta, int modo, sqlite3** db) {
    return sqlite3_open_v2(QFile::encodeName(ruta).constData(), db, modo, nullptr) == SQLITE_OK &&
           sqlite3_create_collation(*db, "CI_AS", SQLITE_UTF8, nullptr, &ignorandoMayusculas) == SQLITE_OK;
}

bool copiar(const QString& origen, const QString& destino) {
    QFile::remove(destino);
    return QFile::copy(origen, destino);
}

} // namespace

bool copiarInterrumpida(const QString& original, const QString& destino, Interrupcion interrupcion,
                        const QStringList& sentencias) {
    // The writer works on a copy of its own, which another connection to the original cannot hold open.
    QTemporaryDir privada;
    const QString origen = privada.filePath(QStringLiteral("copia.db"));
    sqlite3* db = nullptr;
    bool ok = privada.isValid() && abrir(original, SQLITE_OPEN_READONLY, &db) &&
              ejecutar(db, QStringLiteral("VACUUM INTO '%1'")
                               .arg(QString(origen).replace(QStringLiteral("'"), QStringLiteral("''"))));
    sqlite3_close_v2(db);
    db = nullptr;
    ok = ok && abrir(origen, SQLITE_OPEN_READWRITE, &db);
    if (interrupcion == Interrupcion::Diario) {
        // A page cache of a few pages spills the unfinished work into the file, after the journal that
        // undoes it was synced: the state a writer killed at that moment leaves.
        ok = ok && ejecutar(db, QStringLiteral("PRAGMA journal_mode=DELETE")) &&
             ejecutar(db, QStringLiteral("PRAGMA cache_size=2")) && ejecutar(db, QStringLiteral("BEGIN"));
        for (const QString& s : sentencias) ok = ok && ejecutar(db, s);
        ok = ok && QFileInfo(origen + QStringLiteral("-journal")).size() > 0 && copiar(origen, destino) &&
             copiar(origen + QStringLiteral("-journal"), destino + QStringLiteral("-journal"));
        ejecutar(db, QStringLiteral("ROLLBACK"));
    } else {
        ok = ok && ejecutar(db, QStringLiteral("PRAGMA journal_mode=WAL")) &&
             ejecutar(db, QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        for (const QString& s : sentencias) ok = ok && ejecutar(db, s);
        ok = ok && QFileInfo(origen + QStringLiteral("-wal")).size() > 0 && copiar(origen, destino) &&
             copiar(origen + QStringLiteral("-wal"), destino + QStringLiteral("-wal"));
    }
    sqlite3_close_v2(db);
    return ok;
}

} // namespace testsupport
