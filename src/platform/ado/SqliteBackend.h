#pragma once

// Internal to platform/ado: the SQLite file database backend.
//
// Where its parts live:
//   SqliteBackend.cpp          opening, running statements, transactions
//   SqliteBackendBatch.cpp     running a batch: its check as the server compiles it, its steps in turn
//   SqliteErrors.*             SQLite's failures under the server's numbers, the statements only the
//                              server has
//   SqliteSeams.*              the test seams: injected failures and refused reads
//   SqliteOpening.*            what the opening checks, and how each refusal reads
//   SqliteStatementCache.*     the prepared statements a connection keeps, the count of compilations
//   SqliteDialect.*, SqliteStatements.*, SqliteBatch.cpp, SqliteTokens.*, SqliteLiterals.*
//                              T-SQL translated; a script read batch by batch
//   SqliteFunctions.*, SqliteProcedures.*
//                              the SQL functions, collation and procedures registered on a connection

#include "platform/ado/Backend.h"
#include "platform/ado/SqliteLiterals.h"
#include "platform/ado/SqliteSeams.h"

#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

namespace sqlite_dialect {
struct Step;
enum class Next; // SqliteDialect.h
} // namespace sqlite_dialect

class SqliteBackend : public Backend {
public:
    explicit SqliteBackend(Errors& errors);
    ~SqliteBackend() override;

    // Opens an existing file (never creates one); records and throws on failure. login is the
    // connection string's user, which SYSTEM_USER gives. A file without requiredTable (when given) is
    // refused as it stands: nothing is written to it, its journal or its log. The refusals name the file
    // as `shown` (the name the connection gave, before the program folder was put before it); empty:
    // the path.
    void open(const QString& path, int busyTimeoutSeconds, const QString& login = {},
              const QString& requiredTable = {}, const QString& shown = {});

    bool isFileDatabase() const override { return true; }
    QString sourceName() const override;
    void executeBatch(const QString& sql, ResultSet* result, long* affected, bool forUpdate) override;
    void executeStatement(const QString& sql, const std::vector<QVariant>& params, ResultSet* result,
                          long* affected, bool translate) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    QStringList tables() override;
    std::vector<ColumnInfo> columns(const QString& table) override;
    void setDefaultDatabase(const QString&) override {}
    void setCommandTimeout(int seconds) override;
    QString quoteIdentifier(const QString& name) const override;
    QVariant lastInsertRowid() override;

protected:
    void checkLink() override;

private:
    struct Run;
    class StatementCache;
    static int busyMilliseconds(int seconds); // SQLite's busy time-out for a command time-out
    // The run of a batch and its check: SqliteBackendBatch.cpp.
    sqlite_dialect::Next runSteps(const std::vector<sqlite_dialect::Step>& steps, Run& run);
    sqlite_dialect::Next runStep(const sqlite_dialect::Step& step, Run& run); // what runs after it
    // Whether the server would compile the step, as far as SQLite tells (sqlite_dialect::StepCheck).
    bool compiles(const sqlite_dialect::Step& step);
    bool parses(const QString& sql, bool query);
    int eachStatement(const QString& sql,
                      const std::function<bool(sqlite3_stmt*, const char* start, const char* tail)>& each);
    void runSql(const QString& sql, Run& run);
    void selectInto(const sqlite_dialect::Step& step, Run& run);
    // `query`: a SELECT (else a single-row INSERT). False: not run, the text itself must run.
    bool runShared(const QString& sql, Run& run, bool query);
    // The kept statement of the text's form with its literals bound, nullptr when there is none;
    // `forUpdate` (may be null) receives the write-back analysis, made before the binding.
    sqlite3_stmt* sharedStatement(const QString& sql, bool query, ResultSet* forUpdate);
    // Runs the statement and gives it back to the cache. False (only where the run allows it): a query
    // kept from before a change of the schema no longer compiles; nothing ran or was recorded, and the
    // statement is gone.
    bool runStatement(sqlite3_stmt* stmt, Run& run);
    QStringList schemaTexts(const char* sql, const QString& parameter);
    // Fails as a lost connection when the name no longer leads to the file open (gone, or replaced) and
    // the statement writes (nullptr: a commit or a transaction's start); refuses the write when a file
    // SQLite would open beside it is none of its own.
    void requireFileBeforeWrite(sqlite3_stmt* stmt);
    void requireCompanions(); // fails when companionRefusal (SqliteOpening.h) says why
    bool journalModeIsWal(const char* pragma);
    void settleJournalMode(); // write-ahead logging, before the connection's first write
    void holdFiles();         // names its files to core/HandedFile.h as held
    bool rowExists(const QString& sql);
    void transaction(int tx); // a sqlite_dialect::Step::Tx; failures are recorded
    void transactionOrThrow(int tx);
    sqlite3_stmt* prepareForUpdate(sqlite3_stmt* stmt, ResultSet& rs);
    void record(int code); // the connection's last failure, or `code`
    bool exec(const char* sql);
    bool execKept(const char* sql); // exec through the statement cache
    bool takeOutInsertedRow();

