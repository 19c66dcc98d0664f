#pragma once

// How many characters the database's text columns take, read from the open database's schema, and the
// limit a control of a form keeps for the value it is saved into: the shortest of the columns that value
// reaches, recorded by the form's load so that the checks of a save need no read of their own. A box
// stops typing and pasting there; a text the program puts into it (a stored value, a picker's choice, a
// lookup's code) is never cut, whatever its length: the save refuses it, naming the box.

#include <QHash>
#include <QString>

class QLineEdit;
class QWidget;

namespace kv {

// The sizes of the open database's text columns, each table's schema read once per object.
class LargosEnBase {
public:
    // The defined size of the column; 0 when it takes any length, holds no text, or the schema could not
    // be read (the database then keeps its own check).
    int De(const QString& tabla, const QString& columna);

private:
    QHash<QString, QHash<QString, int>> tablas_;
};

// The box's own limit (0: none): the operator types and pastes no further, while a text the program
// puts into the box stays whole, as a Windows box's limit does. The one way a form limits a box: its
// maxLength, which would cut every text set into it, stays at Qt's largest.
void LimitarTecleo(QLineEdit* caja, int largo);
// Records on the control the characters its value may hold (0: no limit known) and, on a text box,
// stops typing and pasting there too (never beyond its own limit).
void LimitarControl(QWidget* control, int largo);
// The characters the control's value may hold, as recorded; 0 when none is known.
int LargoDeControl(const QWidget* control);
// Where typing and pasting into the box stop: the shorter of its own limit and its column's; 0 when none.
int LimiteDeTecleo(const QLineEdit* caja);

} // namespace kv
