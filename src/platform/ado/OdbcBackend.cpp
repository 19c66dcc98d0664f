/*
 * OdbcBackend runs the program's SQL through the ODBC driver manager with wide-character calls.
 * open allocates the environment and connection handles and connects; run gives each statement its
 * own handle, binds parameters, executes the text as a batch and walks every result, reading rows
 * into a flat ResultSet through fetchAll and readValue. Driver diagnostics are appended to the
 * shared Errors list and the first failure of a call is thrown as an Error. Transactions turn
 * autocommit off at the outermost begin and count nesting in tranCount_. Catalog functions supply
 * tables, columns and primary keys, the last marking which result columns identify a row for
 * write-back.
 */
#include "platform/ado/OdbcBackend.h"

#include "platform/ado/OdbcLibrary.h"

#include <QDateTime>

#include <algorithm>
#include <climits>

namespace ado {

// The destructor frees dbc before env, and disconnects only when connected is set.
struct OdbcBackend::Handles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    // Empty when the driver reports no escape, and then names reach catalog functions unchanged.
    QString searchEscape; // escapes "_" and "%" in catalog function arguments
};

namespace {

// The driver manager's functions: loaded by the first open (OdbcBackend::open), before any handle exists.
const OdbcApi& odbc() { return *odbcApi(nullptr); }

// The pointer is valid only while s lives unchanged, so the string must outlive the ODBC call that
// reads it.
const SQLWCHAR* wide(const QString& s) { return reinterpret_cast<const SQLWCHAR*>(s.utf16()); }

// length counts UTF-16 units, not bytes.
QString fromWide(const SQLWCHAR* p, qsizetype length) {
    return QString(reinterpret_cast<const QChar*>(p), length);
}

// Frees the statement handle when the scope ends, also when an Error is thrown midway.
struct StmtGuard {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ~StmtGuard() {
        if (stmt != SQL_NULL_HSTMT) odbc().SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
};

// Informational messages every SQL Server session produces; they say nothing
// about the statement.
bool isNoise(long nativeError) { return nativeError == 5701 || nativeError == 5703; }

// SQLSTATE class 08 (connection) maps to kProvider, 42S02 (unknown object) to kInvalidObject,
// class 23 (constraint) to kIntegrity, and anything else to kSyntax.
ErrorItem diagnostic(const QString& state, long nativeError, const QString& message, const QString& source) {
    long number = err::kSyntax;
    if (state.startsWith(QLatin1String("08")))
        number = err::kProvider;
    else if (state == QLatin1String("42S02"))
        number = err::kInvalidObject;
    else if (state.startsWith(QLatin1String("23")))
        number = err::kIntegrity;
    // ODBC's "communication link failure" is the lost link the program
    // recognises by SQL Server's native number 11.
    if (state == QLatin1String("08S01")) nativeError = native::kLostConnection;
    return {number, message, source, state, nativeError};
}

// Appends the diagnostics of a handle to `errors`; returns how many.
int collect(Errors& errors, SQLSMALLINT type, SQLHANDLE handle, const QString& source, bool informational) {
    int added = 0;
    // Reads records 1, 2, 3 and on until SQLGetDiagRecW stops succeeding, which marks the end of
    // the list.
    for (SQLSMALLINT rec = 1;; ++rec) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLSMALLINT length = 0;
        std::vector<SQLWCHAR> message(1024);
        SQLRETURN rc = odbc().SQLGetDiagRecW(type, handle, rec, state, &nativeError, message.data(),
                                             SQLSMALLINT(message.size()), &length);
        // length counts the characters of the full message; when it does not fit, the buffer grows
        // to length plus the terminator and the same record is read again.
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(message.size())) {
            message.resize(size_t(length) + 1);
            rc = odbc().SQLGetDiagRecW(type, handle, rec, state, &nativeError, message.data(),
                                       SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc)) break;
        // Noise is dropped only when collecting informational messages; with errors every record
        // is kept.
        if (informational && isNoise(nativeError)) continue;
        // A SQLSTATE is five characters long.
        errors.append(diagnostic(fromWide(state, 5), nativeError, fromWide(message.data(), length), source));
        ++added;
    }
    return added;
}

