#pragma once

// Internal to platform/ado: what the file database's opening checks, and how each refusal reads to the
// operator.

#include "platform/ado/Ado.h"

#include <QString>

#include <optional>

namespace ado {

// What stands at the path, before SQLite is asked to open it: a missing file must not be created, and
// a file or folder the program may not write to would only fail at the first save.
std::optional<ErrorItem> refusalBeforeOpening(const QString& path);

// SQLite's refusal (rc, with its reason) of the file at path, as the operator reads it.
ErrorItem refusalOfSqlite(const QString& path, int rc, const QString& reason);

} // namespace ado
