#pragma once

// Internal to platform/ado: the ODBC driver manager (unixODBC; odbc32 on Windows), loaded when the first
// server connection opens rather than with the program. A file database never needs it, and a workstation
// without it still opens one; a server connection then fails with a description that says what is missing.

#include <QString>

#include <sql.h>
#include <sqlext.h>

namespace ado {

// Every driver-manager function the ODBC backend calls, each typed as the ODBC headers declare it.
#define KV_ODBC_FUNCTIONS(X) \
    X(SQLAllocHandle)        \
    X(SQLBindParameter)      \
    X(SQLColAttributeW)      \
    X(SQLColumnsW)           \
    X(SQLDescribeColW)       \
    X(SQLDisconnect)         \
    X(SQLDriverConnectW)     \
    X(SQLEndTran)            \
    X(SQLExecDirectW)        \
    X(SQLFetch)              \
    X(SQLFreeHandle)         \
    X(SQLGetData)            \
    X(SQLGetDiagRecW)        \
    X(SQLGetInfoW)           \
    X(SQLMoreResults)        \
    X(SQLNumResultCols)      \
    X(SQLPrimaryKeysW)       \
    X(SQLRowCount)           \
    X(SQLSetConnectAttrW)    \
    X(SQLSetEnvAttr)         \
    X(SQLSetStmtAttrW)       \
    X(SQLTablesW)

struct OdbcApi {
#define KV_ODBC_POINTER(name) decltype(&::name) name = nullptr;
    KV_ODBC_FUNCTIONS(KV_ODBC_POINTER)
#undef KV_ODBC_POINTER
};

// Loads the library named as QLibrary takes it (a base name and its major version, -1 for none) and
// fills every function of api: false, with the reason in *error, when the library cannot be loaded or
// lacks one of them (a library that is not the driver manager must not be called half-resolved).
bool loadOdbcApi(const QString& library, int version, OdbcApi& api, QString* error);

// The system's driver manager, loaded at the first call and kept for the life of the process; null,
// with the operator's description of what is missing in *error, when it cannot be loaded.
const OdbcApi* odbcApi(QString* error);

} // namespace ado