// How a column's values are read: as an integer, a bit, a double, a timestamp, or in pieces as
// text or bytes.
enum class Kind { Int, BigInt, Bool, Double, Timestamp, Text, Binary };

// ADO's type and defined size for an ODBC column description, and how its values are read.
struct OdbcType {
    int type;
    long size;
    Kind kind;
};

// Maps an ODBC SQL type to ADO's type and defined size. Variable text over 8000 characters or of
// size 0 becomes long text of kLongSize; every binary type is read as long binary; types not
// listed are read as text of the reported size.
OdbcType describeType(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits) {
    switch (sqlType) {
        case SQL_BIT: return {adBoolean, 2, Kind::Bool};
        case SQL_TINYINT: return {adTinyInt, 1, Kind::Int};
        case SQL_SMALLINT: return {adSmallInt, 2, Kind::Int};
        case SQL_INTEGER: return {adInteger, 4, Kind::Int};
        case SQL_BIGINT: return {adBigInt, 8, Kind::BigInt};
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: return {adDouble, 8, Kind::Double};
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            // SQL Server's money and smallmoney arrive as decimals of scale 4.
            if (digits == 4 && (size == 19 || size == 10)) return {adCurrency, 8, Kind::Double};
            return {adNumeric, 19, Kind::Double};
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATE:
        case SQL_TIMESTAMP: return {adDBTimeStamp, 16, Kind::Timestamp};
        case SQL_CHAR:
        case SQL_WCHAR: return {adChar, long(size), Kind::Text};
        case SQL_VARCHAR:
        case SQL_WVARCHAR:
            if (size > 0 && size <= 8000) return {adVarChar, long(size), Kind::Text};
            return {adLongVarChar, kLongSize, Kind::Text};
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR: return {adLongVarChar, kLongSize, Kind::Text};
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY: return {adLongVarBinary, kLongSize, Kind::Binary};
        default: return {adVarChar, long(size), Kind::Text};
    }
}

// A text or binary value of any length, read piece by piece.
QVariant readPieces(SQLHSTMT st, SQLUSMALLINT c, bool text, bool* failed) {
    // Each SQLGetData call returns the next piece: SQL_SUCCESS_WITH_INFO means more remains,
    // SQL_SUCCESS marks the last. For 20000 bytes of text, indicators of 20000 and 11810 each add
    // 8190 bytes, then 3620 ends it with SQL_SUCCESS.
    alignas(SQLWCHAR) char buffer[8192];
    // The driver ends every piece of text with a null character.
    const SQLLEN room = SQLLEN(sizeof buffer) - (text ? SQLLEN(sizeof(SQLWCHAR)) : 0);
    QByteArray bytes;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            odbc().SQLGetData(st, c, text ? SQL_C_WCHAR : SQL_C_BINARY, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) {
            *failed = true;
            break;
        }
        // A null value yields an invalid QVariant.
        if (indicator == SQL_NULL_DATA) return {};
        // The indicator gives the bytes still left; a piece holds at most room, and SQL_NO_TOTAL
        // (length unknown) means a full one.
        bytes.append(buffer, (indicator == SQL_NO_TOTAL || indicator > room) ? room : indicator);
        if (rc == SQL_SUCCESS) break;
    }
    // Text is converted only after all pieces are joined, so no character is split at a piece
    // boundary.
    if (!text) return bytes;
    return fromWide(reinterpret_cast<const SQLWCHAR*>(bytes.constData()),
                    bytes.size() / qsizetype(sizeof(SQLWCHAR)));
}

// Reads one fixed-size value into out; returns false and sets *failed when the driver refuses, and
// reports SQL NULL through isNull.
template <typename T>
bool readFixed(SQLHSTMT st, SQLUSMALLINT c, SQLSMALLINT cType, T& out, bool& isNull, bool* failed) {
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(odbc().SQLGetData(st, c, cType, &out, sizeof out, &indicator))) {
        *failed = true;
        return false;
    }
    isNull = indicator == SQL_NULL_DATA;
    return true;
}

