#pragma once

// Handing a document, folder or address to the program that shows it: the desktop's opener (xdg-open on
// Linux) or a browser the program chose. showWith is the only way the program does it, so every such
// hand-over is watched the same way: it waits a few seconds for the program's verdict, so that a file
// nothing can show is said to be so instead of vanishing quietly; what a message may show of the target
// comes from maskedTarget and whyNotShown.

#include <QString>
#include <QStringList>

#include <functional>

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

// How handing something over went.
struct Shown {
    QString program;      // the program it was handed to
    bool opened = false;  // shown, or the program that shows it was still at it when the wait ended
    bool started = false; // the program could be started at all
    int code = 0;         // its exit code when it ended saying it could not; 0 otherwise
};

// How long the program that shows something is given to say that it could not. The desktop's opener
// ends at once when it has nothing to show the file with, or when it hands it on; on a desktop without
// a session service it stays while the viewer it started is open.
constexpr int kShowVerdictMs = 3000;

// Starts `program` with `args` (never through a shell) and waits up to kShowVerdictMs for it: opened
// when it ends with code 0 or is still running then (it is showing the target; it goes on after the
// program ends). Meanwhile the windows are painted, but no click or key is taken. `origin` is where the
// hand-over started: a function that hands its caller's target over passes on its own origin.
Shown showWith(const QString& program, const QStringList& args, Origin origin = Origin::here());

// A document, folder or address handed to the desktop's opener.
Shown openWithShell(const QString& target, Origin origin = Origin::here());

// Whether the text is an address: a "scheme:" of two letters or more (one letter is a drive).
bool isAddress(const QString& text);

// The target as a message may show it: each address in it ("scheme://…", a command line's too) keeps
// everything but the password of its user part and the values of its query items that carry a
// credential (t, ticket, token, password, clave), which show as "****". A file's path is shown as it is.
QString maskedTarget(const QString& target);

// One Spanish sentence saying why the program could not show it: no opener on this workstation, no
// program for that kind of file or address, or the code the program ended with.
QString whyNotShown(const Shown& shown);

// Tests see every hand-over: what was handed to which program, from where, and how it went. With the
// launcher of Station.h set, that launcher answers for the program instead (true: shown). {} restores.
struct HandOver {
    QString program;
    QStringList args;
    QString file; // origin
    int line = 0;
    Shown shown;
};
using HandOverWatch = std::function<void(const HandOver&)>;
void setHandOverWatch(HandOverWatch watch);

} // namespace station
