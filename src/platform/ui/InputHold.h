#pragma once

// The operator's input held while the program works with the database held. A transaction is open only
// while the program works, never while it waits for a person; while one is open the program still lets
// the event loop run now and then (the progress notice paints, its animation turns), and what a person
// does meanwhile must not start anything inside the work under way: a second save inside the first's
// transaction, a window's close inside a save, a dialog that would keep the database locked while it
// waits. So while any hold is taken:
// - mouse buttons, the wheel, keys, shortcuts, context menus, drags and touches reach no widget, and a
//   window's close box closes nothing; they are dropped, not kept for later, as a modal window drops
//   what is aimed at the windows behind it;
// - the windows marked takesInputWhileHeld (the progress notice, with its "Cancelar") take them as ever;
// - a window the program opens meanwhile takes input too, so that it can never be left unanswerable,
//   and is reported (reportWaitWhileHeld): nothing that waits for the operator should open there.
// The data layer takes a hold while a transaction is open on a connection; nothing else needs to.

#include <QString>

#include <functional>

class QWidget;

namespace ui {

class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;
};

// Whether some hold is taken now.
bool inputHeld();

// The window (and everything in it) takes the operator's input while it is held.
void takesInputWhileHeld(QWidget& window);

// Something that waits for the operator starts while input is held: `what` says what (a message's
// text, a dialog's title, a window's name). Passed to the reporter when one is set; the tests set one
// that fails the test, so that every wait the suite reaches is checked.
void reportWaitWhileHeld(const QString& what);
// nullptr (or an empty function) reports to no one. Returns the reporter it replaces.
std::function<void(const QString& what)> setWaitWhileHeldReporter(
    std::function<void(const QString& what)> reporter);

} // namespace ui
