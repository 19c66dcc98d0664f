#pragma once

// Internal to platform/ado: the file database's failures as the program reads them. SQLite's codes come
// under SQL Server's numbers wherever the meaning is the same, so that the program's recovery logic runs
// unchanged on either back-end; so do the failures the test seam injects and the statements that exist
// only on the server.

#include "platform/ado/Ado.h"
#include "platform/ado/InjectedFault.h"

#include <QString>

#include <optional>

namespace ado {

// The source that the file database's error entries name.
QString sqliteSource();

// The link to the file is gone (the file vanished, or the seam says so).
ErrorItem lostConnection();

// SQLite's failure (its extended code and message). Anything without a counterpart on the server is
// reported as native::kSqliteBase + the extended code.
ErrorItem mapError(int extended, const QString& message);

// The failure the seam injects, as SQLite itself would report it.
ErrorItem injectedFault(InjectedFault fault);

// The refusal of a T-SQL procedure, trigger or function, or of a call to one of the server's own
// procedures; none for any other statement.
std::optional<ErrorItem> serverOnly(const QString& tsql);

} // namespace ado
