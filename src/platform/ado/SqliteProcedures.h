#pragma once

// The few stored procedures of the suite's database that the program calls (the calendar builder
// qz_CreaCalendario and the settings reader sp1_getCfg), written out as SQLite statements so those paths
// work on the file database. Internal to platform/ado.

#include "platform/ado/SqliteDialect.h"

#include <vector>

namespace ado::sqlite_dialect {

// Replaces each translated call of one of those procedures by its SQLite text; other steps stay.
void replaceSuiteProcedures(std::vector<Step>& steps);

} // namespace ado::sqlite_dialect
