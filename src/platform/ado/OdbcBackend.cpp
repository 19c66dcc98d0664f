#include "platform/ado/OdbcBackend.h"

#include <QDateTime>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <climits>

namespace ado {

struct OdbcBackend::Handles {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
    QString searchEscape;  // escapes "_" and "%" in catalog function arguments
};

namespace {

const SQLWCHAR* wide(const QString& s) { return reinterpret_cast<const SQLWCHAR*>(s.utf16()); }

QString fromWide(const SQLWCHAR* p, qsizetype length) {
    return QString(reinterpret_cast<const QChar*>(p), length);
}

struct StmtGuard {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ~StmtGuard() {
        if (stmt != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    }
};

// Informational messages every SQL Server session produces; they say nothing
// about the statement.
bool isNoise(long nativeError) { return nativeError == 5701 || nativeError == 5703; }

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
    for (SQLSMALLINT rec = 1;; ++rec) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLSMALLINT length = 0;
        std::vector<SQLWCHAR> message(1024);
        SQLRETURN rc = SQLGetDiagRecW(type, handle, rec, state, &nativeError, message.data(),
                                      SQLSMALLINT(message.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= SQLSMALLINT(message.size())) {
            message.resize(size_t(length) + 1);
            rc = SQLGetDiagRecW(type, handle, rec, state, &nativeError, message.data(),
                                SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc)) break;
        if (informational && isNoise(nativeError)) continue;
        errors.append(diagnostic(fromWide(state, 5), nativeError, fromWide(message.data(), length), source));
        ++added;
    }
    return added;
}

enum class Kind { Int, BigInt, Bool, Double, Timestamp, Text, Binary };

struct OdbcColumn {
    Kind kind = Kind::Text;
};

constexpr long kLongSize = 2147483647;

// ADO's type and defined size for an ODBC column description.
ColumnInfo describeType(SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits, Kind& kind) {
    ColumnInfo info;
    kind = Kind::Text;
    switch (sqlType) {
    case SQL_BIT:
        info.type = adBoolean;
        info.definedSize = 2;
        kind = Kind::Bool;
        break;
    case SQL_TINYINT:
        info.type = adTinyInt;
        info.definedSize = 1;
        kind = Kind::Int;
        break;
    case SQL_SMALLINT:
        info.type = adSmallInt;
        info.definedSize = 2;
        kind = Kind::Int;
        break;
    case SQL_INTEGER:
        info.type = adInteger;
        info.definedSize = 4;
        kind = Kind::Int;
        break;
    case SQL_BIGINT:
        info.type = adBigInt;
        info.definedSize = 8;
        kind = Kind::BigInt;
        break;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        info.type = adDouble;
        info.definedSize = 8;
        kind = Kind::Double;
        break;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // SQL Server's money and smallmoney arrive as decimals of scale 4.
        info.type = digits == 4 && (size == 19 || size == 10) ? adCurrency : adNumeric;
        info.definedSize = info.type == adCurrency ? 8 : 19;
        kind = Kind::Double;
        break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP:
        info.type = adDBTimeStamp;
        info.definedSize = 16;
        kind = Kind::Timestamp;
        break;
    case SQL_CHAR:
    case SQL_WCHAR:
        info.type = adChar;
        info.definedSize = long(size);
        break;
    case SQL_VARCHAR:
    case SQL_WVARCHAR:
        if (size > 0 && size <= 8000) {
            info.type = adVarChar;
            info.definedSize = long(size);
        } else {
            info.type = adLongVarChar;
            info.definedSize = kLongSize;
        }
        break;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
        info.type = adLongVarChar;
        info.definedSize = kLongSize;
        break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        info.type = adLongVarBinary;
        info.definedSize = kLongSize;
        kind = Kind::Binary;
        break;
    default:
        info.type = adVarChar;
        info.definedSize = long(size);
        break;
    }
    return info;
}

QVariant readText(SQLHSTMT st, SQLUSMALLINT c, bool* failed) {
    QString text;
    SQLWCHAR buffer[2048];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(st, c, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) {
            *failed = true;
            break;
        }
        if (indicator == SQL_NULL_DATA) return {};
        const SQLLEN room = SQLLEN(sizeof buffer) - SQLLEN(sizeof(SQLWCHAR));
        const SQLLEN bytes = (indicator == SQL_NO_TOTAL || indicator > room) ? room : indicator;
        text.append(reinterpret_cast<const QChar*>(buffer), bytes / SQLLEN(sizeof(SQLWCHAR)));
        if (rc == SQL_SUCCESS) break;
    }
    return text;
}

QVariant readBinary(SQLHSTMT st, SQLUSMALLINT c, bool* failed) {
    QByteArray bytes;
    char buffer[8192];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(st, c, SQL_C_BINARY, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) {
            *failed = true;
            break;
        }
        if (indicator == SQL_NULL_DATA) return {};
        const SQLLEN n = (indicator == SQL_NO_TOTAL || indicator > SQLLEN(sizeof buffer))
                             ? SQLLEN(sizeof buffer)
                             : indicator;
        bytes.append(buffer, n);
        if (rc == SQL_SUCCESS) break;
    }
    return bytes;
}

