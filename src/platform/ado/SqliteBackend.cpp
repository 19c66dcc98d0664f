#include "platform/ado/SqliteBackend.h"

#include "platform/ado/SqliteDialect.h"
#include "platform/ado/SqliteErrors.h"
#include "platform/ado/SqliteFunctions.h"
#include "platform/ado/SqliteLiterals.h"
#include "platform/ado/SqliteOpening.h"
#include "platform/ado/SqliteSeams.h"
#include "platform/ado/SqliteStatementCache.h"
#include "platform/core/FolderWalk.h"
#include "platform/core/HandedFile.h"
#include "platform/core/Text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QStringEncoder>

// The pre-update hook (Debian's SQLite has it) lets every row a statement writes be checked against
// its columns' defined sizes.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace ado {

namespace {

using Step = sqlite_dialect::Step;

struct Declared {
    int type = adEmpty;
    long size = 0;
    Conv conv = Conv::Auto;
};

// The ADO type, defined size and reading of a declared column type.
Declared parseDeclaredType(const char* decl) {
    if (!decl || !*decl) return {};
    const QByteArray d = QByteArray(decl).trimmed().toUpper();
    const qsizetype paren = d.indexOf('(');
    const QByteArray base = (paren < 0 ? d : d.left(paren)).trimmed();
    QByteArray arg;
    if (paren >= 0) {
        const qsizetype close = d.indexOf(')', paren);
        arg = d.mid(paren + 1, (close < 0 ? d.size() : close) - paren - 1).split(',').value(0).trimmed();
    }
    const long n = arg.toLong();
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (base == name) return true;
        return false;
    };
    if (is({"INT", "INTEGER", "MEDIUMINT"})) return {adInteger, 4, Conv::Int};
    if (is({"SMALLINT"})) return {adSmallInt, 2, Conv::Int};
    if (is({"TINYINT"})) return {adTinyInt, 1, Conv::Int};
    if (is({"BIGINT"})) return {adBigInt, 8, Conv::BigInt};
    if (is({"BIT", "BOOLEAN"})) return {adBoolean, 2, Conv::Bool};
    if (is({"REAL", "FLOAT", "DOUBLE", "DOUBLE PRECISION"})) return {adDouble, 8, Conv::Double};
    if (is({"MONEY", "SMALLMONEY"})) return {adCurrency, 8, Conv::Double};
    if (is({"DECIMAL", "NUMERIC"})) return {adNumeric, 19, Conv::Double};
    if (is({"DATETIME", "DATE", "SMALLDATETIME", "DATETIME2"})) return {adDBTimeStamp, 16, Conv::DateTime};
    if (is({"VARCHAR", "NVARCHAR", "VARCHAR2", "NVARCHAR2", "CHARACTER VARYING"})) {
        if (n > 0) return {adVarChar, n, Conv::Text};
        return {adLongVarChar, kLongSize, Conv::Text};
    }
    if (is({"CHAR", "NCHAR", "CHARACTER"})) return {adChar, n > 0 ? n : 1, Conv::Text};
    if (is({"TEXT", "NTEXT", "CLOB"})) return {adLongVarChar, kLongSize, Conv::Text};
    if (is({"BLOB", "IMAGE", "VARBINARY", "BINARY"})) return {adLongVarBinary, kLongSize, Conv::Blob};
    // Other names: SQLite's own affinity rules.
    if (d.contains("INT")) return {adInteger, 4, Conv::Int};
    if (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT"))
        return {adLongVarChar, kLongSize, Conv::Text};
    if (d.contains("BLOB")) return {adLongVarBinary, kLongSize, Conv::Blob};
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB")) return {adDouble, 8, Conv::Double};
    return {};
}

// The same few declared types come back with every statement: each is read once per thread.
Declared declaredType(const char* decl) {
    if (!decl || !*decl) return {};
    thread_local QHash<QByteArray, Declared> known;
    const QByteArray key(decl);
    const auto it = known.constFind(key);
    if (it != known.constEnd()) return *it;
    if (known.size() > 512) known.clear();
    const Declared d = parseDeclaredType(decl);
    known.insert(key, d);
    return d;
}

bool twoDigits(const char* p, int& out) {
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') return false;
    out = (p[0] - '0') * 10 + (p[1] - '0');
    return true;
}

// "yyyy-MM-dd[( |T)hh:mm[:ss[.fff]]]" as stored by the file database, as a
// Julian day and milliseconds since midnight; false for anything else.
bool parseStoredDate(const char* p, int n, qint64& julianDay, int& msecsOfDay) {
    int y1 = 0, y2 = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    if (n < 10 || p[4] != '-' || p[7] != '-' || !twoDigits(p, y1) || !twoDigits(p + 2, y2) ||
        !twoDigits(p + 5, mo) || !twoDigits(p + 8, d))
        return false;
    if (n > 10) {
        if (n < 16 || (p[10] != ' ' && p[10] != 'T') || p[13] != ':' || !twoDigits(p + 11, h) ||
            !twoDigits(p + 14, mi))
            return false;
        if (n > 16 && (n < 19 || p[16] != ':' || !twoDigits(p + 17, s))) return false;
        if (n > 19 && p[19] == '.') {
            int scale = 100;
            for (int i = 20; i < n && i < 23 && p[i] >= '0' && p[i] <= '9'; ++i, scale /= 10)
                ms += (p[i] - '0') * scale;
        }
    }
    // The calendar's rules by hand: a QDate made for each of a million cells costs more than the rest
    // of reading them. Years 1 to 9999 of the proleptic Gregorian calendar, as QDate counts them.
    const int y = y1 * 100 + y2;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0) || h > 23 ||
        mi > 59 || s > 59)
        return false;
    const int a = (14 - mo) / 12;
    const qint64 yy = y + 4800 - a;
    const int mm = mo + 12 * a - 3;
    julianDay = d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    msecsOfDay = ((h * 60 + mi) * 60 + s) * 1000 + ms;
    return true;
}

