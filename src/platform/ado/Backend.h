#pragma once

// Internal to platform/ado: what Connection, Recordset and Command need of a
// database backend (sqlite or odbc), and the result of a statement.

#include "platform/ado/Ado.h"
#include "platform/ado/RowStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace ado {

// The defined size ADO gives long text and binary columns.
constexpr long kLongSize = 2147483647;

// How an updatable recordset finds its row again when writing back.
struct WriteTarget {
    enum class Key {
        None,      // read-only: not a single-table query
        Columns,   // the table's primary key columns
        Rowid,     // SQLite's rowid, fetched as a hidden last column
        AllValues, // every comparable original value; exactly one row must match
    };
    QStringList table; // name parts without quotes ("dbo", "TA_X")
    Key key = Key::None;
    std::vector<int> keyColumns; // Columns: indexes of the visible columns
};

// The rows of one statement, row-major. A hidden rowid column, when present,
// follows the visible columns inside each row.
struct ResultSet {
    bool hasRows = false;            // the statement returned a result (maybe empty)
    std::vector<ColumnInfo> columns; // visible columns
    std::vector<QString> baseNames;  // column names in the source table; empty for expressions
    int stride = 0;                  // values per row
    int rowidColumn = -1;
    RowStore values;
    WriteTarget target;

    long rowCount() const { return stride > 0 ? long(values.size() / size_t(stride)) : 0; }
};

// Counts an operation for operationCount() (Ado.h).
void noteOperation();

class Backend : public std::enable_shared_from_this<Backend> {
public:
    explicit Backend(Errors& errors) : errors_(errors) { noteOperation(); }
    virtual ~Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    virtual bool isFileDatabase() const = 0;
    virtual QString sourceName() const = 0; // ErrorItem::source of this backend's entries

    // The owning connection's Errors list.
    Errors& errors() { return errors_; }
    // Records an entry and throws it.
    [[noreturn]] void fail(ErrorItem item);

    // Starts every public operation: empties the Errors list, as ADO does,
    // and fails (records and throws) when the link is known to be gone.
    void beginOperation() {
        noteOperation();
        errors_.clear();
        checkLink();
    }

    // A statement text holding a NUL character is refused whole, with a description that says why,
    // before anything runs: the drivers end a text there, so the rest of the statement would go
    // silently (or fail as a syntax error no one can read).
    void refuseNul(const QString& sql);
    void refuseNul(const std::vector<QVariant>& values);

    // Runs a T-SQL batch. `result` (may be null) receives the rows of the last
    // statement that returned rows; `forUpdate` asks for the write-back
    // analysis of that statement. Failures are recorded and the batch goes on;
    // at the end the first recorded failure is thrown.
    virtual void executeBatch(const QString& sql, ResultSet* result, long* affected, bool forUpdate) = 0;

    // One statement with "?" markers bound in order. `translate`: the text is
    // the program's T-SQL (else it is already in the backend's dialect).
    virtual void executeStatement(const QString& sql, const std::vector<QVariant>& params, ResultSet* result,
                                  long* affected, bool translate) = 0;

    virtual void beginTrans() = 0;
    virtual void commitTrans() = 0;
    virtual void rollbackTrans() = 0;

    virtual QStringList tables() = 0;
    virtual std::vector<ColumnInfo> columns(const QString& table) = 0;

    virtual void setDefaultDatabase(const QString& name) = 0;
    virtual void setCommandTimeout(int seconds) = 0;
    virtual void setIsolationLevel(int /*adoLevel*/) {}

    // Write-back support.
    virtual QString quoteIdentifier(const QString& name) const = 0;
    // The rowid of the row the last INSERT created; null where unknown.
    virtual QVariant lastInsertRowid() = 0;

protected:
    virtual void checkLink() {}

    // Throws the entry at `index` of the Errors list as an ado::Error.
    [[noreturn]] void throwEntry(int index) const;
    // Throws the first entry recorded since the list held `before` entries;
    // returns when nothing was recorded.
    void throwSince(int before) const;

    Errors& errors_;
};

// Helpers shared by the backends (BackendCommon.cpp).

// The single table a SELECT reads from, as name parts without quotes; empty
// when the text is not a SELECT on exactly one table (joins, several tables,
// subqueries in FROM, UNION ...).
QStringList singleSourceTable(const QString& selectSql);

// Position in `selectSql` of the top-level FROM keyword, -1 when none.
int topLevelFrom(const QString& selectSql);

// Index of a column whose base or visible name equals `name` (ignoring case).
int findColumn(const ResultSet& rs, const QString& name);

// ADO's own errors (not the provider's): 3021, 3704, 3705, 3709, 3219, 3251,
// 3265, with ADO's descriptions; never recorded in Errors.
Error adoError(long number, const char* source);

// SQL Server's refusal (8152) of a text longer than its column, the one check shared by the recordset
// write-back and the file database's statements: a text whose characters, blanks at its end left out
// (the server drops those silently), exceed a defined size. A size <= 0 or kLongSize never refuses.
bool textTooLong(QStringView text, long definedSize);
ErrorItem truncationError(const QString& source);

// A lock of the file database still held by another program when the time-out ran out: said in plain
// Spanish, under SQL Server's lock time-out (1222), which no recovery logic takes for a lost link; the
// operation did nothing and can be tried again.
ErrorItem lockTimeoutError(const QString& source);

// SQL Server's refusal of a COMMIT (or ROLLBACK) outside any transaction.
ErrorItem noOpenTransaction(bool commit, const QString& source);

// Makes local-time conversions cheap for the rest of the process (see the
// definition); called when a connection opens.
void settleLocalTimeZone();

// Text stored for a date in the file database: "yyyy-MM-dd hh:mm:ss".
QString dateTimeText(const QDateTime& value);

} // namespace ado
