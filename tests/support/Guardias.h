#pragma once

// What the shared test main keeps from every test, whatever it tests: no program of the workstation's is
// started (a viewer, a browser, the desktop's opener), and no box waits for a person that no test answers.
//
// Programs: the desktop's hand-over is answered by the tests' launcher (a document handed over is taken as
// shown, and nothing starts), set again at every test's start and by the program fixture's reset. A test
// that checks the real hand-over sets the launcher to {} itself and puts a stand-in of its own on the PATH.
// Every program the program's code then starts, by any of the workstation's ways, must be one the test made:
// a file in a folder under the temporary folder (a stand-in script, or a link the test put there to a tool
// it chose); any other start is refused and fails the test, naming the program and its arguments. An
// address or file handed to Qt's own opener (QDesktopServices) fails the test too.
//
// Boxes: a modal window that waits for a person in an event loop of its own (a message box, a question, a
// dialog run with exec) is answered by the test's Contestador alive at that moment; with none alive it
// fails the test at once, naming the window's title and text, and is closed (by its escape button, or
// rejected), so that the test goes on to its end instead of hanging to its time limit.

#include <QString>
#include <QWidget>

#include <functional>

namespace testsupport {

// Installs both guards; the shared test main calls it once, after the application is made.
void instalarGuardias();

// The launcher every test starts with: takes every hand-over as shown, starts nothing.
bool lanzadorDeLasPruebas(const QString& programa, const QStringList& argumentos);

// Whether the program (a name looked up on the PATH, or a path) is one a test made: its file lies in a
// folder under the temporary folder. A name the PATH does not find, or a path to nothing, starts nothing
// and passes.
bool programaDeLasPruebas(const QString& programa);

// The window as a failure names it: its class and name, its title and the text it shows.
QString describirVentana(const QWidget& ventana);

// Closes a box that waits: a message box by its escape button, or the button that leaves it (never
// "Reintentar", which would only ask again); a dialog by rejecting it; another window by closing it.
void cerrarCaja(QWidget& caja);

using Respuesta = std::function<void(QWidget& caja)>;

// The answer to the next box that waits for a person in this test: handed the box inside the box's own
// event loop, once it runs (it is then the active modal window). Answers given so wait in order, each for
// one box, ahead of any Contestador; those no box took are dropped when the next test starts. A box the
// answer leaves open (with no button of it pressed, to answer from Qt's timer a moment later) fails the
// test and is closed, so an answer that stops at a failed check never leaves the box waiting.
void contestarLaProxima(Respuesta contestar);

// A test's answer to the boxes that wait for a person while it lives (the latest made of those alive
// answers). Each box is handed to `contestar` as above. Without `contestar`, the test answers them by its
// own means (a timer of its own that looks for them), and the guard leaves them to it.
class Contestador {
public:
    explicit Contestador(Respuesta contestar = {});
    ~Contestador();
    Contestador(const Contestador&) = delete;
    Contestador& operator=(const Contestador&) = delete;

private:
    friend class GuardiaDeCajas;
    Respuesta contestar_;
};

} // namespace testsupport
