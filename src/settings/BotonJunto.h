#pragma once

// Buttons that the settings form places beside one of its boxes (a picker's "..", the card's
// "&Imprimir") or at the end of a box's page, where the box's own row has no room for a long caption.

#include <QString>

class QPushButton;
class QWidget;

namespace settings {

// A new button right after the box, in the row that holds the box and its caption; `ancho` fixes its
// width when above 0.
QPushButton* botonJuntoA(QWidget* caja, const QString& nombre, const QString& texto, int ancho = 0);

// A new button under the box, in the box's part of its row: for a box whose caption is long enough to
// need all the room the row leaves it.
QPushButton* botonDebajoDe(QWidget* caja, const QString& nombre, const QString& texto);

// A new button in a cell of its own at the end of the frame or page that holds the box.
QPushButton* botonAlFinal(QWidget* caja, const QString& nombre, const QString& texto);

} // namespace settings
