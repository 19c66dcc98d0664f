#pragma once

// A grid's cell texts as the forms read and write them: a cell without an item reads as empty, and
// writing one gives it an item when it has none.

#include <QString>

class QTableWidget;

namespace kv {

// The text of the cell; empty when the cell has no item.
QString TextoCelda(const QTableWidget* grilla, int fila, int columna);

// Sets the text of the cell, keeping its item (and what the item carries) when it has one.
void PonerCelda(QTableWidget* grilla, int fila, int columna, const QString& texto);

} // namespace kv
