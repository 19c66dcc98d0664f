#pragma once

// Handing a document, folder or address to the program that shows it: the desktop's opener (xdg-open on
// Linux) or a browser the program chose. showWith is the only way the program does it, so every such
// hand-over is watched the same way: it returns at once, and the program handed the target is watched
// until it ends, however long that takes, so that a file nothing can show is said to be so (whenever the
// opener says it) instead of vanishing quietly. Nothing waits for it: the operator goes on meanwhile.
// What a message may show of the target comes from maskedTarget and whyNotShown.

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace station {

// Where a hand-over started: the file and line of the call, filled in on the caller's side as a default
// argument (the builtins take the place of the call whose default argument they are, as
// std::source_location does; that one is not used because the handler check's compiler cannot read it
// with this standard library).
struct Origin {
    const char* file = "";
    int line = 0;
    static constexpr Origin here(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return {file, line};
    }
};

// How handing something over went, as far as it is known.
struct Shown {
    QString program;      // the program it was handed to
    bool started = false; // the program could be started at all
    bool ended = true;    // the verdict is in: the program has ended, or never started
    bool opened = false;  // started, and (once ended) ended with code 0: nothing says it was not shown
    int code = 0;         // its exit code when it ended saying it could not; 0 otherwise
};

// What the program handed the target said by its end, when it did not show it. Called once, from the
// event loop, once that end has come and no handler of the operator's runs (ui::whenNoHandlerRuns); never
// called when the target was shown, nor for a program that could not start (showWith's result says that at
// once).
using NotShown = std::function<void(const Shown&)>;

// Starts `program` with `args` (never through a shell) and returns at once: started, or not (then the
// caller says so). A started program is watched until it ends: ended with code 0, it showed the target
// (or handed it on); otherwise `notShown` is told then. The desktop's opener ends at once when it has
// nothing to show the file with, or when it hands it on; on a busy machine it may say so seconds later;
// on a desktop without a session service it stays while the viewer it started is open. The watch ends
// with the program, which leaves the started program running. `origin` is where the hand-over started:
// a function that hands its caller's target over passes on its own origin.
Shown showWith(const QString& program, const QStringList& args, NotShown notShown = nullptr,
               Origin origin = Origin::here());

// A document, folder or address handed to the desktop's opener.
Shown openWithShell(const QString& target, NotShown notShown = nullptr, Origin origin = Origin::here());

// Whether the text is an address: a "scheme:" of two letters or more (one letter is a drive).
bool isAddress(const QString& text);

// The target as a message may show it: each address in it ("scheme://…", a command line's too) keeps
// everything but the password of its user part and the values of its query items that carry a
// credential (t, ticket, token, password, clave), which show as "****". A file's path is shown as it is.
QString maskedTarget(const QString& target);

// One Spanish sentence saying why the program could not show it: no opener on this workstation, no
// program for that kind of file or address, or the code the program ended with.
QString whyNotShown(const Shown& shown);

// Tests see every hand-over: what was handed to which program, from where, and how it went: once as it
// is handed over, and once more when the verdict of a program that was watched comes (shown.ended), so
// that a test waits for that condition (a verdict that is said is told once it has been said). With the
// launcher of Station.h set, that launcher answers for the program at once instead (true: started and shown;
// false: not started). {} restores.
struct HandOver {
    QString program;
    QStringList args;
    QString file; // origin
    int line = 0;
    Shown shown;
};
using HandOverWatch = std::function<void(const HandOver&)>;
void setHandOverWatch(HandOverWatch watch);

// How the end of a program handed something reaches the program: as a handler of the program's, and its
// notice once no handler of the operator's runs. Both are the handler mechanism of platform/ui, a folder
// after this one, which installs them (ui::watchHandOvers: the program's application object and the tests'
// main run it). Until they are, a started program is left running unwatched and no verdict comes.
struct EndWatch {
    // Calls `ended` with the program's exit code and whether it exited normally, when it ends: from the
    // event loop, as a handler of the program's.
    std::function<void(QProcess& process, std::function<void(int code, bool normalExit)> ended)> whenEnded;
    // Runs `notice` from the event loop once no handler of the operator's runs (and no hold is taken).
    std::function<void(std::function<void()> notice)> whenNoHandlerRuns;
};
void setEndWatch(EndWatch watch);

} // namespace station