// Reads the cell through its value object: one look-up of the column instead of one per call (type,
// text, length). The connection serves one thread at a time (SQLITE_OPEN_NOMUTEX), so the value
// needs no mutex of its own.
void appendValue(RowStore& out, sqlite3_stmt* st, int c, Conv conv) {
    sqlite3_value* value = sqlite3_column_value(st, c);
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_value_int64(value);
            switch (conv) {
                case Conv::Bool: return out.appendBool(v != 0);
                case Conv::Double: return out.appendDouble(double(v));
                case Conv::Text: return out.appendText(QString::number(v));
                case Conv::BigInt: return out.appendLongLong(v);
                default: return out.appendInt(v);
            }
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_value_double(value);
            if (conv == Conv::Bool) return out.appendBool(v != 0.0);
            if (conv == Conv::Text) return out.appendText(QString::number(v, 'g', 17));
            return out.appendDouble(v);
        }
        case SQLITE_TEXT: {
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
            const int n = sqlite3_value_bytes(value);
            qint64 julianDay = 0;
            int msecs = 0;
            if (conv == Conv::DateTime && parseStoredDate(p, n, julianDay, msecs))
                return out.appendDateTime(julianDay, msecs);
            return out.appendUtf8(p, n);
        }
        case SQLITE_BLOB: {
            const char* p = static_cast<const char*>(sqlite3_value_blob(value));
            return out.append(QByteArray(p, sqlite3_value_bytes(value)));
        }
        default: return out.appendNull();
    }
}

int typeOfValue(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int: return adInteger;
        case QMetaType::LongLong: return adBigInt;
        case QMetaType::Double: return adDouble;
        case QMetaType::QByteArray: return adLongVarBinary;
        default: return adVarChar;
    }
}

int bindValue(sqlite3_stmt* st, int i, const QVariant& v) {
    switch (valueKind(v)) {
        case ValueKind::Null: return sqlite3_bind_null(st, i);
        case ValueKind::Boolean: return sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
        case ValueKind::Integer: return sqlite3_bind_int64(st, i, v.toLongLong());
        case ValueKind::Real: return sqlite3_bind_double(st, i, v.toDouble());
        case ValueKind::Binary: {
            const QByteArray b = v.toByteArray();
            return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        case ValueKind::DateTime:
        case ValueKind::Text: break;
    }
    QString text;
    if (v.typeId() == QMetaType::QDateTime)
        text = dateTimeText(v.toDateTime());
    else if (v.typeId() == QMetaType::QDate)
        text = dateTimeText(QDateTime(v.toDate(), QTime(0, 0)));
    else
        text = v.toString();
    return sqlite3_bind_text16(st, i, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
}

struct StmtGuard {
    sqlite3_stmt* stmt = nullptr;
    ~StmtGuard() { sqlite3_finalize(stmt); }
};

// Columns and reading rules of a prepared statement's first `visible`
// columns. `table` is the FROM table of an updatable query: columns read from
// it keep their names there as base names. Only a write-back uses base names:
// a read-only result (`writable` false) leaves them empty.
// `kept` (may be null): the description kept with the statement, used when it still holds and made anew
// otherwise.
std::vector<Conv> describe(sqlite3* db, sqlite3_stmt* st, int visible, const QString& table, ResultSet& rs,
                           bool writable = true, Description* kept = nullptr) {
    const int stride = sqlite3_column_count(st);
    const int compilations = kept ? sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0) : 0;
    if (kept && kept->compilations == compilations && kept->visible == visible &&
        kept->writable == writable && kept->table == table && int(kept->conv.size()) == stride) {
        rs.columns = kept->columns;
        rs.baseNames = kept->baseNames;
        rs.stride = stride;
        rs.rowidColumn = visible < stride ? visible : -1;
        rs.hasRows = true;
        return kept->conv;
    }
    std::vector<Conv> conv;
    conv.reserve(size_t(stride));
    rs.columns.reserve(size_t(visible));
    rs.baseNames.reserve(size_t(visible));
    for (int i = 0; i < visible; ++i) {
        ColumnInfo info;
        info.name = QString::fromUtf8(sqlite3_column_name(st, i));
        const Declared decl = declaredType(sqlite3_column_decltype(st, i));
        info.type = decl.type;
        info.definedSize = decl.size;
        QString base;
        const char* origin = sqlite3_column_origin_name(st, i);
        const char* originTable = sqlite3_column_table_name(st, i);
        if (origin && originTable) {
            int notNull = 0;
            if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(st, i), originTable, origin,
                                              nullptr, nullptr, &notNull, nullptr, nullptr) == SQLITE_OK)
                info.nullable = notNull == 0;
            // Read through a view: the view's column carries the name to write.
            if (writable)
                base = core::sameText(table, QString::fromUtf8(originTable)) ? QString::fromUtf8(origin)
                                                                             : info.name;
        }
        rs.columns.push_back(std::move(info));
        rs.baseNames.push_back(std::move(base));
        conv.push_back(decl.conv);
    }
    for (int i = visible; i < stride; ++i) conv.push_back(Conv::BigInt);
    rs.stride = stride;
    rs.rowidColumn = visible < stride ? visible : -1;
    rs.hasRows = true;
    if (kept) *kept = {compilations, visible, table, writable, rs.columns, rs.baseNames, conv};
    return conv;
}

