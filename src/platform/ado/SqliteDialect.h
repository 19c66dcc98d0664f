#pragma once

// The translation of the program's T-SQL batches into steps the SQLite file database runs: one step per
// statement, with IF EXISTS branches and transaction steps kept apart. The table of constructs it
// rewrites heads SqliteDialect.cpp; how a script is read batch by batch and each batch checked is
// SqliteBatch.cpp.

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
    // Sql: a statement the translation leaves in SQLite's own grammar (a query, INSERT, UPDATE or DELETE), or
    // one that begins with no statement word of the server's at all: what SQLite cannot parse of it, the
    // server could not compile either. Other statements (CREATE, ALTER, EXEC, GRANT ...) may hold what only
    // the server reads.
    bool ownGrammar = false;
    // Sql: SELECT ... INTO this table; `sql` is then the query without its INTO, and the table is made
    // with the columns the query gives.
    QString into;
};
// Splits a T-SQL batch into statements and translates each.
std::vector<Step> translateBatch(const QString& tsql);
// The same, handing the steps of each statement to `sink` as soon as they are translated (a long script
// then never holds all its steps at once); the translation stops when the sink answers false.
using StepSink = std::function<bool(Step&&)>;
void translateBatch(const QString& tsql, const StepSink& sink);
// For a database that compiles each batch whole before it runs any of it, as the server does: every step
// of a batch of several statements is handed to `compiles` before any step of that batch reaches `sink`. When
// one does not compile, that step alone is handed to `sink` (which runs it, to fail as it does) and nothing
// else of its batch; a batch of one statement is handed as it is. A batch ends at a GO line or the end of
// the text. A batch of several statements is translated twice (once to check it, once to run it), so that a
// long script still never holds all its steps at once.
using StepCheck = std::function<bool(const Step&)>;
void translateBatch(const QString& tsql, const StepSink& sink, const StepCheck& compiles);
// The same for a database that ends a batch where a statement tells it to, as the server ends a batch at
// an object that does not exist: after each step, `run` says whether the next step of its batch runs, the
// next batch, or nothing more.
enum class Next { Step, Batch, Stop };
using StepRun = std::function<Next(Step&&)>;
void runBatches(const QString& tsql, const StepRun& run, const StepCheck& compiles);
// Convenience for one statement (tests, Command): the SQLite text of a single Sql step.
QString translateStatement(const QString& tsql);

// One text translated whole, as translateBatch hands it on (SqliteBatch.cpp reads a script in pieces
// through it); `batchEnd` hears of every GO line, after the steps of the batch it ends. False: stopped.
bool translateText(const QString& tsql, const StepSink& sink, const std::function<bool()>& batchEnd);

} // namespace ado::sqlite_dialect
