#pragma once

// What the program uses of ADO, over two backends: the SQLite file database
// (server "sqlite") and ODBC (SQL Server through FreeTDS, Oracle).
//
// Every operation that fails throws ado::Error (a core::AppError whose number
// is the ADO error number) after recording the provider's entries in the
// connection's Errors list, as ADO does. A batch keeps SQL Server's
// semantics: a failing statement is recorded and the batch goes on; Execute
// throws at the end when anything was recorded.
//
// Where each part lives:
//   Connection.cpp         Connection (opening, Execute, transactions, Errors, schema queries) and Command
//   ConnectionString.*     the OLE DB connection strings mapped to ODBC ones, values quoted
//   Recordset.cpp          Recordset (moving, Fields, AddNew/Update/Delete written back to the table)
//   Values.cpp             values in SQL (literals, dates, LIKE patterns, number or text)
//   RowStore.*             the fetched rows of a client-side result, kept compact
//   Backend.h, RecordsetImpl.h
//                          what Connection and Recordset need of a backend
//   BackendCommon.cpp      ado::Error and the error entries both backends report
//   SqliteBackend.*, Sqlite*.*
//                          the file database: T-SQL translated, SQL functions, the suite's procedures
//   OdbcBackend.*          SQL Server and Oracle through ODBC
//   OdbcLibrary.*          the ODBC driver manager, loaded when the first server connection opens
//   StatementHook.*        the seam through which a test stands in for a server

#include "platform/core/AppError.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace ado {

// ADO error numbers the program tests.
namespace err {
constexpr long kProvider = -2147467259;         // &H80004005 unspecified (a broken link)
constexpr long kSyntax = -2147217900;           // &H80040E14
constexpr long kInvalidObject = -2147217865;    // &H80040E37
constexpr long kIntegrity = -2147217873;        // &H80040E2F
constexpr long kNotFound = 3265;                // item not found in the collection
constexpr long kBofEof = 3021;                  // either BOF or EOF is true
constexpr long kClosed = 3704;                  // operation not allowed when the object is closed
constexpr long kAlreadyOpen = 3705;             // operation not allowed when the object is open
constexpr long kConnectionUnusable = 3709;      // the connection cannot be used
constexpr long kNotAllowedInContext = 3219;     // e.g. Close with a pending edit
constexpr long kReadOnly = 3251;                // the recordset does not support updating
constexpr long kRowCount = -2147217864;         // &H80040E38 row cannot be located for updating
constexpr long kTruncated = -2147217833;        // &H80040E57 string or binary data would be truncated
constexpr long kPermissionDenied = -2147217911; // &H80040E09 the database refused the permission
} // namespace err

// SQL Server's native error numbers; the sqlite backend reports under these.
namespace native {
constexpr long kLostConnection = 11;
constexpr long kSyntax = 102;
constexpr long kMissingObject = 208;
constexpr long kMissingColumn = 207;
constexpr long kConversion = 245;
constexpr long kArgumentCount = 174;   // a function given the wrong number of arguments
constexpr long kUnknownFunction = 195; // no function of that name
constexpr long kMoreColumns = 109;     // an INSERT names more columns than it gives values
constexpr long kFewerColumns = 110;    // ... fewer
constexpr long kRowValueCount = 10709; // the rows of a VALUES list differ in their number of values
constexpr long kConstraint = 547;
constexpr long kMissingProcedure = 2812;
constexpr long kDuplicateKey = 2627;
constexpr long kObjectExists = 2714;
constexpr long kCannotOpenDatabase = 4060;
constexpr long kTruncation = 8152;
constexpr long kPermissionDenied = 229; // the database refused a statement on an object
constexpr long kLockTimeout = 1222; // the file database stayed locked by another program past the time-out
// SQLite failures without a SQL Server counterpart: this base + SQLite's
// extended result code (e.g. 100005 for SQLITE_BUSY).
constexpr long kSqliteBase = 100000;
} // namespace native

// One entry of a connection's Errors list.
struct ErrorItem {
    long number = 0; // ADO number
    QString description;
    QString source;
    QString sqlState;
    long nativeError = 0;
};

class Error : public core::AppError {
public:
    Error(long number, QString description, QString source = {}, long nativeError = 0, QString sqlState = {});
    long nativeError() const { return native_; }
    const QString& sqlState() const { return sqlState_; }

private:
    long native_;
    QString sqlState_;
};

enum ObjectState : int { adStateClosed = 0, adStateOpen = 1 };
enum CursorLocation : int { adUseServer = 2, adUseClient = 3 };
enum CursorType : int { adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2, adOpenStatic = 3 };
enum LockType : int {
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4
};
enum EditMode : int { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
enum IsolationLevel : int {
    adXactReadUncommitted = 256,
    adXactReadCommitted = 4096,
    adXactRepeatableRead = 65536,
    adXactSerializable = 1048576,
};

// ADO data type codes (Field::type()).
enum DataType : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adTinyInt = 16,
    adBigInt = 20,
    adNumeric = 131,
    adDBTimeStamp = 135,
    adChar = 129,
    adVarChar = 200,
    adLongVarChar = 201,
    adWChar = 130,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adLongVarBinary = 205,
};

