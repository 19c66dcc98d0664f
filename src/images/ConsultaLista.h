#pragma once

// The pick list over a statement: the rows shown in a table, the operator picks one and the value of
// its key column comes back (an empty text when nothing was picked). Tests replace the list with an
// answer of their own.

#include <QString>
#include <functional>

namespace images {

QString MostrarConsulta(const QString& sentencia, const QString& campoClave);

// Replaces the list: given the statement and the key column, returns the chosen value. {} restores it.
using Consulta = std::function<QString(const QString& sentencia, const QString& campoClave)>;
void setConsulta(Consulta consulta);

} // namespace images