// Expression columns take their type from their first value; text when
// every value is null.
void typeExpressionColumns(ResultSet& rs) {
    const long rows = rs.rowCount();
    for (size_t c = 0; c < rs.columns.size(); ++c) {
        if (rs.columns[c].type != adEmpty) continue;
        rs.columns[c].type = adVarChar;
        for (long r = 0; r < rows; ++r) {
            const size_t at = size_t(r) * size_t(rs.stride) + c;
            if (!rs.values.isNull(at)) {
                rs.columns[c].type = typeOfValue(rs.values.at(at));
                break;
            }
        }
    }
}

// CREATE, ALTER or DROP: the statement may change the text sizes and table shapes read from the schema.
bool changesSchema(sqlite3_stmt* stmt) {
    const char* sql = sqlite3_sql(stmt);
    if (!sql) return true;
    while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n') ++sql;
    return sqlite3_strnicmp(sql, "CREATE", 6) == 0 || sqlite3_strnicmp(sql, "ALTER", 5) == 0 ||
           sqlite3_strnicmp(sql, "DROP", 4) == 0;
}

} // namespace

// One run of a batch or statement.
SqliteBackend::SqliteBackend(Errors& errors)
    : Backend(errors),
      statements_(std::make_unique<StatementCache>()),
      shared_(std::make_unique<SharedBuffers>()) {}

QString SqliteBackend::sourceName() const { return sqliteSource(); }

SqliteBackend::~SqliteBackend() {
    core::releaseDatabaseFiles(this);
    statements_.reset();
    if (db_) sqlite3_close_v2(db_);
}

void SqliteBackend::record(int code) {
    const int extended = db_ ? sqlite3_extended_errcode(db_) : code;
    const QString message =
        db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(code));
    const int primary = (extended ? extended : code) & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) busy_ = true;
    errors_.append(mapError(extended ? extended : code, message));
}

void SqliteBackend::open(const QString& path, int busyTimeoutSeconds, const QString& login,
                         const QString& requiredTable, const QString& shown) {
    const QString named = shown.trimmed().isEmpty() ? path : shown.trimmed();
    if (takeInjectedLoss()) fail(injectedFault(injectedKind()));
    path_ = path;
    shown_ = named;
    file_ = std::filesystem::path(QFile::encodeName(path).toStdString());
    if (const std::optional<ErrorItem> refusal = refusalBeforeOpening(path, named)) fail(*refusal);
    // A connection that may write rolls a journal left beside the file back into it, or copies a log
    // into it, as soon as it reads: such a file is checked untouched first. Without either, reading on
    // the connection that may write writes nothing, and the check is made there.
    const bool checkFirst = !requiredTable.isEmpty() && hasJournalOrLog(path);
    if (checkFirst) {
        const TableCheck check =
            checkTableUntouched(path, requiredTable, busyMilliseconds(busyTimeoutSeconds));
        switch (check.result) {
            case TableCheck::Result::Holds: break;
            case TableCheck::Result::Lacks: fail(missingRequiredTable(named, requiredTable));
            case TableCheck::Result::Busy: fail(lockTimeoutError(sqliteSource()));
            case TableCheck::Result::Refused: fail(refusalOfSqlite(named, check.rc));
        }
    }
    // Never SQLITE_OPEN_CREATE: a mistyped name must not leave an empty database behind.
    // One connection serves one thread at a time: SQLite's per-call locking buys nothing.
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Before anything reads the file: another program writing to it makes this one wait, not fail.
    setCommandTimeout(busyTimeoutSeconds);
    if (rc == SQLITE_OK) rc = sqlite_dialect::registerExtensions(db_, login);
    // Reading the schema proves the file is a database at all.
    bool holds = true;
    if (rc == SQLITE_OK)
        rc = requiredTable.isEmpty() || checkFirst
                 ? sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr)
                 : holdsTable(db_, requiredTable, holds);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        fail(lockTimeoutError(sqliteSource()));
    }
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        fail(refusalOfSqlite(named, rc));
    }
    if (!holds) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        fail(missingRequiredTable(named, requiredTable));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_preupdate_hook(db_, &SqliteBackend::checkRowWrite, this);
    // The journal mode is the file's own: it changes at the first write (settleJournalMode), so that
    // opening a file the program then refuses writes nothing to it.
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Statement journals (one under every savepoint of a save) and temporary tables stay in memory:
    // on disk each save wrote thousands of times to a temporary file that nothing ever reads back
    // after a crash.
    sqlite3_exec(db_, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    inWal_ = journalModeIsWal("PRAGMA journal_mode");
    // The file the connection reads from now: the name must still lead to it at every write.
    struct stat info {};
    if (::stat(file_.c_str(), &info) != 0) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        fail(lostConnection());
    }
    opened_ = {info.st_dev, info.st_ino};
    holdFiles();
}