QVariant readValue(SQLHSTMT st, SQLUSMALLINT c, Kind kind, bool* failed) {
    bool isNull = false;
    switch (kind) {
        case Kind::Int:
        case Kind::BigInt: {
            SQLBIGINT v = 0;
            if (!readFixed(st, c, SQL_C_SBIGINT, v, isNull, failed) || isNull) return {};
            // Small integer types come back as int when they fit, otherwise as qlonglong; BigInt
            // always stays qlonglong.
            if (kind == Kind::Int && v >= INT_MIN && v <= INT_MAX) return QVariant(int(v));
            return QVariant(qlonglong(v));
        }
        case Kind::Bool: {
            unsigned char v = 0;
            if (!readFixed(st, c, SQL_C_BIT, v, isNull, failed) || isNull) return {};
            return QVariant(v != 0);
        }
        case Kind::Double: {
            double v = 0;
            if (!readFixed(st, c, SQL_C_DOUBLE, v, isNull, failed) || isNull) return {};
            return QVariant(v);
        }
        case Kind::Timestamp: {
            SQL_TIMESTAMP_STRUCT v{};
            if (!readFixed(st, c, SQL_C_TYPE_TIMESTAMP, v, isNull, failed) || isNull) return {};
            // fraction is in nanoseconds, and dividing by 1000000 keeps whole milliseconds:
            // 123456789 becomes 123.
            return QVariant(QDateTime(QDate(v.year, v.month, v.day),
                                      QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000))));
        }
        case Kind::Binary: return readPieces(st, c, false, failed);
        case Kind::Text: break;
    }
    return readPieces(st, c, true, failed);
}

// Fetches every row of the statement's current result.
bool fetchAll(SQLHSTMT st, SQLSMALLINT count, ResultSet& rs) {
    // The first pass describes the columns; the second reads every row into rs.values, stride
    // values per row in column order.
    std::vector<Kind> kinds;
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        odbc().SQLDescribeColW(st, c, name, 256, &nameLength, &sqlType, &size, &digits, &nullable);
        const OdbcType type = describeType(sqlType, size, digits);
        // Names are capped at 255 characters, the buffer's size less its terminator.
        ColumnInfo info{fromWide(name, qMin<SQLSMALLINT>(nameLength, 255)), type.type, type.size,
                        nullable != SQL_NO_NULLS};
        SQLWCHAR base[256] = {};
        SQLSMALLINT baseBytes = 0;
        QString baseName;
        if (SQL_SUCCEEDED(odbc().SQLColAttributeW(st, c, SQL_DESC_BASE_COLUMN_NAME, base, sizeof base,
                                                  &baseBytes, nullptr)))
            baseName = fromWide(base, qMin<qsizetype>(baseBytes / qsizetype(sizeof(SQLWCHAR)), 255));
        // baseNames gets an entry for every column, falling back to the display name, so
        // findColumn can always match on it.
        rs.baseNames.push_back(baseName.isEmpty() ? info.name : baseName);
        rs.columns.push_back(std::move(info));
        kinds.push_back(type.kind);
    }
    rs.stride = count;
    rs.hasRows = true;
    bool failed = false;
    SQLRETURN rc;
    while (!failed && SQL_SUCCEEDED(rc = odbc().SQLFetch(st))) {
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c)
            rs.values.append(readValue(st, c, kinds[c - 1], &failed));
    }
    // True only when every value was read and SQLFetch ended with SQL_NO_DATA; any other end of
    // the fetch counts as failure.
    return !failed && rc == SQL_NO_DATA;
}

// One buffer per bound parameter; it must live until the statement ran.
struct ParamBuffer {
    // The driver reads this length or null marker at execution, so it lives with the value in the
    // buffer.
    SQLLEN indicator = 0;
    SQLBIGINT integer = 0;
    double real = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    QString text;
    QByteArray bytes;
};

