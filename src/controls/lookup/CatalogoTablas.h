#pragma once

// The code lookup box's table catalogue: for a table name given by the host, the description and
// code columns the search reads, the table (or derived table) it searches, the extra condition and
// whether the box answers for that table at all. It runs no query and keeps nothing, so the whole
// catalogue is one function of its arguments; the salesman filter, which needs the user's row, is
// only asked for here and added by the box.

#include <QString>

namespace kv::busqueda {

struct EstadoCatalogo {
    bool deshabilitarArticulos = false; // DeshabilitaBusquedaCodigoArt is "SI"
    QString cuenta;                     // restricts the customer phones to this account's vouchers
};

struct ResultadoCatalogo {
    bool respuesta = false; // the box answers for this table
    QString campoDescripcion;
    QString campoCodigo;
    QString tabla;               // what stands in the search's FROM clause
    QString tb;                  // the name handed back to the caller
    QString condicionExtra;      // appended after the search's own condition
    bool calendario = false;     // FECHA: the box works as a date box
    bool filtroVendedor = false; // customers and suppliers: add the operator's salesman filter
    bool cortado = false;        // refused before the table conditions (articles switched off)
};

// Looks the name up (untrimmed; case ignored). A table the catalogue gives no columns, or whose final
// name is not a plain table name, is refused.
ResultadoCatalogo describirTabla(const QString& tb, const EstadoCatalogo& estado);

// The condition that restricts customers and suppliers to the operator's salesman.
QString filtroVendedor(const QString& idVendedor);

// The derived table of customer phones and the phones recorded on the account's vouchers.
QString tablaTelefonos(const QString& cuenta);

} // namespace kv::busqueda