// Runs a journal_mode pragma; whether the mode it leaves is write-ahead logging.
bool SqliteBackend::journalModeIsWal(const char* pragma) {
    bool wal = false;
    sqlite3_exec(
        db_, pragma,
        [](void* out, int columns, char** values, char**) {
            *static_cast<bool*>(out) = columns > 0 && values[0] && sqlite3_stricmp(values[0], "wal") == 0;
            return 0;
        },
        &wal, nullptr);
    return wal;
}

// The files as SQLite itself names them, from the moment the connection holds its locks: nothing else in
// the process may open them (core/HandedFile.h).
void SqliteBackend::holdFiles() {
    const char* main = sqlite3_db_filename(db_, "main");
    if (!main || !*main) return;
    const QString database = QFile::decodeName(main);
    QStringList files = {database, database + QStringLiteral("-shm")};
    if (const char* wal = sqlite3_filename_wal(main)) files << QFile::decodeName(wal);
    if (const char* journal = sqlite3_filename_journal(main)) files << QFile::decodeName(journal);
    core::holdDatabaseFiles(this, database, files);
}

int SqliteBackend::busyMilliseconds(int seconds) {
    return seconds > 0 && seconds < INT_MAX / 1000 ? seconds * 1000 : INT_MAX;
}

void SqliteBackend::setCommandTimeout(int seconds) {
    if (db_) sqlite3_busy_timeout(db_, busyMilliseconds(seconds));
}

void SqliteBackend::checkLink() {
    if (takeInjectedLoss()) fail(injectedFault(injectedKind()));
    fileChecked_ = false;
    sizesChecked_ = false;
    // Outside write-ahead logging the start of every read may open the journal (to roll a crashed
    // writer's back) or take up a log found beside the file: they are checked before each operation that
    // may start one, as at the opening. (An open transaction has its journal open already.)
    if (db_ && !inWal_ && sqlite3_get_autocommit(db_)) requireCompanions();
}

void SqliteBackend::requireCompanions() {
    if (const char* main = sqlite3_db_filename(db_, "main"); main && *main)
        if (const QString refusal = companionRefusal(QFile::decodeName(main), path_, shown_);
            !refusal.isEmpty())
            fail(companionRefusedAtWrite(refusal));
}

// A file that vanished under an open handle, or was replaced under its name (another file, a link to a
// device, a pipe), would silently swallow every later write: the commit would live in a file, or the log
// of a file, that nobody opens again. Treat it as the broken link it is. Reading from the open handle
// harms nothing, so the question (a system call) is asked once per operation, before its first write.
void SqliteBackend::requireFileBeforeWrite(sqlite3_stmt* stmt) {
    if (fileChecked_ || (stmt && sqlite3_stmt_readonly(stmt))) return;
    fileChecked_ = true;
    struct stat info {};
    if (::stat(file_.c_str(), &info) != 0 || FileIdentity{info.st_dev, info.st_ino} != opened_)
        fail(lostConnection());
    // The write may create the journal, and the change to write-ahead logging the log and the shared
    // memory: whatever stands at their names now is what SQLite would take for them.
    if (!inWal_) requireCompanions();
    settleJournalMode();
}

// Write-ahead logging: readers and the one writer never wait for each other (one instance reads while
// another saves), and a commit appends to the log without a disk sync; the log is synced when it is
// copied back into the database. A power cut may lose the last commits, never the database's
// consistency. The mode is kept in the file, so it is set once, at the first write of a connection
// (databases the program creates start in it): opening and reading a file write nothing to it. It
// cannot change inside a transaction, which is why a transaction's start settles it too; a file that
// cannot change its mode keeps the one it has.
void SqliteBackend::settleJournalMode() {
    if (journalSettled_ || !sqlite3_get_autocommit(db_)) return;
    journalSettled_ = true;
    inWal_ = journalModeIsWal("PRAGMA journal_mode=WAL");
}

bool SqliteBackend::exec(const char* sql) {
    countCompilation();
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    record(rc);
    return false;
}

bool SqliteBackend::execKept(const char* sql) {
    int rc = SQLITE_OK;
    sqlite3_stmt* q = statements_->take(db_, QByteArray::fromRawData(sql, qsizetype(std::strlen(sql))), rc);
    if (q) {
        rc = sqlite3_step(q);
        statements_->give(q);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
    }
    record(rc);
    return false;
}