// Binds the value by pointer into b, so b must stay in place until execution. A null is bound as
// empty wide text with a null indicator; a date without a time gets midnight.
SQLRETURN bindParameter(SQLHSTMT st, SQLUSMALLINT n, const QVariant& v, ParamBuffer& b) {
    switch (valueKind(v)) {
        case ValueKind::Null:
            b.indicator = SQL_NULL_DATA;
            return odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0,
                                           const_cast<ushort*>(b.text.utf16()), 0, &b.indicator);
        case ValueKind::Boolean:
            b.bit = v.toBool() ? 1 : 0;
            return odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0, &b.bit, 0,
                                           nullptr);
        case ValueKind::Integer:
            b.integer = v.toLongLong();
            return odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0,
                                           &b.integer, 0, nullptr);
        case ValueKind::Real:
            b.real = v.toDouble();
            return odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.real,
                                           0, nullptr);
        case ValueKind::DateTime: {
            const QDateTime dt =
                v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            const QDate d = dt.date();
            const QTime t = dt.time();
            b.timestamp = {SQLSMALLINT(d.year()),           SQLUSMALLINT(d.month()),
                           SQLUSMALLINT(d.day()),           SQLUSMALLINT(t.hour()),
                           SQLUSMALLINT(t.minute()),        SQLUSMALLINT(t.second()),
                           SQLUINTEGER(t.msec()) * 1000000u};
            b.indicator = sizeof b.timestamp;
            // Precision 23 and scale 3 describe a timestamp down to milliseconds.
            return odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                                           23, 3, &b.timestamp, 0, &b.indicator);
        }
        case ValueKind::Binary:
            b.bytes = v.toByteArray();
            b.indicator = SQLLEN(b.bytes.size());
            // Over 8000 bytes is sent as long binary; the declared size is at least 1, so an empty
            // value still declares a positive size.
            return odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_BINARY,
                                           b.bytes.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY,
                                           SQLULEN(qMax<qsizetype>(b.bytes.size(), 1)), 0, b.bytes.data(),
                                           b.indicator, &b.indicator);
        case ValueKind::Text: break;
    }
    b.text = v.toString();
    // The indicator is a byte length: 5 characters give 10.
    b.indicator = SQLLEN(b.text.size()) * SQLLEN(sizeof(SQLWCHAR));
    // Over 4000 characters is sent as long text.
    return odbc().SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                   b.text.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR,
                                   SQLULEN(qMax<qsizetype>(b.text.size(), 1)), 0,
                                   const_cast<ushort*>(b.text.utf16()), b.indicator, &b.indicator);
}

// Reads a short driver fact such as the identifier quote; at most 31 characters are kept.
QString infoText(SQLHDBC dbc, SQLUSMALLINT what) {
    SQLWCHAR buffer[32] = {};
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(odbc().SQLGetInfoW(dbc, what, buffer, sizeof buffer, &bytes))) return {};
    return fromWide(buffer, qMin<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)), 31));
}

// A catalog function's schema argument: null, with length 0, for any schema.
SQLWCHAR* schemaArg(const QString& schema) {
    return schema.isEmpty() ? nullptr : const_cast<SQLWCHAR*>(wide(schema));
}

// "dbo.[X]" as {"dbo", "X"}.
QStringList nameParts(const QString& table) {
    QStringList parts = table.trimmed().split(u'.');
    for (QString& p : parts) {
        p = p.trimmed();
        // Only matching outer brackets or double quotes are removed from each part.
        if ((p.startsWith(u'[') && p.endsWith(u']')) || (p.startsWith(u'"') && p.endsWith(u'"')))
            p = p.mid(1, p.size() - 2);
    }
    return parts;
}

} // namespace

OdbcBackend::OdbcBackend(Errors& errors) : Backend(errors), h_(std::make_unique<Handles>()) {}

// An open transaction is rolled back before disconnecting, so dropping the backend leaves no work
// pending.
OdbcBackend::~OdbcBackend() {
    if (h_->connected) {
        if (tranCount_ > 0) odbc().SQLEndTran(SQL_HANDLE_DBC, h_->dbc, SQL_ROLLBACK);
        odbc().SQLDisconnect(h_->dbc);
    }
    if (h_->dbc != SQL_NULL_HDBC) odbc().SQLFreeHandle(SQL_HANDLE_DBC, h_->dbc);
    if (h_->env != SQL_NULL_HENV) odbc().SQLFreeHandle(SQL_HANDLE_ENV, h_->env);
}

QString OdbcBackend::sourceName() const { return QStringLiteral("KVCONFIG ODBC"); }

