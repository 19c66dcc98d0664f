#pragma once

// A grid's cell texts as the forms read and write them: a cell without an item reads as empty, and
// writing one gives it an item when it has none. Also how many characters a column's cells may hold: the
// size of the database column they are saved into, as the loader that filled them read it.

#include <QString>

class QTableWidget;

namespace ado {
class Recordset;
}

namespace kv {

// The text of the cell; empty when the cell has no item.
QString TextoCelda(const QTableWidget* grilla, int fila, int columna);

// Sets the text of the cell, keeping its item (and what the item carries) when it has one.
void PonerCelda(QTableWidget* grilla, int fila, int columna, const QString& texto);

// Keeps on the grid the defined size of the recordset's field `campo`, the database column the grid's
// column is saved into (a recordset that is not open, or a field of unlimited size, leaves what was kept).
void RecordarLargoColumna(QTableWidget* grilla, int columna, const ado::Recordset* rs, const QString& campo);
// Keeps on the grid the characters its column's cells may hold, known otherwise (0 forgets the limit).
void FijarLargoColumna(QTableWidget* grilla, int columna, int largo);
// The characters a cell of the column may hold; 0 when no limit is known.
int LargoColumna(const QTableWidget* grilla, int columna);

} // namespace kv
