/*
 * Connection opens a SQLite or an ODBC backend chosen from its connection string, keeps its
 * settings and a shared Errors list in a private Impl, and forwards statements and transactions to
 * that backend. Settings given while it is closed are stored and applied by open; some given while
 * it is open also reach the backend at once. Recordsets made by execute hold the backend through a
 * shared_ptr, so they can outlive close. A transaction nesting count decides when the process-wide
 * transaction hold is taken and released. Command runs parameterised statements on the same
 * backend.
 */
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OdbcBackend.h"
#include "platform/ado/RecordsetImpl.h"
#include "platform/ado/SqliteBackend.h"
#include "platform/ado/TransactionHold.h"
#include "platform/station/Station.h"

#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <memory>

namespace ado {

namespace {
constexpr const char* kSource = "ADODB.Connection";

// The process-wide function that beginTrans calls to take a hold for an outermost transaction;
// empty until setTransactionHold sets it.
std::function<std::shared_ptr<void>()>& transactionHold() {
    static std::function<std::shared_ptr<void>()> take;
    return take;
}
} // namespace

void setTransactionHold(std::function<std::shared_ptr<void>()> take) { transactionHold() = std::move(take); }

struct Connection::Impl {
    QString connectionString;
    // Whether connectionString names the Oracle provider: asked for every statement, so worked out
    // when the string is given instead of parsing it on each question.
    bool oracle = false;
    QString defaultDatabase;
    QString requiredTable;
    int connectionTimeout = 15; // ADO's defaults
    int commandTimeout = 30;
    int cursorLocation = adUseServer;
    int isolationLevel = adXactReadCommitted;
    Errors errors;
    std::shared_ptr<Backend> backend;
    // What a transaction begun here holds while it is open (setTransactionHold).
    std::shared_ptr<void> transaction;
    // Depth of nested beginTrans calls; the hold is released when it returns to zero.
    int levels = 0;
    // all=true ends every level (rollback or close), otherwise one; the depth never goes below
    // zero.
    void ended(bool all) {
        levels = all ? 0 : std::max(levels - 1, 0);
        if (levels == 0) transaction.reset();
    }

