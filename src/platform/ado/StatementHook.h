#pragma once

// The seam through which a test stands in for the database server of one connection. The file database
// cannot raise every provider error the program handles (a truncation warning, a lost link at a chosen
// statement), no SQL Server or Oracle is at hand, and server-only texts must be read as they were sent:
// a hook set on a Connection (Connection::setStatementHook) receives every batch its execute is given,
// the data-access object's statements and the Oracle script runner's pieces among them, and decides
// what happens to it. It may also make the connection count as SQL Server (Connection::isSqlServer).
//
// Recordsets, commands, transactions and schema queries still go to the connection's own backend, and
// so does every question about it other than isSqlServer: a hook that stands in for SQL Server leaves
// the file database's dialect and rules in place for what it passes on. A connection without a hook
// (the program's case) pays one pointer test per execute.

#include "platform/ado/Ado.h"

namespace ado {

class StatementHook {
public:
    virtual ~StatementHook() = default;

    // Runs in place of the backend. A call of connection.execute made from here goes to the backend
    // itself, so a hook passes a batch on with `return connection.execute(sql, recordsAffected);`. A
    // failure is reported the way a backend reports one: its entries appended to connection.errors(),
    // then an ado::Error thrown. Unlike the backend, nothing empties the Errors list first: a hook that
    // answers in place of a server clears it itself when it means to.
    virtual RecordsetPtr execute(Connection& connection, const QString& sql, long* recordsAffected) = 0;

    // True: the connection counts as open on SQL Server while the hook is set, whatever its backend.
    virtual bool standsInForSqlServer() const { return false; }
};

} // namespace ado
