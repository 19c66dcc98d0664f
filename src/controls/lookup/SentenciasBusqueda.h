#pragma once

// The texts of the code lookup box's search: its three statements, the list rows it fills and the
// code formats it uses. Every typed value reaches the statements as a quoted literal.

#include <QString>
#include <QVariant>

namespace kv::busqueda {

struct PedidoBusqueda {
    QString tabla;
    QString campoDescripcion;
    QString campoCodigo;
    QString condicionExtra;
    QString buscar;  // as typed: its blanks become "%" here
    QString idLista; // a price list: the articles of that list, whatever the table
};

// The statement of one search: the price list's articles, the distinct models, or the table by its
// description and code.
QString sentenciaBusqueda(const PedidoBusqueda& pedido);

// A numeric code right-aligned in a field of the width (the code's own untrimmed length when the width
// is 0 or less; a longer code keeps its leftmost characters); any other code trimmed.
QString fmtLeerCodigo(const QString& codigo, int largo = 0);

// A field's value as text: empty for Null.
QString fieldVal(const QVariant& valor);

// A list row as shown: the description, 50 blanks and the code.
QString textoFila(const QString& descripcion, const QString& codigo);
// The description of a shown row: all but its last 50 characters, trimmed.
QString descripcionDeFila(const QString& fila);

// The table as the add question names it: without "v_ta_", "v_ma_", "ta_" and "ma_".
QString nombreParaAviso(const QString& tabla);

} // namespace kv::busqueda