template <typename T>
bool readFixed(SQLHSTMT st, SQLUSMALLINT c, SQLSMALLINT cType, T& out, bool& isNull, bool* failed) {
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLGetData(st, c, cType, &out, sizeof out, &indicator))) {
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
        return QVariant(QDateTime(QDate(v.year, v.month, v.day),
                                  QTime(v.hour, v.minute, v.second, int(v.fraction / 1000000))));
    }
    case Kind::Binary: return readBinary(st, c, failed);
    case Kind::Text: break;
    }
    return readText(st, c, failed);
}

// Fetches every row of the statement's current result.
bool fetchAll(SQLHSTMT st, SQLSMALLINT count, ResultSet& rs) {
    std::vector<Kind> kinds;
    for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        SQLDescribeColW(st, c, name, 256, &nameLength, &sqlType, &size, &digits, &nullable);
        Kind kind;
        ColumnInfo info = describeType(sqlType, size, digits, kind);
        info.name = fromWide(name, qMin<SQLSMALLINT>(nameLength, 255));
        info.nullable = nullable != SQL_NO_NULLS;
        SQLWCHAR base[256] = {};
        SQLSMALLINT baseBytes = 0;
        QString baseName;
        if (SQL_SUCCEEDED(
                SQLColAttributeW(st, c, SQL_DESC_BASE_COLUMN_NAME, base, sizeof base, &baseBytes, nullptr)))
            baseName = fromWide(base, qMin<qsizetype>(baseBytes / qsizetype(sizeof(SQLWCHAR)), 255));
        rs.baseNames.push_back(baseName.isEmpty() ? info.name : baseName);
        rs.columns.push_back(std::move(info));
        kinds.push_back(kind);
    }
    rs.stride = count;
    rs.hasRows = true;
    bool failed = false;
    SQLRETURN rc;
    while (!failed && SQL_SUCCEEDED(rc = SQLFetch(st))) {
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(count); ++c)
            rs.values.append(readValue(st, c, kinds[c - 1], &failed));
    }
    return !failed && rc == SQL_NO_DATA;
}

// One buffer per bound parameter; it must live until the statement ran.
struct ParamBuffer {
    SQLLEN indicator = 0;
    SQLBIGINT integer = 0;
    double real = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    QString text;
    QByteArray bytes;
};

SQLRETURN bindParameter(SQLHSTMT st, SQLUSMALLINT n, const QVariant& v, ParamBuffer& b) {
    if (v.isNull()) {
        b.indicator = SQL_NULL_DATA;
        return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0,
                                const_cast<ushort*>(b.text.utf16()), 0, &b.indicator);
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        b.bit = v.toBool() ? 1 : 0;
        return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0, &b.bit, 0, nullptr);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        b.integer = v.toLongLong();
        return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &b.integer, 0,
                                nullptr);
    case QMetaType::Double:
    case QMetaType::Float:
        b.real = v.toDouble();
        return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.real, 0, nullptr);
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt =
            v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        b.timestamp = {SQLSMALLINT(d.year()),           SQLUSMALLINT(d.month()),  SQLUSMALLINT(d.day()),
                       SQLUSMALLINT(t.hour()),          SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()),
                       SQLUINTEGER(t.msec()) * 1000000u};
        b.indicator = sizeof b.timestamp;
        return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3,
                                &b.timestamp, 0, &b.indicator);
    }
    case QMetaType::QByteArray:
        b.bytes = v.toByteArray();
        b.indicator = SQLLEN(b.bytes.size());
        return SQLBindParameter(
            st, n, SQL_PARAM_INPUT, SQL_C_BINARY, b.bytes.size() > 8000 ? SQL_LONGVARBINARY : SQL_VARBINARY,
            SQLULEN(qMax<qsizetype>(b.bytes.size(), 1)), 0, b.bytes.data(), b.indicator, &b.indicator);
    default:
        b.text = v.toString();
        b.indicator = SQLLEN(b.text.size()) * SQLLEN(sizeof(SQLWCHAR));
        return SQLBindParameter(st, n, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                b.text.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR,
                                SQLULEN(qMax<qsizetype>(b.text.size(), 1)), 0,
                                const_cast<ushort*>(b.text.utf16()), b.indicator, &b.indicator);
    }
}