// Runs a prepared statement, then gives it back to the cache (which finalizes one it does not keep). A
// statement that writes runs inside a savepoint, so that one found writing a text too long for its
// column is undone whole and refused, as the server refuses it. A single row inserted inside an open
// transaction needs none: it is all the statement writes, so taking that row out again undoes it whole
// (a script of many such inserts then pays no savepoint per row).
bool SqliteBackend::runStatement(sqlite3_stmt* stmt, Run& run) {
    struct Release {
        sqlite3_stmt* stmt;
        StatementCache* cache;
        ~Release() {
            if (stmt) cache->give(stmt);
        }
    } guard{stmt, statements_.get()};
    // A query kept from before a change of the schema fails at its first step when SQLite cannot compile
    // it again, and says so in other words than the text compiled afresh would: nothing has run, and the
    // caller runs the text afresh.
    const auto stale = [&](int rc) {
        if (!run.mayRetry || (rc & 0xff) != SQLITE_ERROR || !sqlite3_stmt_readonly(guard.stmt) ||
            !statements_->ranBefore(guard.stmt))
            return false;
        statements_->discard(std::exchange(guard.stmt, nullptr));
        return true;
    };
    requireFileBeforeWrite(stmt);
    const bool writes = !sqlite3_stmt_readonly(stmt);
    bool savepoint = false;
    if (writes) {
        // The schema is read again once per operation and after every statement that changes it.
        if (!sizesChecked_) refreshTextSizes();
        sizesChecked_ = !changesSchema(stmt);
        savepoint = !(run.oneRow && loneRowsUndoable_ && !sqlite3_get_autocommit(db_));
        if (savepoint && !execKept("SAVEPOINT kv_statement")) return true;
        rowsWritten_ = 0;
        // A refusal injected here is given as a real truncation is: the statement runs, is undone whole
        // and reported, with the injected failure's own words.
        injectedHere_ = takeInjectedAtWrite();
        tooLong_ = injectedHere_;
    }
    const int totalBefore = sqlite3_total_changes(db_);
    int rc = SQLITE_DONE;
    bool recorded = false;
    if (sqlite3_column_count(stmt) > 0 && run.result) {
        ResultSet rs;
        if (run.analysed) {
            rs = std::move(*run.analysed);
        } else if (run.forUpdate) {
            guard.stmt = prepareForUpdate(guard.stmt, rs);
        }
        // The columns are read after the first step: a kept statement that SQLite compiles again there
        // (the schema changed) gives its new columns.
        rc = sqlite3_step(guard.stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            if (stale(rc)) return false;
            record(rc); // now: describing the columns may leave another message on the connection
            recorded = true;
        }
        const int stride = sqlite3_column_count(guard.stmt);
        const bool rowid = rs.target.key == WriteTarget::Key::Rowid;
        const std::vector<Conv> conv =
            describe(db_, guard.stmt, rowid ? stride - 1 : stride,
                     rs.target.table.isEmpty() ? QString() : rs.target.table.last(), rs, run.forUpdate,
                     statements_->descriptionOf(guard.stmt));
        for (; rc == SQLITE_ROW; rc = sqlite3_step(guard.stmt)) {
            for (int c = 0; c < stride; ++c) appendValue(rs.values, guard.stmt, c, conv[size_t(c)]);
        }
        typeExpressionColumns(rs);
        *run.result = std::move(rs);
    } else {
        rc = sqlite3_step(guard.stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE && !writes && stale(rc)) return false;
        while (rc == SQLITE_ROW) rc = sqlite3_step(guard.stmt);
    }
    if (rc != SQLITE_DONE && !recorded) record(rc);
    const bool refused = tooLong_;
    if (!refused && sqlite3_total_changes(db_) != totalBefore) run.affected += sqlite3_changes(db_);
    if (!writes) return true;
    // The savepoint ends with no statement of it still running.
    sqlite3_reset(guard.stmt);
    tooLong_ = false;
    if (sqlite3_get_autocommit(db_)) return true; // SQLite already rolled the transaction back
    if (refused)
        errors_.append(std::exchange(injectedHere_, false) ? injectedFault(injectedKind())
                                                           : truncationError(sqliteSource()));
    if (!savepoint) {
        // A statement that failed was undone by SQLite; the row of one that ran is taken out again. That
        // fails only with the file itself: the transaction then leaves nothing.
        if (refused && rc == SQLITE_DONE && !takeOutInsertedRow()) transaction(int(Step::Tx::Rollback));
        return true;
    }
    if (refused) execKept("ROLLBACK TO kv_statement");
    if (!execKept("RELEASE kv_statement") && tranCount_ == 0 && !sqlite3_get_autocommit(db_))
        exec("ROLLBACK"); // the commit of a lone statement failed: nothing of it stays
    return true;
}

