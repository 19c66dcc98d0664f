#pragma once

// The interaction service: every message box, input box, file/folder/colour
// picker, wait and program end goes through interaction(), so that tests can
// install a scripted stand-in (see ScriptedInteraction.h) and drive the
// program without a person at the screen.

#include <QColor>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace ui {

// Classic message-box flags (buttons | icon | default button), as the program passes them.
enum MsgFlags : int {
    kOkOnly = 0,
    kOkCancel = 1,
    kAbortRetryIgnore = 2,
    kYesNoCancel = 3,
    kYesNo = 4,
    kRetryCancel = 5,
    kCritical = 16,
    kQuestion = 32,
    kExclamation = 48,
    kInformation = 64,
    kDefaultButton2 = 256,
    kDefaultButton3 = 512,
};

// Masks to take the parts apart.
constexpr int kButtonsMask = 0x0F;
constexpr int kIconMask = 0xF0;
constexpr int kDefaultMask = 0xF00;

// Thrown by endProgram, real or scripted. Deliberately not derived from core::AppError (nor
// std::exception), so no error trap swallows it on its way out of the program's own frames; the handler
// that Qt called stops it there (runHandler below).
struct ProgramEnded {
    int code;
};

// What Qt calls into the program (a click's or a shortcut's slot, a close event) runs through
// runHandler: a program end inside it leaves the procedure as ProgramEnded and stops here, so the
// exception never unwinds through Qt's own frames (Qt does not support that, and what they hold leaks).
// The end stays asked: the handler returns and the event loops then end with the code. Returns false
// when the program ended inside.
template <typename Body>
bool runHandler(Body&& body) {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const ProgramEnded&) {
        return false;
    }
}

// The slot of a connection that runs its body through runHandler (the signal's arguments are not passed):
//   connect(boton, &QPushButton::clicked, this, ui::handler([this] { CmdAceptar_Click(); }));
template <typename Body>
auto handler(Body body) {
    return [body = std::move(body)](auto&&...) { runHandler(body); };
}

// One message box as it was shown, with the answer it gave.
struct MessageShown {
    QString text;
    QString title;
    int flags;
    int answer;
};

class Interaction {
public:
    virtual ~Interaction() = default;

    // Returns the classic answer code (core::Answer: 1 OK .. 7 No).
    virtual int messageBox(const QString& text, int flags = kOkOnly, const QString& title = {}) = 0;
    // Returns std::nullopt when cancelled. masked: password echo.
    virtual std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                            const QString& defaultValue = {}, bool masked = false) = 0;
    // filter in the classic form "Description|*.ext|Description2|*.ext2".
    virtual std::optional<QString> openFileName(const QString& title, const QString& filter,
                                                const QString& initialPath = {}) = 0;
    virtual std::optional<QString> saveFileName(const QString& title, const QString& filter,
                                                const QString& initialPath = {}) = 0;
    virtual std::optional<QString> folder(const QString& title, const QString& initialPath = {}) = 0;
    virtual std::optional<QColor> colour(const QColor& initial) = 0;
    virtual void processEvents() = 0;
    // Lets the event loop run while waiting.
    virtual void sleep(int milliseconds) = 0;
    // The program ends here: never returns. It asks the application to leave its event loops with the
    // code and throws ProgramEnded{code}, which leaves the procedure up to the handler Qt called (see
    // runHandler).
    [[noreturn]] virtual void endProgram(int code = 0) = 0;
};

// The current one (the Qt one by default).
Interaction& interaction();
// Tests install a scripted one; nullptr restores the Qt one. Does not take ownership.
void setInteraction(Interaction* i);

// A step that a later folder installs (a hook) and the window cannot do without: true when it is
// installed; otherwise the operator reads "<what> no está disponible en esta ventana." and false, so
// that a window built without it refuses aloud instead of doing nothing.
bool hookInstalled(bool installed, const QString& what);

// The program's default message-box title (the executable name "KVCONFIG" unless set).
QString defaultTitle();
void setDefaultTitle(const QString& title);

// The answers a message box with these flags offers, in button order
// (e.g. kYesNoCancel -> {6, 7, 2}).
QList<int> answersFor(int flags);
// The answer of the default button: the first button unless kDefaultButton2/3
// names another one that exists.
int defaultAnswer(int flags);

// Converts the classic filter "Texto|*.txt|Todos|*.*" to Qt's
// "Texto (*.txt);;Todos (*.*)". A text without '|' is returned unchanged.
QString qtFilter(const QString& classicFilter);

} // namespace ui