QString infoText(SQLHDBC dbc, SQLUSMALLINT what) {
    SQLWCHAR buffer[32] = {};
    SQLSMALLINT bytes = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, what, buffer, sizeof buffer, &bytes))) return {};
    return fromWide(buffer, qMin<qsizetype>(bytes / qsizetype(sizeof(SQLWCHAR)), 31));
}

// "dbo.[X]" as {"dbo", "X"}.
QStringList nameParts(const QString& table) {
    QStringList parts = table.trimmed().split(u'.');
    for (QString& p : parts) {
        p = p.trimmed();
        if ((p.startsWith(u'[') && p.endsWith(u']')) || (p.startsWith(u'"') && p.endsWith(u'"')))
            p = p.mid(1, p.size() - 2);
    }
    return parts;
}

} // namespace

OdbcBackend::OdbcBackend(Errors& errors) : Backend(errors), h_(new Handles) {}

OdbcBackend::~OdbcBackend() {
    if (h_->connected) {
        if (tranCount_ > 0) SQLEndTran(SQL_HANDLE_DBC, h_->dbc, SQL_ROLLBACK);
        SQLDisconnect(h_->dbc);
    }
    if (h_->dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, h_->dbc);
    if (h_->env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, h_->env);
    delete h_;
}

QString OdbcBackend::sourceName() const { return QStringLiteral("KVCONFIG ODBC"); }

void OdbcBackend::open(const QString& odbcConnectionString, int loginTimeoutSeconds, bool oracle) {
    oracle_ = oracle;
    const int before = errors_.count();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h_->env)) ||
        !SQL_SUCCEEDED(
            SQLSetEnvAttr(h_->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) ||
        !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, h_->env, &h_->dbc)))
        fail({err::kProvider, QStringLiteral("The ODBC driver manager could not be initialised."),
              sourceName(), QStringLiteral("HY000"), 0});
    if (loginTimeoutSeconds >= 0)
        SQLSetConnectAttrW(h_->dbc, SQL_ATTR_LOGIN_TIMEOUT,
                           reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds)), 0);
    const SQLRETURN rc =
        SQLDriverConnectW(h_->dbc, nullptr, const_cast<SQLWCHAR*>(wide(odbcConnectionString)), SQL_NTS,
                          nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        if (collect(errors_, SQL_HANDLE_DBC, h_->dbc, sourceName(), false) == 0)
            errors_.append({err::kProvider, QStringLiteral("The connection could not be opened."),
                            sourceName(), QStringLiteral("08001"), 0});
        throwEntry(before);
    }
    h_->connected = true;
    const QString quote = infoText(h_->dbc, SQL_IDENTIFIER_QUOTE_CHAR).trimmed();
    if (!quote.isEmpty()) quote_ = quote;
    h_->searchEscape = infoText(h_->dbc, SQL_SEARCH_PATTERN_ESCAPE);
}

void OdbcBackend::executeBatch(const QString& sql, ResultSet* result, long* affected, bool forUpdate) {
    run(sql, nullptr, result, affected, forUpdate);
}

void OdbcBackend::executeStatement(const QString& sql, const std::vector<QVariant>& params, ResultSet* result,
                                   long* affected, bool translate) {
    Q_UNUSED(translate);  // servers get the program's text; the data layer translates for Oracle
    run(sql, &params, result, affected, false);
}

