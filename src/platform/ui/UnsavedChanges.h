#pragma once

// Whether the operator changed a window since it was loaded or saved, and the question asked before an
// action ends the program while a window holds such changes. A window that can hold work remembers the
// values of its boxes as loaded (or saved); whether it holds changes is what its boxes hold now compared
// with them.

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

// The window's values as loaded or saved: what its controls hold now (kept with the window itself).
void rememberLoaded(QWidget& window);
// The window holds nothing that could be lost (its load did not finish, or it was left).
void forgetLoaded(QWidget& window);
// True when the window remembered its values and one of its controls holds another value now.
bool hasUnsavedChanges(const QWidget& window);

// What the control holds now is stored already (a choice written as it is made): leaving its window
// without saving loses nothing of it, and it no longer counts as a change.
void rememberStored(const QWidget& control);

// The window leaves the screen to another that takes over for a while and comes back to it (the
// settings form behind the advanced editor): what it holds is not left, and counts for mayEndProgram
// until it is shown again. A window hidden otherwise (closed, or never filled) does not count.
void setAside(QWidget& window);

// Before an action of `ending` ends the program: true when no other window on screen or set aside
// holds unsaved changes, else when the operator answers Yes to leaveWithoutSaving(). The windows the
// action ends from say nothing here: ending as they do is what their operator asked for.
bool mayEndProgram(const QWidget* ending);

} // namespace ui