// Throws the first diagnostic of the handle; returns without throwing when the driver gave none.
void OdbcBackend::throwDiagnostics(SQLSMALLINT type, void* handle) {
    const int before = errors_.count();
    collect(errors_, type, handle, sourceName(), false);
    throwSince(before);
}

// The driver manager library is loaded first, and when it cannot be, the reason in missing is
// thrown. ODBC 3 behaviour is set on the environment before a connection handle is made from it.
void OdbcBackend::open(const QString& odbcConnectionString, int loginTimeoutSeconds, bool oracle) {
    oracle_ = oracle;
    QString missing;
    if (!odbcApi(&missing)) fail({err::kProvider, missing, sourceName(), QStringLiteral("HY000"), 0});
    if (!SQL_SUCCEEDED(odbc().SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h_->env)) ||
        !SQL_SUCCEEDED(odbc().SQLSetEnvAttr(h_->env, SQL_ATTR_ODBC_VERSION,
                                            reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
        !SQL_SUCCEEDED(odbc().SQLAllocHandle(SQL_HANDLE_DBC, h_->env, &h_->dbc)))
        fail({err::kProvider, QStringLiteral("The ODBC driver manager could not be initialised."),
              sourceName(), QStringLiteral("HY000"), 0});
    // A negative timeout leaves the driver's login timeout as it is.
    if (loginTimeoutSeconds >= 0)
        odbc().SQLSetConnectAttrW(h_->dbc, SQL_ATTR_LOGIN_TIMEOUT,
                                  reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds)), 0);
    // With NOPROMPT no dialog is ever shown; a missing value makes the connect fail instead.
    const SQLRETURN rc =
        odbc().SQLDriverConnectW(h_->dbc, nullptr, const_cast<SQLWCHAR*>(wide(odbcConnectionString)), SQL_NTS,
                                 nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // Throws the driver's own reason when it gave one; the generic failure that follows is
        // thrown only when it gave none.
        throwDiagnostics(SQL_HANDLE_DBC, h_->dbc);
        fail({err::kProvider, QStringLiteral("The connection could not be opened."), sourceName(),
              QStringLiteral("08001"), 0});
    }
    h_->connected = true;
    // A driver without quoted identifiers reports a space, which trims to empty and keeps the
    // default quote_.
    const QString quote = infoText(h_->dbc, SQL_IDENTIFIER_QUOTE_CHAR).trimmed();
    if (!quote.isEmpty()) quote_ = quote;
    h_->searchEscape = infoText(h_->dbc, SQL_SEARCH_PATTERN_ESCAPE);
}

// forUpdate lets run work out the write-back target of the result.
void OdbcBackend::executeBatch(const QString& sql, ResultSet* result, long* affected, bool forUpdate) {
    refuseNul(sql);
    run(sql, nullptr, result, affected, forUpdate);
}

void OdbcBackend::executeStatement(const QString& sql, const std::vector<QVariant>& params, ResultSet* result,
                                   long* affected, bool translate) {
    Q_UNUSED(translate); // servers get the program's text; the data layer translates for Oracle
    refuseNul(sql);
    refuseNul(params);
    run(sql, &params, result, affected, false);
}