void OdbcBackend::run(const QString& sql, const std::vector<QVariant>* params, ResultSet* result,
                      long* affected, bool forUpdate) {
    int firstError = -1;
    auto failed = [&](SQLSMALLINT type, SQLHANDLE handle) {
        const int at = errors_.count();
        if (collect(errors_, type, handle, sourceName(), false) == 0)
            errors_.append({err::kProvider,
                            QStringLiteral("The driver reported a failure without a message."), sourceName(),
                            QStringLiteral("HY000"), 0});
        if (firstError < 0) firstError = at;
    };

    StmtGuard guard;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, h_->dbc, &guard.stmt))) {
        failed(SQL_HANDLE_DBC, h_->dbc);
        throwEntry(firstError);
    }
    const SQLHSTMT st = guard.stmt;
    if (commandTimeout_ > 0)
        SQLSetStmtAttrW(st, SQL_ATTR_QUERY_TIMEOUT,
                        reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(commandTimeout_)), 0);
    std::vector<ParamBuffer> buffers(params ? params->size() : 0);
    for (size_t i = 0; i < buffers.size(); ++i) {
        if (!SQL_SUCCEEDED(bindParameter(st, SQLUSMALLINT(i + 1), (*params)[i], buffers[i]))) {
            failed(SQL_HANDLE_STMT, st);
            throwEntry(firstError);
        }
    }

    long total = 0;
    SQLRETURN rc = SQLExecDirectW(st, const_cast<SQLWCHAR*>(wide(sql)), SQL_NTS);
    // A batch answers with one result per statement; a failing statement is
    // one failed result and the others still come.
    for (;;) {
        if (rc == SQL_ERROR) {
            const int at = errors_.count();
            if (collect(errors_, SQL_HANDLE_STMT, st, sourceName(), false) == 0) {
                failed(SQL_HANDLE_STMT, st);
                break;
            }
            if (firstError < 0) firstError = at;
        } else if (SQL_SUCCEEDED(rc)) {
            if (rc == SQL_SUCCESS_WITH_INFO) collect(errors_, SQL_HANDLE_STMT, st, sourceName(), true);
            SQLSMALLINT count = 0;
            SQLNumResultCols(st, &count);
            if (count > 0) {
                ResultSet rs;
                if (!fetchAll(st, count, rs)) failed(SQL_HANDLE_STMT, st);
                if (result) {
                    if (forUpdate) analyzeForUpdate(rs, sql);
                    *result = std::move(rs);
                }
            } else {
                SQLLEN n = 0;
                if (SQL_SUCCEEDED(SQLRowCount(st, &n)) && n > 0) total += long(n);
            }
        } else if (rc != SQL_NO_DATA) {
            break;
        }
        rc = SQLMoreResults(st);
        if (rc == SQL_NO_DATA) break;
    }
    if (affected) *affected = total;
    if (firstError >= 0) throwEntry(firstError);
}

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

QStringList OdbcBackend::primaryKey(const QStringList& table) {
    StmtGuard guard;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, h_->dbc, &guard.stmt))) return {};
    const QString name = table.last();
    const QString schema = table.size() > 1 ? table.at(table.size() - 2) : QString();
    if (!SQL_SUCCEEDED(SQLPrimaryKeysW(
            guard.stmt, nullptr, 0, schema.isEmpty() ? nullptr : const_cast<SQLWCHAR*>(wide(schema)),
            schema.isEmpty() ? 0 : SQL_NTS, const_cast<SQLWCHAR*>(wide(name)), SQL_NTS)))
        return {};
    ResultSet rs;
    SQLSMALLINT count = 0;
    SQLNumResultCols(guard.stmt, &count);
    if (count < 5 || !fetchAll(guard.stmt, count, rs)) return {};
    // KEY_SEQ (column 5) orders the key's columns (column 4).
    std::vector<std::pair<int, QString>> columns;
    for (long r = 0; r < rs.rowCount(); ++r) {
        const size_t row = size_t(r) * size_t(count);
        columns.emplace_back(rs.values.at(row + 4).toInt(), rs.values.at(row + 3).toString());
    }
    std::sort(columns.begin(), columns.end());
    QStringList key;
    for (const auto& c : columns) key << c.second;
    return key;
}

bool OdbcBackend::endTransaction(bool commit) {
    const int before = errors_.count();
    if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, h_->dbc, commit ? SQL_COMMIT : SQL_ROLLBACK)))
        collect(errors_, SQL_HANDLE_DBC, h_->dbc, sourceName(), false);
    SQLSetConnectAttrW(h_->dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    return errors_.count() == before;
}