class Errors {
public:
    int count() const { return int(items_.size()); }
    const ErrorItem& item(int index) const { return items_.at(index); }
    const ErrorItem& operator[](int index) const { return items_.at(index); }
    void clear() { items_.clear(); }
    void append(ErrorItem e) { items_.push_back(std::move(e)); }
    bool empty() const { return items_.empty(); }

private:
    std::vector<ErrorItem> items_;
};

class Recordset;
class Backend;       // internal: sqlite or odbc
class StatementHook; // test seam: StatementHook.h
using RecordsetPtr = std::shared_ptr<Recordset>;

// Column description returned by the schema queries and by Field.
struct ColumnInfo {
    QString name;
    int type = adVarChar; // ADO data type code
    long definedSize = 0; // characters for text, bytes otherwise
    bool nullable = true;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens from the program's OLE DB connection strings ("PROVIDER=SQLOLEDB;
    // Server=...;Database =...;UId=...;Pwd=...;" or "Provider=OraOLEDB.Oracle.1;
    // Data Source=...;User Id=...;Password=...;"). Server "sqlite" (any case)
    // means the SQLite file named by the database item (relative paths from the
    // program folder). Throws err::kAlreadyOpen when open.
    void open(const QString& connectionString = {});
    void close();
    int state() const; // ObjectState

    QString connectionString() const; // last string given or set
    void setConnectionString(const QString& s);
    QString defaultDatabase() const;
    void setDefaultDatabase(const QString& name); // USE on servers; no-op on sqlite
    int connectionTimeout() const;
    void setConnectionTimeout(int seconds);
    int commandTimeout() const;
    void setCommandTimeout(int seconds);
    int cursorLocation() const;
    void setCursorLocation(int location);
    // Transaction isolation (IsolationLevel). Applied to server connections; the file
    // database has a single writer and ignores it.
    int isolationLevel() const;
    void setIsolationLevel(int level);

    // A file database is opened for writing only once its file holds this table (or view): a file
    // without it is refused (native::kMissingObject) as it stands, its journal or log included. Kept
    // across closing and opening again; empty requires nothing. Opening a server connection writes
    // nothing to its database, and its caller checks it.
    void setRequiredTable(const QString& table);

    bool isFileDatabase() const; // open on the SQLite backend
    bool isOracle() const;       // string names the Oracle provider
    // Open on SQL Server: a server connection that is not Oracle, or a statement hook standing in for one.
    bool isSqlServer() const;

    // Runs a T-SQL batch. recordsAffected receives the rows changed by all
    // statements; the result is the rows of the last statement that returned
    // rows (a closed Recordset when none did).
    RecordsetPtr execute(const QString& sql, long* recordsAffected = nullptr, long options = -1);

    void beginTrans();
    void commitTrans();
    void rollbackTrans();

    Errors& errors();
    const Errors& errors() const;

    // Schema queries (user tables and views, and their columns).
    QStringList tables();
    std::vector<ColumnInfo> columns(const QString& table);

    Backend* backend() const; // internal use by Recordset and Command

    // Test seam (StatementHook.h): the hook that takes every execute from now on; null removes it. It
    // stays while the connection closes and opens again.
    void setStatementHook(std::shared_ptr<StatementHook> hook);

private:
    RecordsetPtr executeThroughHook(const QString& sql, long* recordsAffected); // StatementHook.cpp

    struct Impl;
    std::unique_ptr<Impl> d;
    std::shared_ptr<StatementHook> hook_;
    bool inHook_ = false;
};

class Field {
public:
    const QString& name() const;
    QVariant value() const;           // null QVariant for SQL NULL
    void setValue(const QVariant& v); // needs an edit (AddNew or a current row)
    QVariant originalValue() const;
    bool isNull() const;
    int type() const;
    long definedSize() const;

    // Convenience for the common reads; nulls read as empty/0.
    QString toString() const;
    double toDouble() const;
    long long toLongLong() const;
    bool toBool() const;

private:
    friend class Recordset;
    Field(Recordset* rs, int index);
    Recordset* rs_;
    int index_;
};

// Client-side recordset: the whole result is fetched on open.
class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    void open(const QString& sql, Connection& connection, int cursorType = adOpenForwardOnly,
              int lockType = adLockReadOnly, long options = -1);
    void close(); // throws err::kNotAllowedInContext while an edit is pending
    int state() const;

    int cursorLocation() const;
    void setCursorLocation(int location);
    // The cursor and lock types of the last open (forward-only and read-only before any); they stay
    // after a close, so the recordset can be opened again the same way.
    int cursorType() const;
    int lockType() const;

    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    long recordCount() const;      // -1 when closed
    long absolutePosition() const; // 1-based; <= 0 at BOF/EOF

    int fieldCount() const;
    Field fields(int index);
    Field fields(const QString& name); // ignoring case; throws err::kNotFound
    Field operator[](const QString& name) { return fields(name); }
    bool hasField(const QString& name) const;
    const std::vector<ColumnInfo>& columns() const;

    // Write back through generated INSERT/UPDATE/DELETE on the source table
    // (the only table of the FROM clause). Tables without a key: by rowid on
    // sqlite, by all original values on odbc, checking exactly one row changed.
    void addNew();
    void update();
    void cancelUpdate();
    void deleteCurrent(); // ADO's Delete
    int editMode() const;

    QString source() const; // the statement it was opened with

    // Internals shared with Field and the backends.
    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    friend class Connection;
    std::unique_ptr<Impl> d;
};