void OdbcBackend::run(const QString& sql, const std::vector<QVariant>* params, ResultSet* result,
                      long* affected, bool forUpdate) {
    // Position in errors_ of the first failure of this call, -1 while none; only that entry is
    // thrown, and later ones stay in the list.
    int firstError = -1;
    // Records the handle's diagnostics, or a plain failure when it has none;
    // tells whether the driver described the failure.
    auto failed = [&](SQLSMALLINT type, SQLHANDLE handle) {
        const int at = errors_.count();
        const bool described = collect(errors_, type, handle, sourceName(), false) > 0;
        // Every failure leaves at least one entry, so firstError always points at something to
        // throw.
        if (!described)
            errors_.append({err::kProvider,
                            QStringLiteral("The driver reported a failure without a message."), sourceName(),
                            QStringLiteral("HY000"), 0});
        if (firstError < 0) firstError = at;
        return described;
    };

    StmtGuard guard;
    // A failed allocation reports the connection's diagnostics, since no statement handle exists
    // yet.
    if (!SQL_SUCCEEDED(odbc().SQLAllocHandle(SQL_HANDLE_STMT, h_->dbc, &guard.stmt))) {
        failed(SQL_HANDLE_DBC, h_->dbc);
        throwEntry(firstError);
    }
    const SQLHSTMT st = guard.stmt;
    // A zero or negative command timeout leaves the driver's query timeout unset.
    if (commandTimeout_ > 0)
        odbc().SQLSetStmtAttrW(st, SQL_ATTR_QUERY_TIMEOUT,
                               reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(commandTimeout_)), 0);
    // Sized once before binding, so no buffer moves while the driver holds pointers into it; the
    // vector lives until run returns, after execution.
    std::vector<ParamBuffer> buffers(params ? params->size() : 0);
    for (size_t i = 0; i < buffers.size(); ++i) {
        if (!SQL_SUCCEEDED(bindParameter(st, SQLUSMALLINT(i + 1), (*params)[i], buffers[i]))) {
            failed(SQL_HANDLE_STMT, st);
            throwEntry(firstError);
        }
    }

    long total = 0;
    SQLRETURN rc = odbc().SQLExecDirectW(st, const_cast<SQLWCHAR*>(wide(sql)), SQL_NTS);
    // A batch answers with one result per statement; a failing statement is
    // one failed result and the others still come.
    for (;;) {
        if (rc == SQL_ERROR) {
            // A failure the driver cannot describe may have ended the batch.
            if (!failed(SQL_HANDLE_STMT, st)) break;
        } else if (SQL_SUCCEEDED(rc)) {
            // Informational messages go to errors_ without setting firstError, so they never cause
            // a throw.
            if (rc == SQL_SUCCESS_WITH_INFO) collect(errors_, SQL_HANDLE_STMT, st, sourceName(), true);
            SQLSMALLINT count = 0;
            odbc().SQLNumResultCols(st, &count);
            if (count > 0) {
                ResultSet rs;
                // A result that breaks mid-fetch is recorded as a failure, but the rows read so
                // far are still stored.
                if (!fetchAll(st, count, rs)) failed(SQL_HANDLE_STMT, st);
                // When a batch yields several row results, each one replaces the last, so the
                // final one is returned.
                if (result) {
                    if (forUpdate) analyzeForUpdate(rs, sql);
                    *result = std::move(rs);
                }
            } else {
                SQLLEN n = 0;
                // Row counts of statements without rows are summed, and -1 (unknown) or 0 add
                // nothing: two UPDATEs of 3 and 2 rows give 5.
                if (SQL_SUCCEEDED(odbc().SQLRowCount(st, &n)) && n > 0) total += long(n);
            }
        } else if (rc != SQL_NO_DATA) {
            // Any other return, such as a request for data at execution, stops reading further
            // results.
            break;
        }
        rc = odbc().SQLMoreResults(st);
        if (rc == SQL_NO_DATA) break;
    }
    // affected is set before any throw, so the caller sees the rows changed by the statements that
    // succeeded.
    if (affected) *affected = total;
    if (firstError >= 0) throwEntry(firstError);
}

// Runs a catalog function on its own statement handle and reads its whole result into rs. When
// allocation or the call fails, report chooses between throwing the diagnostics and quietly
// returning false.
bool OdbcBackend::catalog(const std::function<SQLRETURN(SQLHSTMT)>& call, bool report, ResultSet& rs) {
    StmtGuard guard;
    if (!SQL_SUCCEEDED(odbc().SQLAllocHandle(SQL_HANDLE_STMT, h_->dbc, &guard.stmt)) ||
        !SQL_SUCCEEDED(call(guard.stmt))) {
        if (report) {
            if (guard.stmt != SQL_NULL_HSTMT)
                throwDiagnostics(SQL_HANDLE_STMT, guard.stmt);
            else
                throwDiagnostics(SQL_HANDLE_DBC, h_->dbc);
        }
        return false;
    }
    SQLSMALLINT count = 0;
    odbc().SQLNumResultCols(guard.stmt, &count);
    return fetchAll(guard.stmt, count, rs);
}