void OdbcBackend::beginTrans() {
    if (tranCount_ == 0 &&
        !SQL_SUCCEEDED(SQLSetConnectAttrW(h_->dbc, SQL_ATTR_AUTOCOMMIT,
                                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
        const int before = errors_.count();
        collect(errors_, SQL_HANDLE_DBC, h_->dbc, sourceName(), false);
        if (errors_.count() > before) throwEntry(before);
    }
    ++tranCount_;
}

void OdbcBackend::commitTrans() {
    if (tranCount_ == 0)
        fail({err::kSyntax,
              QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."),
              sourceName(), QStringLiteral("25000"), 3902});
    const int before = errors_.count();
    if (tranCount_ == 1 && !endTransaction(true)) throwEntry(before);
    --tranCount_;
}

void OdbcBackend::rollbackTrans() {
    if (tranCount_ == 0)
        fail({err::kSyntax,
              QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."),
              sourceName(), QStringLiteral("25000"), 3903});
    const int before = errors_.count();
    tranCount_ = 0;
    if (!endTransaction(false)) throwEntry(before);
}

QStringList OdbcBackend::tables() {
    StmtGuard guard;
    const int before = errors_.count();
    const QString types = QStringLiteral("TABLE,VIEW");
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, h_->dbc, &guard.stmt)) ||
        !SQL_SUCCEEDED(SQLTablesW(guard.stmt, nullptr, 0, nullptr, 0, nullptr, 0,
                                  const_cast<SQLWCHAR*>(wide(types)), SQL_NTS))) {
        collect(errors_, guard.stmt ? SQL_HANDLE_STMT : SQL_HANDLE_DBC,
                guard.stmt ? SQLHANDLE(guard.stmt) : SQLHANDLE(h_->dbc), sourceName(), false);
        if (errors_.count() > before) throwEntry(before);
        return {};
    }
    ResultSet rs;
    SQLSMALLINT count = 0;
    SQLNumResultCols(guard.stmt, &count);
    if (count < 3) return {};
    fetchAll(guard.stmt, count, rs);
    QStringList names;
    for (long r = 0; r < rs.rowCount(); ++r) {
        const size_t row = size_t(r) * size_t(count);
        const QString schema = rs.values.at(row + 1).toString();
        if (schema == QLatin1String("sys") || schema == QLatin1String("INFORMATION_SCHEMA")) continue;
        names << rs.values.at(row + 2).toString();
    }
    return names;
}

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
    StmtGuard guard;
    const int before = errors_.count();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, h_->dbc, &guard.stmt)) ||
        !SQL_SUCCEEDED(SQLColumnsW(
            guard.stmt, nullptr, 0, schema.isEmpty() ? nullptr : const_cast<SQLWCHAR*>(wide(schema)),
            schema.isEmpty() ? 0 : SQL_NTS, const_cast<SQLWCHAR*>(wide(name)), SQL_NTS, nullptr, 0))) {
        collect(errors_, guard.stmt ? SQL_HANDLE_STMT : SQL_HANDLE_DBC,
                guard.stmt ? SQLHANDLE(guard.stmt) : SQLHANDLE(h_->dbc), sourceName(), false);
        if (errors_.count() > before) throwEntry(before);
        return {};
    }
    ResultSet rs;
    SQLSMALLINT count = 0;
    SQLNumResultCols(guard.stmt, &count);
    fetchAll(guard.stmt, count, rs);
    std::vector<ColumnInfo> out;
    for (long r = 0; r < rs.rowCount(); ++r) {
        auto at = [&](int c) { return rs.values.at(size_t(r) * size_t(count) + size_t(c - 1)); };
        Kind kind;
        ColumnInfo info = describeType(SQLSMALLINT(at(5).toInt()), SQLULEN(at(7).toLongLong()),
                                       SQLSMALLINT(at(9).toInt()), kind);
        info.name = at(4).toString();
        info.nullable = at(11).toInt() != SQL_NO_NULLS;
        out.push_back(std::move(info));
    }
    return out;
}

void OdbcBackend::setDefaultDatabase(const QString& name) {
    if (oracle_ || name.trimmed().isEmpty()) return;  // an Oracle data source is not a catalog
    const int before = errors_.count();
    if (!SQL_SUCCEEDED(SQLSetConnectAttrW(h_->dbc, SQL_ATTR_CURRENT_CATALOG,
                                          const_cast<SQLWCHAR*>(wide(name)), SQL_NTS))) {
        collect(errors_, SQL_HANDLE_DBC, h_->dbc, sourceName(), false);
        if (errors_.count() > before) throwEntry(before);
    }
}

QString OdbcBackend::quoteIdentifier(const QString& name) const {
    QString n = name;
    n.replace(quote_, quote_ + quote_);
    return quote_ + n + quote_;
}

} // namespace ado
