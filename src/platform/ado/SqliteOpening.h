#pragma once

// Internal to platform/ado: what the file database's opening checks, and how each refusal reads to the
// operator.

#include "platform/ado/Ado.h"

#include <QString>

#include <optional>

struct sqlite3;

namespace ado {

// What stands at the path, before SQLite is asked to open it: a missing file must not be created, a
// named pipe, socket or device would hold or feed SQLite's reads without end, and a file or folder the
// program may not write to would only fail at the first save. The refusals name the file as `shown` (the
// database's name as the connection gave it, before it was taken from the program folder).
std::optional<ErrorItem> refusalBeforeOpening(const QString& path, const QString& shown);

// SQLite's refusal (rc, with its reason) of the file `shown`, as the operator reads it.
ErrorItem refusalOfSqlite(const QString& shown, int rc, const QString& reason);

// A journal or a write-ahead log stands beside the file: opening it for writing may roll the journal
// back into the file or copy the log into it, which must not happen to a file the program then refuses.
bool hasJournalOrLog(const QString& path);

// Whether the file at path holds the table (or view), read without writing to the file, its journal or
// its log: on a read-only connection that copies no log back, or, when only a recovery could read the
// file (a journal left by a writer that died), on a private copy of the file with its journal.
struct TableCheck {
    enum class Result { Holds, Lacks, Busy, Refused } result = Result::Refused;
    int rc = 0;     // Refused: SQLite's code
    QString reason; // Refused: SQLite's words
};
TableCheck checkTableUntouched(const QString& path, const QString& table, int busyTimeoutMs);

// Whether the database open on db holds the table (or view); the SQLite code of the read.
int holdsTable(sqlite3* db, const QString& table, bool& holds);

// The refusal of a file database (named as `shown`) that lacks the table its opener requires.
ErrorItem missingRequiredTable(const QString& shown, const QString& table);

} // namespace ado
