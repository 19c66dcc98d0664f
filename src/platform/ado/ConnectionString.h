#pragma once

// Internal to platform/ado: reading the program's connection strings.

#include <QString>

namespace ado {

struct ConnectionTarget {
    enum class Kind { Sqlite, SqlServer, Oracle, RawOdbc };
    Kind kind = Kind::SqlServer;
    QString server;
    QString database; // SQLite: the file's path text; Oracle: the data source
    QString user;
    QString password;
    int timeout = -1; // "Connect Timeout" in seconds, -1 when absent
    QString odbc;     // the ODBC connection string (empty for SQLite)
};

ConnectionTarget parseConnectionString(const QString& connectionString);

} // namespace ado