// Fills rs.target when sql reads one table: the key starts as all values and switches to key
// columns only when every primary key column appears in the result. For a key (a, b) with b not
// selected, it stays AllValues.
void OdbcBackend::analyzeForUpdate(ResultSet& rs, const QString& sql) {
    const QStringList table = singleSourceTable(sql);
    if (table.isEmpty()) return;
    rs.target.table = table;
    rs.target.key = WriteTarget::Key::AllValues;
    const QStringList key = primaryKey(table);
    std::vector<int> indexes;
    for (const QString& k : key) {
        const int c = findColumn(rs, k);
        if (c < 0) return;
        indexes.push_back(c);
    }
    if (indexes.empty()) return;
    rs.target.key = WriteTarget::Key::Columns;
    rs.target.keyColumns = indexes;
}

// Primary key columns of the last part of table, with the part before it as schema. SQLPrimaryKeys
// takes plain names, not patterns, so no escaping is done. Any failure returns an empty list
// instead of throwing.
QStringList OdbcBackend::primaryKey(const QStringList& table) {
    const QString name = table.last();
    const QString schema = table.size() > 1 ? table.at(table.size() - 2) : QString();
    ResultSet rs;
    const bool complete = catalog(
        [&](SQLHSTMT st) {
            return odbc().SQLPrimaryKeysW(st, nullptr, 0, schemaArg(schema), schema.isEmpty() ? 0 : SQL_NTS,
                                          const_cast<SQLWCHAR*>(wide(name)), SQL_NTS);
        },
        false, rs);
    // A result with fewer than five columns cannot hold KEY_SEQ.
    if (!complete || rs.stride < 5) return {};
    // KEY_SEQ (column 5) orders the key's columns (column 4).
    std::vector<std::pair<int, QString>> columns;
    for (long r = 0; r < rs.rowCount(); ++r) {
        const size_t row = size_t(r) * size_t(rs.stride);
        columns.emplace_back(rs.values.at(row + 4).toInt(), rs.values.at(row + 3).toString());
    }
    // The pairs sort by KEY_SEQ first, giving the key's column order.
    std::sort(columns.begin(), columns.end());
    QStringList key;
    for (const auto& c : columns) key << c.second;
    return key;
}

// Ends the transaction and then turns autocommit back on whatever the outcome; returns false when
// the driver added any diagnostic.
bool OdbcBackend::endTransaction(bool commit) {
    const int before = errors_.count();
    if (!SQL_SUCCEEDED(odbc().SQLEndTran(SQL_HANDLE_DBC, h_->dbc, commit ? SQL_COMMIT : SQL_ROLLBACK)))
        collect(errors_, SQL_HANDLE_DBC, h_->dbc, sourceName(), false);
    odbc().SQLSetConnectAttrW(h_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                              0);
    return errors_.count() == before;
}