// A parameterised command: "?" markers, values bound in order.
class Command {
public:
    explicit Command(Connection& connection);
    void setCommandText(const QString& sql);
    void addParameter(const QVariant& value);
    void clearParameters();
    RecordsetPtr execute(long* recordsAffected = nullptr);

private:
    Connection& cn_;
    QString sql_;
    std::vector<QVariant> params_;
};

// The error of an operation on a recordset or connection that is not open (err::kClosed), with the
// text the operator reads.
Error closedObjectError(const QString& source = {});

// Quotes a value as a T-SQL text literal (quotes doubled). The one place that
// writes a value into a statement text: every value goes through this or a
// bound parameter, so a quote in a value never breaks or changes a statement.
QString quoteLiteral(const QString& value);

// Why a value holding a NUL character is refused: the drivers end a statement's text there. The
// description the backends record for such a statement, and the message where the program refuses the
// value before building one.
QString nulCharacterRefusal();

// A date and time as the program writes it into a statement (without quotes), in the form the backend
// stores, so that no later pass has to touch the literal: "yyyy-MM-dd hh:mm:ss" on the file database
// (its stored text) and "yyyy-MM-ddThh:mm:ss" on a server (ISO 8601, read the same whatever the server's
// date format). Whole seconds.
QString dateText(const QDateTime& value, bool fileDatabase);

// The text as a LIKE pattern that matches it literally: T-SQL's wildcards
// "%", "_" and "[" are bracketed. The caller adds its own wildcards around it
// and quotes the whole with quoteLiteral.
QString likeLiteral(const QString& text);

// The text two texts share exactly when the program's default collation finds them equal
// (case-insensitive, accent-sensitive, blind to trailing blanks: SQL Server's CI_AS, registered on the
// file database as "CI_AS"), for code that matches in memory rows it read.
QString collationKey(QStringView text);

// How many operations (connections opened, statements, recordset opens, write-backs, transaction
// calls) have started on any connection of the process. Code that keeps rows it read may trust them
// while the count has not moved: nothing has run since that could have changed them.
unsigned long long operationCount();

// How many statements the file database's connections of the process have compiled (the texts a
// connection runs again are compiled once and kept): what the benchmarks and the tests of the
// statement cache count.
unsigned long long statementCompilations();

// How a value reaches a statement: as a number, as text and so on. Both
// backends bind parameters by it and the data layer writes literals by it.
// Every integer type (Short to ULongLong, Long included) is an integer; the
// char types are text, since a QVariant turns them into their character.
enum class ValueKind { Null, Boolean, Integer, Real, DateTime, Binary, Text };
ValueKind valueKind(const QVariant& value);
inline bool isNumber(ValueKind kind) { return kind == ValueKind::Integer || kind == ValueKind::Real; }

// Builds a SQLite file database from SQL files (SQLite dialect, run as they
// stand), with the program's collation and functions registered. Returns an
// empty text on success, else the error.
QString createFileDatabase(const QString& path, const QStringList& sqlFiles);

// Fault injection for tests: the next `operations` operations of any SQLite
// connection (open, execute, recordset open, write-back) fail as a lost
// connection (err::kProvider, native 11), after the `after` operations
// that come first have run as usual. 0 switches it off.
void injectConnectionLoss(int operations, int after = 0);
// How many of the `after` operations have yet to run (tests count a
// procedure's operations with it).
int operationsBeforeInjectedLoss();

// Test seam: the database refuses reads while the link stays up, as a server refuses a statement
// without permission on a table. While set, every statement of any SQLite connection that reads
// `table` (any case; also through a view) is refused when it is prepared, by the connection's
// authorizer, under SQL Server's permission error (native 229); with `onlyWhere`, only the operations
// whose statement text it accepts are refused. The connection stays open and usable for everything
// else. An empty table switches it off.
void refuseReads(const QString& table, std::function<bool(const QString& sql)> onlyWhere = {});

// ODBC driver names used for mapped connection strings (settings with
// defaults: "FreeTDS" for SQL Server, "Oracle" for Oracle).
void setOdbcDrivers(const QString& sqlServerDriver, const QString& oracleDriver);

// Maps the program's OLE DB connection string to an ODBC one, every value
// quoted so that no value can add items. Exposed for tests.
QString toOdbcConnectionString(const QString& oleDbString);

// True when the connection string names the Oracle provider (a raw ODBC string: an Oracle driver). Only
// the provider decides: the word in a path, a server or a user name never does.
bool isOracleConnectionString(const QString& connectionString);

// Masks passwords ("Pwd=", "Password=") for logs and error boxes.
QString maskSecrets(const QString& connectionString);

} // namespace ado