    // The open backend, or a kClosed error when the connection is closed.
    Backend& live() const {
        if (!backend) throw adoError(err::kClosed, kSource);
        return *backend;
    }
    // Announces an operation to the backend before the call itself; the operations below go
    // through it.
    Backend& begin() {
        Backend& b = live();
        b.beginOperation();
        return b;
    }
};

Connection::Connection() : d(std::make_unique<Impl>()) {}

Connection::~Connection() = default;

// Opening twice is refused, and an empty argument reuses the stored string. The errors list is
// cleared first so it holds only this open's diagnostics; the backend is stored only after its
// open succeeds, so a failed open leaves the connection closed.
void Connection::open(const QString& connectionString) {
    if (d->backend) throw adoError(err::kAlreadyOpen, kSource);
    if (!connectionString.isEmpty()) d->connectionString = connectionString;
    d->errors.clear();
    settleLocalTimeZone();
    const ConnectionTarget target = parseConnectionString(d->connectionString);
    d->oracle = target.kind == ConnectionTarget::Kind::Oracle;
    if (target.kind == ConnectionTarget::Kind::Sqlite) {
        auto backend = std::make_shared<SqliteBackend>(d->errors);
        backend->open(station::nativePath(target.database), d->commandTimeout, target.user, d->requiredTable,
                      target.database);
        d->backend = std::move(backend);
    } else {
        auto backend = std::make_shared<OdbcBackend>(d->errors);
        // A "Connect Timeout" in the string overrides connectionTimeout.
        backend->open(target.odbc, target.timeout >= 0 ? target.timeout : d->connectionTimeout,
                      target.kind == ConnectionTarget::Kind::Oracle);
        backend->setCommandTimeout(d->commandTimeout);
        // Only a level other than read committed is sent to a newly opened ODBC backend.
        if (d->isolationLevel != adXactReadCommitted) backend->setIsolationLevel(d->isolationLevel);
        d->backend = std::move(backend);
    }
    d->defaultDatabase = target.database;
}

// Throws kClosed when already closed; ending all levels releases any transaction hold before the
// backend is dropped.
void Connection::close() {
    d->live();
    d->ended(true);
    d->backend.reset();
}

int Connection::state() const { return d->backend ? adStateOpen : adStateClosed; }

QString Connection::connectionString() const { return d->connectionString; }

// Refused while open; the Oracle flag is recomputed here so isOracle answers without opening.
void Connection::setConnectionString(const QString& s) {
    if (d->backend) throw adoError(err::kAlreadyOpen, kSource);
    d->connectionString = s;
    d->oracle = parseConnectionString(s).kind == ConnectionTarget::Kind::Oracle;
}

QString Connection::defaultDatabase() const { return d->defaultDatabase; }

// When open, the name is stored only after the backend accepts it, so a refused change keeps the
// previous one.
void Connection::setDefaultDatabase(const QString& name) {
    if (d->backend) {
        d->errors.clear();
        d->backend->setDefaultDatabase(name);
    }
    d->defaultDatabase = name;
}

int Connection::connectionTimeout() const { return d->connectionTimeout; }
void Connection::setConnectionTimeout(int seconds) { d->connectionTimeout = seconds; }
int Connection::commandTimeout() const { return d->commandTimeout; }

void Connection::setCommandTimeout(int seconds) {
    d->commandTimeout = seconds;
    if (d->backend) d->backend->setCommandTimeout(seconds);
}

int Connection::isolationLevel() const { return d->isolationLevel; }

void Connection::setIsolationLevel(int level) {
    if (d->backend) {
        d->errors.clear();
        d->backend->setIsolationLevel(level);
    }
    d->isolationLevel = level;
}

int Connection::cursorLocation() const { return d->cursorLocation; }
void Connection::setCursorLocation(int location) { d->cursorLocation = location; }

void Connection::setRequiredTable(const QString& table) { d->requiredTable = table; }

bool Connection::isFileDatabase() const { return d->backend && d->backend->isFileDatabase(); }

bool Connection::isOracle() const { return d->oracle; }

// options is ignored. The whole text runs as a batch, and the recordset is read-only and keeps the
// backend alive through its shared pointer. When a hook is set and is not already running, the
// statement goes through executeThroughHook instead.
RecordsetPtr Connection::execute(const QString& sql, long* recordsAffected, long options) {
    Q_UNUSED(options);
    if (hook_ && !inHook_) return executeThroughHook(sql, recordsAffected);
    Backend& b = d->begin();
    ResultSet rs;
    b.executeBatch(sql, &rs, recordsAffected, false);
    auto recordset = std::make_shared<Recordset>();
    recordset->d->cursorLocation = d->cursorLocation;
    recordset->d->load(std::move(rs), d->backend, adLockReadOnly, sql);
    return recordset;
}

void Connection::beginTrans() {
    d->begin().beginTrans();
    // The depth is raised only after the backend accepted the begin; the hold is taken for the
    // outermost level only, and only when a hold function is set.
    if (d->levels++ == 0 && transactionHold()) d->transaction = transactionHold()();
}
// A commit refused leaves the transaction open, for its owner to roll back.
void Connection::commitTrans() {
    d->begin().commitTrans();
    d->ended(false);
}
// The guard ends every level even when the backend's rollback throws, so the connection never
// stays marked as inside a transaction after a rollback.
void Connection::rollbackTrans() {
    const auto ended = qScopeGuard([this] { d->ended(true); });
    d->begin().rollbackTrans();
}

Errors& Connection::errors() { return d->errors; }
const Errors& Connection::errors() const { return d->errors; }

QStringList Connection::tables() { return d->begin().tables(); }

std::vector<ColumnInfo> Connection::columns(const QString& table) { return d->begin().columns(table); }

Backend* Connection::backend() const { return d->backend.get(); }

// --- Command ------------------------------------------------------------

Command::Command(Connection& connection) : cn_(connection) {}

void Command::setCommandText(const QString& sql) { sql_ = sql; }
void Command::addParameter(const QVariant& value) { params_.push_back(value); }
void Command::clearParameters() { params_.clear(); }

// Needs an open connection, otherwise kConnectionUnusable. The statement runs with its bound
// parameters and translate set; shared_from_this requires the backend to be owned by a shared_ptr,
// as Connection::open makes it.
RecordsetPtr Command::execute(long* recordsAffected) {
    Backend* b = cn_.backend();
    if (!b) throw adoError(err::kConnectionUnusable, "ADODB.Command");
    b->beginOperation();
    ResultSet rs;
    b->executeStatement(sql_, params_, &rs, recordsAffected, true);
    auto recordset = std::make_shared<Recordset>();
    recordset->impl()->load(std::move(rs), b->shared_from_this(), adLockReadOnly, sql_);
    return recordset;
}

} // namespace ado
