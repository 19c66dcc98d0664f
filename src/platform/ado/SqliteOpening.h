#pragma once

// Internal to platform/ado: what the file database's opening checks, and how each refusal reads to the
// operator.

#include "platform/ado/Ado.h"

#include <QString>

#include <optional>

struct sqlite3;

namespace ado {

// What stands at the path, before SQLite is asked to open it: a missing file must not be created, a
// named pipe, socket or device would hold or feed SQLite's reads without end, a file or folder the
// program may not write to would only fail at the first save, and a path longer than SQLite takes would
// fail as if it could not be read. The files SQLite keeps beside it are checked too
// (companionRefusal). The refusals name the file as `shown` (the database's name as the connection gave
// it, before it was taken from the program folder).
std::optional<ErrorItem> refusalBeforeOpening(const QString& path, const QString& shown);

// Why a file SQLite opens beside the database as its own (its journal, write-ahead log or shared
// memory) cannot be one: empty when each is absent or a plain file this user may read and write. A
// journal that is a named pipe would hold the first read for ever (SQLite opens it to see whether it
// must roll it back), and a pipe, device, socket or folder taken for the log would lose what is written
// to it. `database` is SQLite's own name of the database file (sqlite3_db_filename); `shown` the name the
// operator gave it, which names the companions where the two agree. Opens nothing.
QString companionRefusal(const QString& database, const QString& path, const QString& shown);

// A companion refused after the opening, before the write that would open or create it: the operator
// reads what the file is, and nothing of the write is done. Not a lost link: reconnecting meets the same
// file.
ErrorItem companionRefusedAtWrite(const QString& refusal);

// SQLite's refusal (rc) of the file `shown`, as the operator reads it.
ErrorItem refusalOfSqlite(const QString& shown, int rc);

// A journal or a write-ahead log stands beside the file: opening it for writing may roll the journal
// back into the file or copy the log into it, which must not happen to a file the program then refuses.
bool hasJournalOrLog(const QString& path);

// Whether the file at path holds the table (or view), read without writing to the file, its journal or
// its log: on a read-only connection that copies no log back, or, when only a recovery could read the
// file (a journal left by a writer that died), on a private copy of the file with its journal.
struct TableCheck {
    enum class Result { Holds, Lacks, Busy, Refused } result = Result::Refused;
    int rc = 0; // Refused: SQLite's code
};
TableCheck checkTableUntouched(const QString& path, const QString& table, int busyTimeoutMs);

// Whether the database open on db holds the table (or view); the SQLite code of the read.
int holdsTable(sqlite3* db, const QString& table, bool& holds);

// The refusal of a file database (named as `shown`) that lacks the table its opener requires.
ErrorItem missingRequiredTable(const QString& shown, const QString& table);

} // namespace ado
