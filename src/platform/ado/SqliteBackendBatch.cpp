#include "platform/ado/SqliteBackend.h"

#include "platform/ado/SqliteDialect.h"
#include "platform/ado/SqliteErrors.h"
#include "platform/ado/SqliteStatementCache.h"
#include "platform/ado/SqliteTokens.h"

#include <QStringEncoder>

#include <sqlite3.h>

#include <algorithm>
#include <functional>

// A batch's run on the file database: its statements checked as the server compiles a batch, then run one
// after another, each through the prepared statement of its form where it has one.

namespace ado {

using Step = sqlite_dialect::Step;
using Next = sqlite_dialect::Next;

namespace {

// Whether SQLite's refusal of a statement is one the server gives when it compiles the batch, so that none
// of the batch runs: a syntax error; a column, a function or a count of values that the tables there
// refuse. A table missing is the server's only when the statement runs: it may be one the batch makes.
bool refusedAtCompile(const ErrorItem& e) {
    switch (e.nativeError) {
        case native::kSyntax:
        case native::kMissingColumn:
        case native::kUnknownFunction:
        case native::kArgumentCount:
        case native::kFewerColumns:
        case native::kMoreColumns:
        case native::kRowValueCount: return true;
        default: return false;
    }
}

} // namespace

void SqliteBackend::executeBatch(const QString& sql, ResultSet* result, long* affected, bool forUpdate) {
    refuseNul(sql);
    refusal_.settle(db_, sql);
    const int before = errors_.count();
    busy_ = false;
    Run run;
    run.result = result;
    run.forUpdate = forUpdate;
    // Each statement runs as soon as it is translated: a long script never holds all its steps at once. As
    // on the server, a batch that does not compile runs nothing: its statements are checked first.
    sqlite_dialect::runBatches(
        sql, [&](Step&& step) { return runStep(step, run); },
        [this](const Step& step) { return compiles(step); });
    if (affected) *affected = run.affected;
    throwSince(before);
}

Next SqliteBackend::runSteps(const std::vector<Step>& steps, Run& run) {
    for (const Step& step : steps)
        if (const Next next = runStep(step, run); next != Next::Step) return next;
    return Next::Step;
}

Next SqliteBackend::runStep(const Step& step, Run& run) {
    const int before = errors_.count();
    Next branch = Next::Step;
    switch (step.kind) {
        case Step::Kind::Sql:
            if (auto refused = serverOnly(step.original)) {
                errors_.append(*refused);
            } else if (!step.into.isEmpty()) {
                selectInto(step, run);
            } else {
                run.oneRow = step.oneRow;
                if (!(step.oneRow ? !run.forUpdate && runShared(step.sql, run, false)
                                  : runShared(step.sql, run, true)))
                    runSql(step.sql, run);
                run.oneRow = false;
            }
            break;
        case Step::Kind::IfExists: {
            const bool found = rowExists(step.sql);
            // A failing condition runs neither branch, as on SQL Server.
            if (errors_.count() == before)
                branch = runSteps(found != step.negated ? step.then : step.otherwise, run);
            break;
        }
        case Step::Kind::Transaction: transaction(int(step.tx)); break;
        case Step::Kind::Nothing: break;
    }
    // SQLite rolls back by itself on some failures; follow it.
    if (tranCount_ > 0 && sqlite3_get_autocommit(db_)) tranCount_ = 0;
    // A lock that outlasted the time-out stops the batch: what follows must not run outside the
    // transaction it belongs to, and the whole batch can be tried again.
    if (busy_) return Next::Stop;
    if (branch != Next::Step) return branch;
    // An object that does not exist ends its batch, as on the server: the statements after it do not run.
    // Dropping one that is not there fails alone there, and the batch goes on.
    const bool drops = step.kind == Step::Kind::Sql &&
                       step.original.trimmed().startsWith(QLatin1String("DROP"), Qt::CaseInsensitive);
    for (int i = before; i < errors_.count() && !drops; ++i)
        if (errors_[i].nativeError == native::kMissingObject) return Next::Batch;
    return Next::Step;
}

// What SQLite refuses of a statement in its own grammar the server could not compile either: its syntax,
// and on the tables that exist, a column or a function they lack or a count of values that does not fit.
// A statement that names a table not there yet (one an earlier statement of the batch makes) compiles, as
// the server resolves it when the statement runs. The statement is compiled through the kept statements,
// where the run finds it again. What the program answers as the server's alone is answered when it runs.
bool SqliteBackend::compiles(const Step& step) {
    switch (step.kind) {
        case Step::Kind::Sql:
            return !step.ownGrammar || serverOnly(step.original) || parses(step.sql, !step.oneRow);
        case Step::Kind::IfExists:
            return parses(step.sql, true) &&
                   std::all_of(step.then.begin(), step.then.end(),
                               [this](const Step& s) { return compiles(s); }) &&
                   std::all_of(step.otherwise.begin(), step.otherwise.end(),
                               [this](const Step& s) { return compiles(s); });
        case Step::Kind::Transaction:
        case Step::Kind::Nothing: break;
    }
    return true;
}

bool SqliteBackend::parses(const QString& sql, bool query) {
    // The form of a single-row INSERT or of a query, kept from the statements before it, is a parse made.
    QByteArray& text = shared_->text;
    text.resize(sql.size() * 3);
    text.truncate(QStringEncoder(QStringEncoder::Utf8).appendToBuffer(text.data(), sql) - text.constData());
    if (query ? sqlite_dialect::takeOutQueryLiterals(text, shared_->shape, shared_->literals)
              : sqlite_dialect::takeOutLiterals(text, shared_->shape, shared_->literals)) {
        int rc = SQLITE_OK;
        if (sqlite3_stmt* kept = statements_->take(db_, shared_->shape, rc)) {
            statements_->give(kept);
            return true;
        }
    }
    const int rc = eachStatement(sql, [this](sqlite3_stmt* stmt, const char*, const char*) {
        statements_->give(stmt);
        return true;
    });
    if (rc == SQLITE_OK) return true;
    const int extended = sqlite3_extended_errcode(db_);
    const QString message = QString::fromUtf8(sqlite3_errmsg(db_));
    return !refusedAtCompile(mapError(extended ? extended : rc, message));
}

// Each statement of the text in turn, compiled through the kept statements, handed to `each` (which gives
// it back or runs it; false: no statement after it). SQLite's code when one does not compile, SQLITE_OK
// otherwise. The check and the run walk a text alike through it.
int SqliteBackend::eachStatement(const QString& sql,
                                 const std::function<bool(sqlite3_stmt*, const char*, const char*)>& each) {
    const QByteArray utf8 = sql.toUtf8();
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    while (p < end) {
        const char* tail = end;
        int rc = SQLITE_OK;
        const char* start = p;
        sqlite3_stmt* stmt = statements_->takeFirst(db_, p, end, tail, rc, false);
        if (rc != SQLITE_OK) return rc;
        if (!stmt) break; // only blanks or comments left
        p = tail;
        if (!each(stmt, start, tail)) break;
    }
    return SQLITE_OK;
}

// A single-row INSERT, or a plain query, runs through the prepared statement of its form with the literals
// bound: the rows of a script, or the reads of one setting after another, then cost SQLite no parse each.
// False when the statement has no such form or the form does not prepare; the text itself then runs, and
// says what is wrong with it.
bool SqliteBackend::runShared(const QString& sql, Run& run, bool query) {
    ResultSet analysed;
    const bool update = query && run.forUpdate && run.result;
    sqlite3_stmt* stmt = sharedStatement(sql, query, update ? &analysed : nullptr);
    if (!stmt) return false;
    run.analysed = update ? &analysed : nullptr;
    run.mayRetry = true;
    const bool ran = runStatement(stmt, run);
    run.analysed = nullptr;
    run.mayRetry = false;
    return ran;
}

sqlite3_stmt* SqliteBackend::sharedStatement(const QString& sql, bool query, ResultSet* forUpdate) {
    // The buffers serve statement after statement: a script's rows allocate nothing here.
    QByteArray& utf8 = shared_->text;
    utf8.resize(sql.size() * 3);
    utf8.truncate(QStringEncoder(QStringEncoder::Utf8).appendToBuffer(utf8.data(), sql) - utf8.constData());
    QByteArray& shape = shared_->shape;
    std::vector<sqlite_dialect::Literal>& literals = shared_->literals;
    if (!(query ? sqlite_dialect::takeOutQueryLiterals(utf8, shape, literals)
                : sqlite_dialect::takeOutLiterals(utf8, shape, literals)))
        return nullptr;
    // A changed schema puts the kept statements aside before one of them is described.
    if (forUpdate) refreshTextSizes();
    int rc = SQLITE_OK;
    sqlite3_stmt* stmt = statements_->take(db_, shape, rc);
    if (!stmt) return nullptr;
    if (forUpdate) stmt = prepareForUpdate(stmt, *forUpdate);
    if (sqlite3_bind_parameter_count(stmt) != int(literals.size())) rc = SQLITE_RANGE;
    std::string unquoted;
    for (size_t k = 0; k < literals.size() && rc == SQLITE_OK; ++k) {
        const sqlite_dialect::Literal& v = literals[k];
        const char* text = utf8.constData() + v.begin;
        const int size = v.end - v.begin;
        if (v.kind == sqlite_dialect::Literal::Integer) {
            rc = sqlite3_bind_int64(stmt, int(k) + 1, v.integer);
            continue;
        }
        if (v.doubledQuotes) {
            unquoted.clear();
            for (int c = 0; c < size; ++c) {
                unquoted += text[c];
                if (text[c] == '\'') ++c; // '' stands for one quote
            }
            rc = sqlite3_bind_text(stmt, int(k) + 1, unquoted.data(), int(unquoted.size()), SQLITE_TRANSIENT);
            continue;
        }
        // The text outlives the statement's run: the statement goes back to the cache after it, which
        // clears its bindings.
        rc = sqlite3_bind_text(stmt, int(k) + 1, text, size, SQLITE_STATIC);
    }
    if (rc != SQLITE_OK) {
        statements_->give(stmt);
        return nullptr;
    }
    return stmt;
}

// A text that is one query is kept in the cache, and runs again without a parse.
void SqliteBackend::runSql(const QString& sql, Run& run) {
    const int rc = eachStatement(sql, [&](sqlite3_stmt* stmt, const char* start, const char* tail) {
        run.mayRetry = true;
        const bool ran = runStatement(stmt, run);
        run.mayRetry = false;
        if (!ran) {
            // Kept from before a change of the schema that it no longer fits: compiled afresh, the text
            // says what is wrong with it, as it always did.
            stmt = nullptr;
            const int again = prepare(db_, start, int(tail - start), 0, &stmt, nullptr);
            if (again != SQLITE_OK || !stmt) {
                sqlite3_finalize(stmt);
                record(again);
                return false;
            }
            runStatement(stmt, run);
        }
        run.oneRow = false; // says nothing of a statement after the first
        return true;
    });
    if (rc != SQLITE_OK) record(rc);
}

// SELECT ... INTO t: the table made with the columns the query gives, each with the type declared for the
// column it comes from where it comes straight from a table (and the collation every text column of the
// database has), then filled; all or nothing, as on the server. A column computed has no type of its own.
void SqliteBackend::selectInto(const Step& step, Run& run) {
    const QByteArray query = step.sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = prepare(db_, query.constData(), int(query.size()), 0, &stmt, nullptr);
    if (rc != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        record(rc);
        return;
    }
    QString create = QStringLiteral("CREATE TABLE ") + quoteIdentifier(step.into) + QStringLiteral(" (");
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        if (c > 0) create += QStringLiteral(", ");
        create += quoteIdentifier(QString::fromUtf8(sqlite3_column_name(stmt, c)));
        if (const char* declared = sqlite3_column_decltype(stmt, c)) {
            const QString type = QString::fromUtf8(declared);
            create += u' ' + type;
            if (sqlite_dialect::typeOf(QStringView(type).left(type.indexOf(u'('))) ==
                sqlite_dialect::TypeClass::Text)
                create += QStringLiteral(" COLLATE CI_AS");
        }
    }
    create += u')';
    sqlite3_finalize(stmt);
    const int before = errors_.count();
    if (!execKept("SAVEPOINT kv_into")) return;
    runSql(create, run);
    if (errors_.count() == before)
        runSql(QStringLiteral("INSERT INTO ") + quoteIdentifier(step.into) + u' ' + step.sql, run);
    if (errors_.count() != before) execKept("ROLLBACK TO kv_into");
    execKept("RELEASE kv_into");
}

} // namespace ado
