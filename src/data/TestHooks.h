#pragma once

// Test seam of the data-access layer: the file database cannot raise every
// provider error the program handles (a truncation warning, say), and no
// Oracle server is at hand. Tests replace the execution of statement texts;
// everything around it (filters, recovery, error handling) runs as it stands.

#include "platform/ado/Ado.h"

#include <functional>

namespace kv::testhooks {

// Replaces Connection::execute for every statement the data-access object
// executes (EjecutaConsultaSQL, EjecutaConsultaRSQL and the Oracle script
// runner). Empty: the connection itself.
using Execute =
    std::function<ado::RecordsetPtr(ado::Connection& cn, const QString& sql, long* recordsAffected)>;
void setExecute(Execute hook);

// Internal: the execution the data-access object uses.
ado::RecordsetPtr execute(ado::Connection& cn, const QString& sql, long* recordsAffected);

} // namespace kv::testhooks