bool SqliteBackend::takeOutInsertedRow() {
    if (rowsWritten_ != 1 || insertedTable_.empty()) return false;
    const QByteArray sql = QByteArray("DELETE FROM main.\"") +
                           QByteArray::fromStdString(insertedTable_).replace('"', "\"\"") +
                           QByteArray("\" WHERE rowid = ?");
    StmtGuard q;
    if (prepare(db_, sql.constData(), int(sql.size()), 0, &q.stmt, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_int64(q.stmt, 1, insertedRowid_);
    return sqlite3_step(q.stmt) == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

void SqliteBackend::refreshTextSizes() {
    int version = -1;
    {
        static const char kVersion[] = "PRAGMA schema_version";
        int rc = SQLITE_OK;
        sqlite3_stmt* q =
            statements_->take(db_, QByteArray::fromRawData(kVersion, qsizetype(sizeof kVersion - 1)), rc);
        if (q) {
            if (sqlite3_step(q) == SQLITE_ROW) version = sqlite3_column_int(q, 0);
            statements_->give(q);
        }
    }
    if (version == schemaVersion_ && version >= 0) return;
    schemaVersion_ = version;
    statements_->forgetIdle();
    textSizes_.clear();
    tableShapes_.clear();
    // Where an insert may write more than its row (a trigger, a REPLACE conflict) or a row has no rowid,
    // every statement keeps its savepoint.
    {
        StmtGuard q;
        loneRowsUndoable_ =
            prepare(db_,
                    "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' OR "
                    "(type = 'table' AND (sql LIKE '%REPLACE%' OR sql LIKE '%WITHOUT%ROWID%'))",
                    -1, 0, &q.stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(q.stmt) == SQLITE_ROW && sqlite3_column_int(q.stmt, 0) == 0;
    }
    StmtGuard q;
    if (prepare(db_,
                "SELECT lower(m.name), p.cid, p.type FROM sqlite_master m, pragma_table_info(m.name) p "
                "WHERE m.type = 'table'",
                -1, 0, &q.stmt, nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(q.stmt) == SQLITE_ROW) {
        const Declared decl = declaredType(reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 2)));
        if (decl.conv != Conv::Text || decl.size >= kLongSize) continue;
        std::vector<long>& sizes = textSizes_[reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 0))];
        const int cid = sqlite3_column_int(q.stmt, 1);
        if (cid < 0) continue;
        if (sizes.size() <= size_t(cid)) sizes.resize(size_t(cid) + 1, 0);
        sizes[size_t(cid)] = decl.size;
    }
}

// Every row an INSERT or UPDATE writes: a text longer than its column marks the statement, which
// runStatement then undoes. Only what the statement assigns counts: a stored value the UPDATE leaves as
// it was is no new write.
void SqliteBackend::checkRowWrite(void* self, sqlite3* db, int op, const char* database, const char* table,
                                  long long, long long newKey) {
    auto* backend = static_cast<SqliteBackend*>(self);
    if (++backend->rowsWritten_ == 1 && op == SQLITE_INSERT && table && qstrcmp(database, "main") == 0) {
        backend->insertedTable_ = table;
        backend->insertedRowid_ = newKey;
    }
    if (op == SQLITE_DELETE || backend->tooLong_ || !table || qstrcmp(database, "main") != 0) return;
    std::string name(table);
    for (char& c : name) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    const auto it = backend->textSizes_.find(name);
    if (it == backend->textSizes_.end()) return;
    const std::vector<long>& sizes = it->second;
    const int count = std::min(sqlite3_preupdate_count(db), int(sizes.size()));
    for (int i = 0; i < count; ++i) {
        if (sizes[size_t(i)] <= 0) continue;
        sqlite3_value* value = nullptr;
        if (sqlite3_preupdate_new(db, i, &value) != SQLITE_OK || !value ||
            sqlite3_value_type(value) != SQLITE_TEXT)
            continue;
        // No more characters than bytes: a text that fits in bytes fits, without decoding it.
        if (sqlite3_value_bytes(value) <= sizes[size_t(i)]) continue;
        const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(value));
        const QStringView view(text, sqlite3_value_bytes16(value) / 2);
        if (!textTooLong(view, sizes[size_t(i)])) continue;
        sqlite3_value* old = nullptr;
        if (op == SQLITE_UPDATE && sqlite3_preupdate_old(db, i, &old) == SQLITE_OK && old &&
            sqlite3_value_type(old) == SQLITE_TEXT) {
            const QStringView before(static_cast<const char16_t*>(sqlite3_value_text16(old)),
                                     sqlite3_value_bytes16(old) / 2);
            if (before == view) continue;
        }
        backend->tooLong_ = true;
        return;
    }
}