    // Text too long for its column (see SqliteBackend.cpp): the defined sizes of the text columns of
    // every table, by lower-case table name and column index, read again when the schema changes.
    void refreshTextSizes();
    static void checkRowWrite(void* self, sqlite3* db, int op, const char* database, const char* table,
                              long long oldKey, long long newKey);

    sqlite3* db_ = nullptr;
    std::unique_ptr<StatementCache> statements_;
    struct SharedBuffers;
    std::unique_ptr<SharedBuffers> shared_;
    QString path_;
    QString shown_;              // path_ as the operator named it
    std::filesystem::path file_; // path_ as the system names it
    // The file the connection opened, by device and inode: what its name must still lead to.
    struct FileIdentity {
        unsigned long long device = 0, inode = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    FileIdentity opened_;
    bool inWal_ = false; // write-ahead logging: the journal is never opened, the log and memory are open
    bool fileChecked_ = false;  // during the current operation
    bool sizesChecked_ = false; // textSizes_ read during the current operation, with no schema change since
    int tranCount_ = 0;         // as SQL Server's @@TRANCOUNT
    bool busy_ = false;         // a lock outlasted the time-out in this batch: the rest of it does not run
    bool tooLong_ = false;      // the running statement writes a text longer than its column
    bool injectedHere_ = false; // ... or the test seam refuses it (injectAtWrites)
    // The rows the running statement wrote, and the last one it inserted: a lone inserted row found too
    // long is taken out again by its rowid instead of undoing a savepoint.
    int rowsWritten_ = 0;
    std::string insertedTable_;
    long long insertedRowid_ = 0;
    bool loneRowsUndoable_ = false; // no trigger, REPLACE conflict or WITHOUT ROWID table in the schema
    int schemaVersion_ = -1;
    // The journal mode was set to write-ahead logging (or could not be): opening writes nothing.
    bool journalSettled_ = false;
    ReadRefusal refusal_; // the test seam's refused reads (ado::refuseReads) on this connection
    std::unordered_map<std::string, std::vector<long>> textSizes_;
    // What the write-back analysis asks of the schema for each source table, by name with ASCII letters
    // in lower case (as the schema's NOCASE compares): kept with textSizes_, read again when the schema
    // changes.
    struct TableShape {
        bool isTable = false;
        QStringList key; // primary key columns
    };
    std::unordered_map<std::string, TableShape> tableShapes_;
};

// What a batch's run carries from one statement to the next.
struct SqliteBackend::Run {
    ResultSet* result = nullptr;
    bool forUpdate = false;
    long affected = 0;
    bool oneRow = false;           // the statement about to run writes one row or nothing
    ResultSet* analysed = nullptr; // the write-back analysis already made for the statement about to run
    bool mayRetry = false;         // the caller runs the text afresh when runStatement answers false
};

// What runShared keeps from one statement to the next.
struct SqliteBackend::SharedBuffers {
    QByteArray text; // the statement in UTF-8, which the bound texts point into while it runs
    QByteArray shape;
    std::vector<sqlite_dialect::Literal> literals;
};

} // namespace ado
