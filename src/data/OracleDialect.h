#pragma once

// The Oracle side of the data-access layer: the textual translation of the
// program's T-SQL statements, and the runner that executes a T-SQL script
// on Oracle one statement at a time. Both are plain text passes; the runner
// talks to the server through ScriptTarget, so it can be driven without one.

#include "platform/ado/Ado.h"

#include <QString>

namespace kv::oracle {

// The translation rules, applied whatever the connection (the data-access
// object decides whether to call it). Throws core::AppError 5 on a text the
// rules cannot cut: an unpaired quote, or "top n" with nothing after it.
QString translate(const QString& valor);

// Empties a statement that Oracle cannot run ("SET NOCOUNT", "IF NOT EXIST");
// returns the possibly emptied text.
QString discardStatement(QString& sentencia);

// Where the script runner sends its work.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    virtual void beginTrans() = 0;
    virtual void commitTrans() = 0;
    virtual void rollbackTrans() = 0;
    virtual long execute(const QString& sql) = 0; // rows affected
    virtual ado::Errors& errors() = 0;
};

// Runs a T-SQL script statement by statement. The script is normalised in
// place and consumed; rows affected are added to recordsAffected. Errors of
// the target reach the caller; statements already run stay done.
void runScript(QString& script, long& recordsAffected, ScriptTarget& target);

} // namespace kv::oracle
