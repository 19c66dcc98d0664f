#pragma once

// The operator's input while the program works. From the moment a handler of the operator's starts until it
// returns, the program
// lets the event loop run now and then (at every read of the database, while the progress notice turns,
// while a box asks something), and what a person does meanwhile must not start anything inside the work
// under way: a second save inside the first, a window's close inside its own save, a box typed into
// after its checks read it, a dialog that keeps the work suspended under it. So while a handler runs:
// - input aimed at any window but those the handler itself opened (a message box, an input box, a dialog
//   it shows and waits on) is dropped at the window's platform window, before Qt hands it to a widget:
//   no click, key, shortcut, wheel, context menu, drag or touch reaches it, and a click moves no focus;
// - the close box of such a window closes nothing;
// - the windows marked takesInputWhileHeld (the progress notice, with its "Cancelar") take input as ever;
// - a handler run by a window the handler opened holds in turn everything but what it opens itself, which
//   stays the outer handler's once it returned (a list a dialog's click opened).
// Windows paint and timers run meanwhile. A handler of the operator's is whatever program code Qt runs,
// counted where it runs, whatever delivered it: every slot (ui::runHandler, which ui::connect runs each slot
// in: a click, the mnemonic's click that Qt gives from a timer, Space or Enter on a button, a shortcut, a
// menu, a queued call, a timer), every close event (the close box's, or the program's own close()), and every
// input the window system gives a window (the overrides it reaches). The application's notify delivers every
// event through OperatorInput. A button pressed from the keyboard is pressed from the key: where Qt answers
// a key by holding the button down and clicking it from a timer a moment later (its letter, a key of its
// own), a handler runs from the key's delivery until that click's handler returned, or until no click can
// come (the button went); what is done in that moment is dropped as in any handler.
// A notice that comes from outside while one runs (a program handed a file ends, a late reply) waits
// until none runs and no hold is taken (whenNoHandlerRuns).
//
// A hold (InputHold) is taken besides while a transaction is open on a connection, however it was begun
// and whatever started the work: input reaches no window but those marked takesInputWhileHeld, and a window
// the program opens meanwhile takes input too, so that it can never be left unanswerable, and is reported
// (reportWaitWhileHeld): nothing that waits for the operator may open inside a transaction.

#include <QPointer>
#include <QString>

#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace ui {

class InputHold {
public:
    InputHold();
    ~InputHold();
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;
};

// Whether some hold is taken now (a transaction is open).
bool inputHeld();

// The delivery of one event, as the application's notify makes it: the operator's input or the window
// system's close box, met where it reaches a platform window (or a shortcut), is judged there. Dropped
// when aimed at a window the running handler did not open; else a handler of the operator's runs until
// the delivery ends.
class OperatorInput {
public:
    OperatorInput(QObject* receiver, QEvent& event);
    ~OperatorInput();
    OperatorInput(const OperatorInput&) = delete;
    OperatorInput& operator=(const OperatorInput&) = delete;
    // The event is not to be delivered (it has been answered as taken, or the close refused).
    bool dropped() const { return dropped_; }

private:
    bool dropped_ = false;
    // The handler the delivery runs, if any.
    qulonglong handler_ = 0;
    // A button given its shortcut, or the timer of a button whose late click is awaited.
    QPointer<QObject> button_;
    bool timer_ = false;
};

// Whether a handler of the operator's is running now.
bool handlerRuns();

// A handler of the program's own runs while one lives (ui::runHandler takes one). A window shown before it
// started takes no input of the operator's until it returns, unless a handler it runs in opened that window.
class HandlerRun {
public:
    HandlerRun();
    ~HandlerRun();
    HandlerRun(const HandlerRun&) = delete;
    HandlerRun& operator=(const HandlerRun&) = delete;

private:
    qulonglong handler_;
};

// A notice that arrives from outside, whatever the program is doing then (a program handed a file ended
// saying it could not show it, a late reply): run from the event loop once no handler of the operator's runs
// and no hold is taken, so that it never opens inside a running save or its transaction. Notices keep their
// order.
void whenNoHandlerRuns(std::function<void()> notice);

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