// The first column of every row of a query on the schema with one parameter.
QStringList SqliteBackend::schemaTexts(const char* sql, const QString& parameter) {
    QStringList out;
    int rc = SQLITE_OK;
    sqlite3_stmt* q = statements_->take(db_, QByteArray::fromRawData(sql, qsizetype(std::strlen(sql))), rc);
    if (!q) return out;
    bindValue(q, 1, parameter);
    while (sqlite3_step(q) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    statements_->give(q);
    return out;
}

// Decides how rows of this query will be written back, and asks for the
// rowid alongside when that is the key. Returns the statement to run; one it replaces goes back to the
// cache. The query with the rowid comes from the cache too: a query opened again for update is compiled
// once, not twice each time.
sqlite3_stmt* SqliteBackend::prepareForUpdate(sqlite3_stmt* stmt, ResultSet& rs) {
    const QString text = QString::fromUtf8(sqlite3_sql(stmt));
    const QStringList table = singleSourceTable(text);
    if (table.isEmpty()) return stmt;
    rs.target.table = table;
    const QString name = table.last();

    refreshTextSizes(); // forgets the shapes too when the schema has changed
    std::string shapeName = name.toStdString();
    for (char& c : shapeName) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    auto shape = tableShapes_.find(shapeName);
    if (shape == tableShapes_.end()) {
        TableShape made;
        made.isTable =
            schemaTexts("SELECT type FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", name).value(0) ==
            QLatin1String("table");
        if (made.isTable)
            made.key = schemaTexts("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", name);
        shape = tableShapes_.emplace(std::move(shapeName), std::move(made)).first;
    }
    const bool isTable = shape->second.isTable;
    const QStringList key = shape->second.key;

    if (!key.isEmpty()) {
        ResultSet probe;
        describe(db_, stmt, sqlite3_column_count(stmt), name, probe);
        std::vector<int> indexes;
        for (const QString& k : key) {
            const int c = findColumn(probe, k);
            if (c < 0) break;
            indexes.push_back(c);
        }
        if (indexes.size() == size_t(key.size())) {
            rs.target.key = WriteTarget::Key::Columns;
            rs.target.keyColumns = indexes;
            return stmt;
        }
    }
    rs.target.key = WriteTarget::Key::AllValues;
    if (!isTable) return stmt;

    const int from = topLevelFrom(text);
    if (from < 0) return stmt;
    const QByteArray withRowid = (text.left(from) + QStringLiteral(", _rowid_ ") + text.mid(from)).toUtf8();
    int rc = SQLITE_OK;
    sqlite3_stmt* replacement = statements_->take(db_, withRowid, rc);
    if (!replacement) return stmt;
    statements_->give(stmt);
    rs.target.key = WriteTarget::Key::Rowid;
    rs.rowidColumn = sqlite3_column_count(replacement) - 1;
    return replacement;
}

bool SqliteBackend::rowExists(const QString& sql) {
    int rc = SQLITE_OK;
    sqlite3_stmt* q = sharedStatement(sql, true, nullptr);
    if (!q) q = statements_->take(db_, sql.toUtf8(), rc);
    if (!q) {
        record(rc);
        return false;
    }
    rc = sqlite3_step(q);
    if ((rc & 0xff) == SQLITE_ERROR && statements_->ranBefore(q)) {
        // Kept from before a change of the schema that it no longer fits: compiled afresh, the text says
        // what is wrong with it.
        statements_->discard(q);
        const QByteArray utf8 = sql.toUtf8();
        q = nullptr;
        rc = prepare(db_, utf8.constData(), int(utf8.size()), 0, &q, nullptr);
        if (rc != SQLITE_OK || !q) {
            sqlite3_finalize(q);
            record(rc);
            return false;
        }
        rc = sqlite3_step(q);
    }
    statements_->give(q);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) record(rc);
    return false;
}

void SqliteBackend::transaction(int tx) {
    switch (Step::Tx(tx)) {
        case Step::Tx::Begin:
            // IMMEDIATE: the write lock is taken (or waited for) now. A deferred transaction that reads
            // first could not wait for it later and would fail at its first write.
            if (tranCount_ == 0) requireFileBeforeWrite(nullptr); // settles the journal mode too
            if (tranCount_ == 0 && !exec("BEGIN IMMEDIATE")) return;
            ++tranCount_;
            return;
        case Step::Tx::Commit:
            if (tranCount_ == 0) {
                errors_.append(noOpenTransaction(true, sqliteSource()));
                return;
            }
            if (tranCount_ == 1) {
                requireFileBeforeWrite(nullptr);
                if (!exec("COMMIT")) {
                    // Still locked past the time-out: nothing of the transaction stays, so that running
                    // it again cannot write any of it twice.
                    if (busy_ && !sqlite3_get_autocommit(db_)) {
                        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                        tranCount_ = 0;
                    }
                    return;
                }
            }
            --tranCount_;
            return;
        case Step::Tx::Rollback:
            if (tranCount_ == 0) {
                errors_.append(noOpenTransaction(false, sqliteSource()));
                return;
            }
            exec("ROLLBACK");
            tranCount_ = 0;
            return;
    }
}

void SqliteBackend::transactionOrThrow(int tx) {
    const int before = errors_.count();
    busy_ = false;
    transaction(tx);
    throwSince(before);
}

void SqliteBackend::beginTrans() { transactionOrThrow(int(Step::Tx::Begin)); }
void SqliteBackend::commitTrans() { transactionOrThrow(int(Step::Tx::Commit)); }
void SqliteBackend::rollbackTrans() { transactionOrThrow(int(Step::Tx::Rollback)); }