void OdbcBackend::beginTrans() {
    // Only the outermost begin turns autocommit off; nested begins just count.
    if (tranCount_ == 0 &&
        !SQL_SUCCEEDED(odbc().SQLSetConnectAttrW(h_->dbc, SQL_ATTR_AUTOCOMMIT,
                                                 reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
        throwDiagnostics(SQL_HANDLE_DBC, h_->dbc);
    ++tranCount_;
}

void OdbcBackend::commitTrans() {
    if (tranCount_ == 0) fail(noOpenTransaction(true, sourceName()));
    const int before = errors_.count();
    // Only the outermost commit reaches the server, and an inner one just lowers the count. When
    // the outer commit fails, the error is thrown before the count drops.
    if (tranCount_ == 1 && !endTransaction(true)) throwEntry(before);
    --tranCount_;
}

void OdbcBackend::rollbackTrans() {
    if (tranCount_ == 0) fail(noOpenTransaction(false, sourceName()));
    const int before = errors_.count();
    // A rollback ends every level at once, and the count is cleared before the call so it is zero
    // even when the rollback fails.
    tranCount_ = 0;
    if (!endTransaction(false)) throwEntry(before);
}

// Names of tables and views outside the sys and INFORMATION_SCHEMA schemas, without their schema;
// result columns 2 and 3 are TABLE_SCHEM and TABLE_NAME.
QStringList OdbcBackend::tables() {
    const QString types = QStringLiteral("TABLE,VIEW");
    ResultSet rs;
    catalog(
        [&](SQLHSTMT st) {
            return odbc().SQLTablesW(st, nullptr, 0, nullptr, 0, nullptr, 0,
                                     const_cast<SQLWCHAR*>(wide(types)), SQL_NTS);
        },
        true, rs);
    // A result without a name column yields no names.
    if (rs.stride < 3) return {};
    QStringList names;
    for (long r = 0; r < rs.rowCount(); ++r) {
        const size_t row = size_t(r) * size_t(rs.stride);
        const QString schema = rs.values.at(row + 1).toString();
        if (schema == QLatin1String("sys") || schema == QLatin1String("INFORMATION_SCHEMA")) continue;
        names << rs.values.at(row + 2).toString();
    }
    return names;
}

// Columns of a table named "schema.name" or "name", read with SQLColumns, whose columns 4, 5, 7, 9
// and 11 are COLUMN_NAME, DATA_TYPE, COLUMN_SIZE, DECIMAL_DIGITS and NULLABLE.
std::vector<ColumnInfo> OdbcBackend::columns(const QString& table) {
    const QStringList parts = nameParts(table);
    // Catalog functions take patterns: "_" in a name must match only itself.
    auto pattern = [&](QString s) {
        if (h_->searchEscape.isEmpty()) return s;
        s.replace(h_->searchEscape, h_->searchEscape + h_->searchEscape);
        s.replace(u'_', h_->searchEscape + u'_');
        s.replace(u'%', h_->searchEscape + u'%');
        return s;
    };
    const QString name = pattern(parts.last());
    const QString schema = parts.size() > 1 ? pattern(parts.at(parts.size() - 2)) : QString();
    ResultSet rs;
    catalog(
        [&](SQLHSTMT st) {
            return odbc().SQLColumnsW(st, nullptr, 0, schemaArg(schema), schema.isEmpty() ? 0 : SQL_NTS,
                                      const_cast<SQLWCHAR*>(wide(name)), SQL_NTS, nullptr, 0);
        },
        true, rs);
    std::vector<ColumnInfo> out;
    for (long r = 0; r < rs.rowCount(); ++r) {
        // Column numbers here are one-based, as in the ODBC result description.
        auto at = [&](int c) { return rs.values.at(size_t(r) * size_t(rs.stride) + size_t(c - 1)); };
        const OdbcType type =
            describeType(SQLSMALLINT(at(5).toInt()), SQLULEN(at(7).toLongLong()), SQLSMALLINT(at(9).toInt()));
        out.push_back({at(4).toString(), type.type, type.size, at(11).toInt() != SQL_NO_NULLS});
    }
    return out;
}

void OdbcBackend::setDefaultDatabase(const QString& name) {
    if (oracle_ || name.trimmed().isEmpty()) return; // an Oracle data source is not a catalog
    if (!SQL_SUCCEEDED(odbc().SQLSetConnectAttrW(h_->dbc, SQL_ATTR_CURRENT_CATALOG,
                                                 const_cast<SQLWCHAR*>(wide(name)), SQL_NTS)))
        throwDiagnostics(SQL_HANDLE_DBC, h_->dbc);
}

// An ADO level not listed falls back to read committed.
void OdbcBackend::setIsolationLevel(int adoLevel) {
    SQLULEN level = SQL_TXN_READ_COMMITTED;
    if (adoLevel == adXactReadUncommitted)
        level = SQL_TXN_READ_UNCOMMITTED;
    else if (adoLevel == adXactRepeatableRead)
        level = SQL_TXN_REPEATABLE_READ;
    else if (adoLevel == adXactSerializable)
        level = SQL_TXN_SERIALIZABLE;
    if (!SQL_SUCCEEDED(odbc().SQLSetConnectAttrW(h_->dbc, SQL_ATTR_TXN_ISOLATION,
                                                 reinterpret_cast<SQLPOINTER>(level), 0)))
        throwDiagnostics(SQL_HANDLE_DBC, h_->dbc);
}

// Doubles the quote inside the name: with quote_ ", a"b becomes "a""b".
QString OdbcBackend::quoteIdentifier(const QString& name) const {
    QString n = name;
    n.replace(quote_, quote_ + quote_);
    return quote_ + n + quote_;
}

} // namespace ado
