#pragma once

// Sending the server-only texts of the statistics and the scheduled jobs. T-SQL procedures, triggers
// and SQL Server Agent jobs exist only on SQL Server, so these texts go out only when the shared
// connection reaches one; each text is sent on its own through the data-access object, and the errors
// the server reported for it are read (and cleared) right after, so that a failure is never taken for
// a success.

#include "platform/ado/Ado.h"

#include <QString>

#include <optional>

namespace kv {

// True when the shared connection is open on SQL Server: neither the file database nor Oracle (a
// statement hook of the connection may stand in for the server: platform/ado/StatementHook.h).
bool ConexionEsSqlServer();

// What the server said about a text it rejected: the first error of the connection's list.
struct FallaServidor {
    long numero = 0; // native error number
    QString descripcion;
};

// Sends the text on the shared connection, with no recordset and the affected rows discarded. The
// first error the connection reported for it, or nothing when it went through. The connection's
// error list is empty afterwards.
std::optional<FallaServidor> EnviarAlServidor(const QString& sql);

} // namespace kv
