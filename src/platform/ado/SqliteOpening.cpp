#include "platform/ado/SqliteOpening.h"

#include "platform/ado/SqliteErrors.h"
#include "platform/core/HandedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace ado {

namespace {

// Why a file database cannot be opened, told to the operator with what to do about it. Every reason
// keeps the number of a database that refuses the login, so that the recovery treats them alike.
ErrorItem cannotOpen(const QString& text) {
    return {err::kProvider, text, sqliteSource(), QStringLiteral("42000"), native::kCannotOpenDatabase};
}

} // namespace

std::optional<ErrorItem> refusalBeforeOpening(const QString& path, const QString& shown) {
    const QFileInfo file(path);
    if (!file.exists()) {
        const QString where = QDir::cleanPath(path) == QDir::cleanPath(shown)
                                  ? QString()
                                  : QStringLiteral(" (buscado en \"%1\")").arg(path);
        return cannotOpen(
            QStringLiteral("No existe el archivo de base de datos \"%1\"%2. Verifique el nombre y "
                           "la carpeta del archivo (una ruta relativa se toma desde la carpeta "
                           "del programa) o elija otra conexión.")
                .arg(shown, where));
    }
    if (file.isDir())
        return cannotOpen(QStringLiteral("\"%1\" es una carpeta, no un archivo de base de datos. Indique el "
                                         "archivo de la base de datos.")
                              .arg(shown));
    if (const QString refusal = core::notPlainFileRefusal(path, shown); !refusal.isEmpty())
        return cannotOpen(refusal + QStringLiteral(" Indique el archivo de la base de datos."));
    if (!file.isReadable())
        return cannotOpen(QStringLiteral("El usuario no tiene permiso para leer el archivo de base de datos "
                                         "\"%1\". Dé al usuario permiso de lectura y escritura sobre el "
                                         "archivo.")
                              .arg(shown));
    if (!file.isWritable())
        return cannotOpen(QStringLiteral("El archivo de base de datos \"%1\" es de solo lectura para este "
                                         "usuario, y el programa necesita grabar en él. Quite la marca de "
                                         "solo lectura o dé al usuario permiso de lectura y escritura sobre "
                                         "el archivo.")
                              .arg(shown));
#ifndef Q_OS_WIN
    // The database writes its journal beside the file. (Windows marks folders read-only for their own
    // reasons and still lets files be created in them: there the first write says so.)
    const QFileInfo folder(file.absolutePath());
    if (!folder.isWritable())
        return cannotOpen(QStringLiteral("La carpeta \"%1\" de la base de datos es de solo lectura para este "
                                         "usuario, y la base de datos necesita crear en ella sus archivos de "
                                         "trabajo para grabar. Dé al usuario permiso de escritura sobre la "
                                         "carpeta o mueva la base de datos a una carpeta donde pueda "
                                         "escribir.")
                              .arg(folder.filePath()));
#endif
    return std::nullopt;
}

ErrorItem refusalOfSqlite(const QString& shown, int rc, const QString& reason) {
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
        return cannotOpen(
            QStringLiteral("El archivo \"%1\" no es una base de datos: está dañado o es otro tipo "
                           "de archivo. Elija el archivo de la base de datos de la empresa o "
                           "recupérelo de una copia de seguridad.")
                .arg(shown));
    return cannotOpen(QStringLiteral("No se pudo abrir el archivo de base de datos \"%1\". Verifique que el "
                                     "usuario pueda leerlo y escribirlo, y que ningún otro programa lo tenga "
                                     "tomado. Detalle: %2")
                          .arg(shown, reason));
}

bool hasJournalOrLog(const QString& path) {
    return QFileInfo::exists(path + QStringLiteral("-journal")) ||
           QFileInfo::exists(path + QStringLiteral("-wal"));
}

int holdsTable(sqlite3* db, const QString& table, bool& holds) {
    holds = false;
    sqlite3_stmt* q = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                "SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') AND "
                                "trim(name) = ?1 COLLATE NOCASE",
                                -1, &q, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(q, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(q);
        if (rc == SQLITE_ROW) {
            holds = sqlite3_column_int(q, 0) > 0;
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(q);
    return rc;
}

namespace {

TableCheck checkTable(const QString& path, int flags, const QString& table, int busyTimeoutMs) {
    TableCheck check;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        // A reader that closes last would otherwise copy the log back into the file and delete it.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        bool holds = false;
        rc = holdsTable(db, table, holds);
        check.result = holds ? TableCheck::Result::Holds : TableCheck::Result::Lacks;
    }
    if (rc != SQLITE_OK) {
        check.result = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED
                           ? TableCheck::Result::Busy
                           : TableCheck::Result::Refused;
        check.rc = rc;
        check.reason = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
    sqlite3_close_v2(db);
    return check;
}

// The file with its journal and log, copied into a folder only this user can enter; the copy is what a
// recovery may write to.
TableCheck checkTableOnCopy(const QString& path, const QString& table, int busyTimeoutMs,
                            const TableCheck& readOnly) {
    // A file this process holds open already is never copied: the copy's close would drop its locks.
    if (core::isHeldDatabaseFile(path)) return readOnly;
    QTemporaryDir folder;
    if (!folder.isValid()) return readOnly;
    const QString copy = folder.filePath(QStringLiteral("copia.db"));
    if (!QFile::copy(path, copy)) return readOnly;
    for (const char* suffix : {"-journal", "-wal"}) {
        const QString beside = path + QLatin1String(suffix);
        if (QFileInfo::exists(beside) && !QFile::copy(beside, copy + QLatin1String(suffix))) return readOnly;
    }
    return checkTable(copy, SQLITE_OPEN_READWRITE, table, busyTimeoutMs);
}

} // namespace

TableCheck checkTableUntouched(const QString& path, const QString& table, int busyTimeoutMs) {
    const TableCheck readOnly = checkTable(path, SQLITE_OPEN_READONLY, table, busyTimeoutMs);
    // SQLITE_READONLY_ROLLBACK, _RECOVERY, _CANTINIT...: only a connection that may write could read it.
    if (readOnly.result == TableCheck::Result::Refused && (readOnly.rc & 0xff) == SQLITE_READONLY)
        return checkTableOnCopy(path, table, busyTimeoutMs, readOnly);
    return readOnly;
}

ErrorItem missingRequiredTable(const QString& shown, const QString& table) {
    return {err::kProvider,
            QStringLiteral("El archivo de base de datos \"%1\" no tiene la tabla %2.").arg(shown, table),
            sqliteSource(), QStringLiteral("42S02"), native::kMissingObject};
}

} // namespace ado
