#pragma once

// Installing the sales and purchase statistics in the company database: the stock trigger, the half's
// four rebuilding procedures and its Agent job, from the half's five settings of the group "DATOS"
// (start time, Agent-start flag, multi-company flag, linked base, business unit; the purchase keys end
// in "Cpra"). The settings form's Accept runs an installer after saving, for each half whose settings
// changed.
//
// Nothing is sent unless the connection is SQL Server and every value that enters the scripts is
// valid; the texts are then sent one by one, each object removed and created again after the object it
// calls, the job last. The first statement the server rejects stops the installation. Each outcome but
// success is told in one message box.

#include "maintenance/ScriptsEstadisticas.h"

#include <QString>
#include <QStringList>

namespace kv {

enum class ResultadoEstadisticas {
    Instaladas,
    NoEsSqlServer,   // nothing sent: the connection is the file database or Oracle
    DatoInvalido,    // nothing sent: a setting cannot enter the scripts
    NoLeidas,        // nothing sent: the database refused to give a setting (the link up)
    FallaDelServidor // the server rejected a statement; the ones after it were not sent
};

ResultadoEstadisticas InstalarEstadisticasVentas();
ResultadoEstadisticas InstalarEstadisticasCompras();
ResultadoEstadisticas InstalarEstadisticas(MitadEstadisticas mitad);

// The statements of an installation with the given settings, in the order they are sent, placeholders
// filled; or, when a value cannot enter the scripts, the message that says which and nothing else.
struct EnvioEstadisticas {
    QStringList sentencias;
    QString rechazo;
};
EnvioEstadisticas SentenciasEstadisticas(MitadEstadisticas mitad, const QString& baseDeDatos);

} // namespace kv
