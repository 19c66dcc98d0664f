#include "platform/ado/SqliteOpening.h"

#include "platform/ado/SqliteErrors.h"
#include "platform/core/HandedFile.h"
#include "platform/core/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace ado {

namespace {

// Why a file database cannot be opened, told to the operator with what to do about it. Every reason
// keeps the number of a database that refuses the login, so that the recovery treats them alike.
ErrorItem cannotOpen(const QString& text) {
    return {err::kProvider, text, sqliteSource(), QStringLiteral("42000"), native::kCannotOpenDatabase};
}

// The length of a path in the system's bytes.
qsizetype bytesOf(const QString& path) {
    return QFile::encodeName(QFileInfo(path).absoluteFilePath()).size();
}

QString tooLong(const QString& shown, qsizetype bytes, int limit) {
    return QStringLiteral(
               "La ruta del archivo de base de datos \"%1\" es demasiado larga: tiene %2 bytes, y la "
               "base de datos admite rutas de hasta %3 bytes (con la carpeta completa). Mueva el "
               "archivo a una carpeta de ruta más corta o acorte su nombre.")
        .arg(shown)
        .arg(bytes)
        .arg(limit);
}

QString linkLoop(const QString& shown) {
    return QStringLiteral(
               "\"%1\" es un enlace simbólico que vuelve sobre sí mismo (un ciclo de enlaces) y no "
               "lleva a ningún archivo.")
        .arg(shown);
}

QString danglingLink(const QString& shown) {
    return QStringLiteral("\"%1\" es un enlace simbólico que no lleva a ningún archivo.").arg(shown);
}

// Why the system would not say what stands at a path, in the operator's words (the system's own text is
// English).
QString unreachable(int cause, const QString& shown) {
    switch (cause) {
        case ELOOP: return linkLoop(shown);
        case ENAMETOOLONG:
            return QStringLiteral(
                       "La ruta \"%1\" es demasiado larga para el sistema: ella o alguno de sus "
                       "nombres pasa del largo que admite. Use una carpeta y un nombre más cortos.")
                .arg(shown);
        case EACCES:
        case EPERM:
            return QStringLiteral(
                       "El usuario no tiene permiso para entrar en la carpeta de \"%1\". Dé al "
                       "usuario permiso sobre la carpeta.")
                .arg(shown);
        case EIO: return QStringLiteral("No se pudo leer \"%1\": falló la lectura del disco.").arg(shown);
        default:
            return QStringLiteral("El sistema no dejó consultar \"%1\": %2.")
                .arg(shown, core::systemErrorText(cause));
    }
}

// SQLite's full name of the file at `path` (links resolved, as SQLite names the files it keeps beside
// it), or its refusal of a path longer than it takes: the journal's name must fit too.
std::optional<QString> sqliteFullName(const QString& path, const QString& shown, QString& refusal) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs) return QFileInfo(path).absoluteFilePath();
    const int room = vfs->mxPathname + 1;
    QByteArray full(room, '\0');
    const int rc = vfs->xFullPathname(vfs, QFile::encodeName(path).constData(), room, full.data());
    const qsizetype length = qsizetype(qstrnlen(full.constData(), size_t(room)));
    // The longest name of the database whose journal ("-journal") still fits.
    const int limit = vfs->mxPathname - 8;
    if ((rc != SQLITE_OK && rc != SQLITE_OK_SYMLINK) || length > limit) {
        refusal = tooLong(shown, rc == SQLITE_OK || rc == SQLITE_OK_SYMLINK ? length : bytesOf(path), limit);
        return std::nullopt;
    }
    return QFile::decodeName(full.left(length));
}

struct Companion {
    const char* suffix;
    const char* what; // as the operator reads it, after "es"
};

constexpr Companion kCompanions[] = {
    {"-journal", "el diario (-journal)"},
    {"-wal", "el registro de escritura (-wal)"},
    {"-shm", "la memoria compartida (-shm)"},
};

} // namespace

std::optional<ErrorItem> refusalBeforeOpening(const QString& path, const QString& shown) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        const int cause = errno;
        if (cause != ENOENT && cause != ENOTDIR)
            return cannotOpen(unreachable(cause, shown) +
                              QStringLiteral(" Indique el archivo de la base de datos."));
        const QString where = QDir::cleanPath(path) == QDir::cleanPath(shown)
                                  ? QString()
                                  : QStringLiteral(" (buscado en \"%1\")").arg(path);
        return cannotOpen(
            QStringLiteral("No existe el archivo de base de datos \"%1\"%2. Verifique el nombre y "
                           "la carpeta del archivo (una ruta relativa se toma desde la carpeta "
                           "del programa) o elija otra conexión.")
                .arg(shown, where));
    }
    const QFileInfo file(path);
    if (S_ISDIR(info.st_mode))
        return cannotOpen(QStringLiteral("\"%1\" es una carpeta, no un archivo de base de datos. Indique el "
                                         "archivo de la base de datos.")
                              .arg(shown));
    if (const QString refusal = core::notPlainFileRefusal(path, shown); !refusal.isEmpty())
        return cannotOpen(refusal + QStringLiteral(" Indique el archivo de la base de datos."));
    QString refusal;
    const std::optional<QString> full = sqliteFullName(path, shown, refusal);
    if (!full) return cannotOpen(refusal);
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
    if (const QString companion = companionRefusal(*full, path, shown); !companion.isEmpty())
        return cannotOpen(companion);
    return std::nullopt;
}

