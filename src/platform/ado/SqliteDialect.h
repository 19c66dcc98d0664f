#pragma once

// The translation of the program's T-SQL batches into steps the SQLite file database runs: one step per
// statement, with IF EXISTS branches and transaction steps kept apart. The table of constructs it
// rewrites heads SqliteDialect.cpp.

#include <QString>

#include <functional>
#include <vector>

namespace ado::sqlite_dialect {

struct Step {
    enum class Kind { Sql, IfExists, Transaction, Nothing };
    enum class Tx { Begin, Commit, Rollback };
    Kind kind = Kind::Sql;
    QString sql;            // Sql: the SQLite statement; IfExists: the query whose rows are tested
    bool negated = false;   // IF NOT EXISTS
    std::vector<Step> then; // IfExists branches
    std::vector<Step> otherwise;
    Tx tx = Tx::Begin;   // Transaction
    QString original;    // the T-SQL text of this statement, for messages
    bool oneRow = false; // Sql: an INSERT ... VALUES of a single row, which writes that row or nothing
};
// Splits a T-SQL batch into statements and translates each.
std::vector<Step> translateBatch(const QString& tsql);
// The same, handing the steps of each statement to `sink` as soon as they are translated (a long script
// then never holds all its steps at once); the translation stops when the sink answers false.
using StepSink = std::function<bool(Step&&)>;
void translateBatch(const QString& tsql, const StepSink& sink);
// Convenience for one statement (tests, Command): the SQLite text of a single Sql step.
QString translateStatement(const QString& tsql);

} // namespace ado::sqlite_dialect
