#pragma once

// The Oracle side of the data-access layer: the textual translation of the
// program's T-SQL statements, and the runner that executes a T-SQL script
// on Oracle one statement at a time. Both are plain text passes; the runner
// talks to the server through ScriptTarget, so it can be driven without one.

#include "platform/ado/Ado.h"

#include <QHash>
#include <QString>

#include <functional>

namespace kv::oracle {

// What the date rule may know of a column: that it holds dates, that it holds something else, or nothing.
enum class ColumnKind { Unknown, Date, Other };
// Asked with the statement's one table (empty when it names none or several) and the column's name.
using ColumnKinds = std::function<ColumnKind(const QString& table, const QString& column)>;

// The translation rules, applied whatever the connection (the data-access
// object decides whether to call it). Throws core::AppError 5 on a text the
// rules cannot cut: an unpaired quote, or "top n" with nothing after it.
// A quoted date becomes a TO_DATE call (keeping its time of day) only where it is a column's value:
// compared with it, assigned to it, inserted into it, listed in IN or BETWEEN; never where `kinds`
// says the column holds no dates.
QString translate(const QString& valor, const ColumnKinds& kinds = {});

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
void runScript(QString& script, long& recordsAffected, ScriptTarget& target, const ColumnKinds& kinds = {});

// The kinds of a connection's columns, read from its schema once per table and kept.
class SchemaColumnKinds {
public:
    explicit SchemaColumnKinds(ado::Connection& cn) : cn_(cn) {}
    ColumnKind operator()(const QString& table, const QString& column);

private:
    ColumnKind lookUp(const QString& table, const QString& column);

    ado::Connection& cn_;
    QHash<QString, QHash<QString, ColumnKind>> tables_; // by upper-case names
    QHash<QString, QHash<QString, ColumnKind>> asked_;  // by the names as asked
    struct {
        QString table, column;
        ColumnKind kind = ColumnKind::Unknown;
    } last_; // the last question and its answer
};

} // namespace kv::oracle