QString companionRefusal(const QString& database, const QString& path, const QString& shown) {
    // The operator's name for the companions where SQLite's agrees with it (no link on the way).
    const bool asGiven = QDir::cleanPath(QFileInfo(path).absoluteFilePath()) == QDir::cleanPath(database);
    for (const Companion& companion : kCompanions) {
        const QString file = database + QLatin1String(companion.suffix);
        const QString named = (asGiven ? shown : database) + QLatin1String(companion.suffix);
        const auto role = [&] {
            return QStringLiteral(
                       " Es %1 de la base de datos \"%2\", un archivo de trabajo que la base de datos abre "
                       "a su lado: mientras esté así, la base de datos no se puede usar. Quítelo de la "
                       "carpeta (no guarda nada de la base de datos) o elija otra conexión.")
                .arg(QLatin1String(companion.what), shown);
        };
        const QByteArray name = QFile::encodeName(file);
        // The name first, then what it leads to: another program on the same database makes and removes
        // its companions meanwhile, and a file that comes or goes between the two looks is no link.
        struct stat own {};
        if (::lstat(name.constData(), &own) != 0) {
            const int cause = errno;
            if (cause == ENOENT) continue;
            return QStringLiteral("No se abre la base de datos \"%1\": %2%3")
                .arg(shown, unreachable(cause, named), role());
        }
        struct stat info {};
        if (::stat(name.constData(), &info) != 0) {
            const int cause = errno;
            if (cause == ENOENT && !S_ISLNK(own.st_mode)) continue;
            // A link that leads nowhere is no missing file: SQLite would create the file through it, or
            // fail and be taken for a lock held by another program.
            return QStringLiteral("No se abre la base de datos \"%1\": %2%3")
                .arg(shown, cause == ENOENT ? danglingLink(named) : unreachable(cause, named), role());
        }
        if (!S_ISREG(info.st_mode)) return core::notPlainFileRefusal(file, named) + role();
        // A file whose bits let nobody write it is read-only whoever runs the program: an administrator
        // would otherwise use it, and SQLite change the mode the user set.
        if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
            ::access(name.constData(), R_OK | W_OK) != 0)
            return QStringLiteral(
                       "No se abre el archivo %1: es %2 de la base de datos \"%3\", y es de solo "
                       "lectura para este usuario; la base de datos necesita leerlo y escribirlo. Dé "
                       "al usuario permiso de lectura y escritura sobre ese archivo.")
                .arg(named, QLatin1String(companion.what), shown);
    }
    return {};
}

ErrorItem companionRefusedAtWrite(const QString& refusal) {
    return {err::kProvider, refusal, sqliteSource(), QStringLiteral("HY000"),
            native::kSqliteBase + SQLITE_CANTOPEN};
}

namespace {

// SQLite's reason for a refused opening, in the operator's words (SQLite's own are English).
QString sqliteReason(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
            return QStringLiteral("el sistema no dejó abrir el archivo o sus archivos de trabajo");
        case SQLITE_IOERR: return QStringLiteral("falló la lectura o la escritura del disco");
        case SQLITE_FULL: return QStringLiteral("el disco está lleno");
        case SQLITE_READONLY: return QStringLiteral("el archivo o su carpeta no admite escritura");
        case SQLITE_PERM:
        case SQLITE_AUTH: return QStringLiteral("el sistema negó el permiso");
        case SQLITE_NOMEM: return QStringLiteral("no hay memoria suficiente");
        case SQLITE_PROTOCOL: return QStringLiteral("otro programa cambiaba el bloqueo del archivo");
        case SQLITE_NOLFS: return QStringLiteral("el sistema no admite archivos de este tamaño");
        default: return QStringLiteral("la base de datos devolvió el código %1").arg(rc);
    }
}

} // namespace

ErrorItem refusalOfSqlite(const QString& shown, int rc) {
    if ((rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT)
        return cannotOpen(
            QStringLiteral("El archivo \"%1\" no es una base de datos: está dañado o es otro tipo "
                           "de archivo. Elija el archivo de la base de datos de la empresa o "
                           "recupérelo de una copia de seguridad.")
                .arg(shown));
    return cannotOpen(
        QStringLiteral("No se pudo abrir el archivo de base de datos \"%1\": %2. Verifique que el "
                       "usuario pueda leerlo y escribirlo, y que ningún otro programa lo tenga "
                       "tomado.")
            .arg(shown, sqliteReason(rc)));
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