void SqliteBackend::executeStatement(const QString& sql, const std::vector<QVariant>& params,
                                     ResultSet* result, long* affected, bool translate) {
    refuseNul(sql);
    refuseNul(params);
    refusal_.settle(db_, sql);
    const QString text = translate ? sqlite_dialect::translateStatement(sql) : sql;
    const int before = errors_.count();
    busy_ = false;
    const QByteArray utf8 = text.toUtf8();
    // The statement comes from the connection's cache: bound values make the same text serve every
    // row of a write-back.
    int rc = SQLITE_OK;
    sqlite3_stmt* stmt = statements_->take(db_, utf8, rc);
    if (!stmt) {
        record(rc);
        throwEntry(before);
    }
    struct GiveBack {
        StatementCache* cache;
        sqlite3_stmt* stmt;
        ~GiveBack() {
            if (stmt) cache->give(stmt);
        }
    } guard{statements_.get(), stmt};
    const int markers = sqlite3_bind_parameter_count(stmt);
    if (markers != int(params.size()))
        fail(mapError(SQLITE_RANGE,
                      QStringLiteral("The statement has %1 parameter markers and %2 values were given.")
                          .arg(markers)
                          .arg(params.size())));
    for (size_t i = 0; i < params.size(); ++i) {
        rc = bindValue(stmt, int(i) + 1, params[i]);
        if (rc != SQLITE_OK) {
            record(rc);
            throwEntry(before);
        }
    }
    Run run;
    run.result = result;
    runStatement(std::exchange(guard.stmt, nullptr), run);
    if (affected) *affected = run.affected;
    throwSince(before);
}

QStringList SqliteBackend::tables() {
    ResultSet rs;
    executeStatement(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
                     {}, &rs, nullptr, false);
    QStringList names;
    for (size_t i = 0; i < rs.values.size(); ++i) names << rs.values.at(i).toString();
    return names;
}

std::vector<ColumnInfo> SqliteBackend::columns(const QString& table) {
    // The program may name a table with owner and brackets ("dbo.[X]").
    QString name = table.trimmed();
    name = name.mid(name.lastIndexOf(u'.') + 1);
    if (name.startsWith(u'[') && name.endsWith(u']')) name = name.mid(1, name.size() - 2);
    ResultSet rs;
    executeStatement(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?)"), {name}, &rs,
                     nullptr, false);
    std::vector<ColumnInfo> out;
    for (long r = 0; r < rs.rowCount(); ++r) {
        const size_t at = size_t(r) * 3;
        const Declared decl = declaredType(rs.values.at(at + 1).toString().toUtf8().constData());
        out.push_back({rs.values.at(at).toString(), decl.type == adEmpty ? adVarChar : decl.type, decl.size,
                       rs.values.at(at + 2).toInt() == 0});
    }
    return out;
}

QString SqliteBackend::quoteIdentifier(const QString& name) const {
    // Every write-back quotes each column it names: made in one allocation, written in place.
    QString out(name.size() + name.count(u'"') + 2, Qt::Uninitialized);
    QChar* o = out.data();
    *o++ = u'"';
    for (const QChar c : name) {
        *o++ = c;
        if (c == u'"') *o++ = c;
    }
    *o = u'"';
    return out;
}

QVariant SqliteBackend::lastInsertRowid() { return QVariant(qlonglong(sqlite3_last_insert_rowid(db_))); }

QString createFileDatabase(const QString& path, const QStringList& sqlFiles) {
    // Built under a temporary name beside the target and renamed over it at
    // the end, so a failure never leaves a half-built database in its place.
    // The new file gets the mode any new file gets, one replaced keeps its own: the suite's other users
    // open it too.
    const QFileInfo target(path);
    core::OpenFolder folder;
    QString temporary;
    if (!folder.open({}, target.absolutePath()) ||
        !folder.createUnique(target.fileName(), folder.modeOf(target.fileName()), temporary))
        return QStringLiteral("%1: cannot create the file").arg(path);
    const auto cleanUp = qScopeGuard([&] {
        if (!temporary.isEmpty()) folder.remove(temporary);
    });

    sqlite3* db = nullptr;
    QString error;
    int rc = sqlite3_open_v2(QFile::encodeName(QDir(target.absolutePath()).filePath(temporary)).constData(),
                             &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite_dialect::registerExtensions(db);
    // Born in the mode every connection of the program gives it at its first write (a script may
    // still choose another).
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sqlite3_errstr(rc)));
    for (const QString& file : sqlFiles) {
        if (!error.isEmpty()) break;
        QByteArray text;
        if (QString refusal; !core::readHandedFile(file, text, {core::kScriptBytes}, &refusal)) {
            error = refusal;
            break;
        }
        char* message = nullptr;
        if (sqlite3_exec(db, text.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            error =
                QStringLiteral("%1: %2").arg(file, QString::fromUtf8(message ? message : sqlite3_errmsg(db)));
        }
        sqlite3_free(message);
    }
    sqlite3_close_v2(db);
    if (!error.isEmpty()) return error;
    if (!folder.rename(temporary, target.fileName()))
        return QStringLiteral("%1: cannot replace the file").arg(path);
    temporary.clear();
    return {};
}

} // namespace ado
