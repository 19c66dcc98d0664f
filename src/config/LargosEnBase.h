#pragma once

// How many characters the database's text columns take, read from the open database's schema, and the
// limit a control of a form keeps for the value it is saved into: the shortest of the columns that value
// reaches, recorded by the form's load so that the checks of a save need no read of their own. A box
// stops typing there; a longer text already in it (a stored value) is never cut, the save refuses it.

#include <QHash>
#include <QString>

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

// Records on the control the characters its value may hold (0: no limit known) and, on a text box,
// stops typing there (never below its own limit, never cutting the text it holds).
void LimitarControl(QWidget* control, int largo);
// Gives a text box back its own limit before a load sets its text, so that no stored value is cut.
void SoltarLimite(QWidget* control);
// The characters the control's value may hold, as recorded; 0 when none is known.
int LargoDeControl(const QWidget* control);

} // namespace kv
