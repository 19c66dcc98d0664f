#pragma once

// Whether the operator changed a window since it was loaded or saved, and the question asked before
// such a window is left without saving. A window keeps the values of its boxes as loaded (or saved)
// and, when it is closed, compares them with what the boxes hold now.

#include <QHash>
#include <QVariant>

class QWidget;

namespace ui {

// What every editable control of the window holds (text boxes, check and option buttons, lists, text
// areas, spin boxes and the cells of tables), by control. Controls of the windows opened inside it are
// not the window's own and are left out.
using EditedValues = QHash<const QWidget*, QVariant>;
EditedValues editedValues(const QWidget& window);

// "Desea salir sin grabar?", a Yes/No question titled "Atencion": true when the operator answers Yes.
bool leaveWithoutSaving();

// True when a control that was there when loaded holds another value now. Controls made later are
// filled by the program, not typed into since the load, and do not count.
bool changedSince(const QWidget& window, const EditedValues& loaded);

// True when the window may go: nothing was changed since loaded (an empty picture: the window never
// loaded), or the operator chose to leave without saving.
bool mayLeave(const QWidget& window, const EditedValues& loaded);

} // namespace ui
