#pragma once

// Statement hooks made of a function, set on the shared data-access object's connection: a test records
// the statements the program sends, answers them as a server would (a warning, a refusal, a lost link
// the file database cannot raise at that point) or makes the connection count as SQL Server. The hook
// lives on kv::gDB()'s connection, so the fixture's reset (a new data-access object) ends it.

#include "platform/ado/Ado.h"

#include <QString>

#include <functional>

namespace testsupport {

// What the hook does with one statement. It passes a statement on to the file database with
// `return cn.execute(sql, filas);`, and reports a server's refusal as a backend does: the entry appended
// to cn.errors(), then an ado::Error thrown.
using Ejecucion = std::function<ado::RecordsetPtr(ado::Connection& cn, const QString& sql, long* filas)>;

// From here on every statement kv::gDB() executes goes to `ejecucion`; an empty function sends them to
// the connection again.
void interceptarSentencias(Ejecucion ejecucion);

// The same, and meanwhile the shared connection counts as SQL Server; an empty function ends both.
void simularSqlServer(Ejecucion ejecucion);

} // namespace testsupport
