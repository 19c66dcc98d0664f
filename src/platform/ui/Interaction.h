#pragma once

// The interaction service: every message box, input box, file/folder/colour
// picker, wait and program end goes through interaction(), so that tests can
// install a scripted stand-in (see ScriptedInteraction.h) and drive the
// program without a person at the screen.

#include "platform/ui/InputHold.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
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

// What Qt calls into the program (a click's or a shortcut's slot, a timer, a close event) runs through
// runHandler: a program end inside it leaves the procedure as ProgramEnded and stops here, so the
// exception never unwinds through Qt's own frames (Qt does not support that, and what they hold leaks).
// The end stays asked: the handler returns and the event loops then end with the code. Returns false
// when the program ended inside. It is a handler of the operator's from its start until it returns, whatever
// delivered it (InputHold.h).
template <typename Body>
bool runHandler(Body&& body) {
    const HandlerRun running;
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const ProgramEnded&) {
        return false;
    }
}

// An override of Qt's (an event, eventFilter, reject, a model's data, a validator's validate…) that reaches
// the program's own code is Qt calling the program too: its body is a function-try-block that stops the end
// the same way, and no handler throws (one that returns a value returns one from the handler as well):
//   void Formulario::closeEvent(QCloseEvent* event) try {
//       ...
//   } catch (const ui::ProgramEnded&) {}

namespace detail {

// Whether the slot can be called with the first N of the signal's arguments.
template <typename Slot, typename Args, std::size_t N>
constexpr bool takesFirst() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::is_invocable_v<Slot&, std::tuple_element_t<I, Args>...>;
    }
    (std::make_index_sequence<N>{});
}

// The most of the signal's arguments the slot takes, as Qt gives a slot that takes fewer.
template <typename Slot, typename Args, std::size_t N = std::tuple_size_v<Args>>
constexpr std::size_t argumentsTaken() {
    if constexpr (takesFirst<Slot, Args, N>())
        return N;
    else if constexpr (N == 0)
        static_assert(N != 0, "the slot takes none of the signal's arguments");
    else
        return argumentsTaken<Slot, Args, N - 1>();
}

// The arguments a signal hands, the private tag of Qt's private signals among them.
template <typename Signal>
struct SignalArguments;
template <typename Result, typename Class, typename... Args>
struct SignalArguments<Result (Class::*)(Args...)> {
    using type = std::tuple<Args...>;
};
template <typename Result, typename Class, typename... Args>
struct SignalArguments<Result (Class::*)(Args...) const> {
    using type = std::tuple<Args...>;
};

// The slot behind runHandler. It takes exactly the signal's first arguments that the slot takes, typed as
// the signal hands them, so that Qt hands it those alone: never the private tag, which a queued connection
// hands as no object at all.
template <typename Signal, typename Slot, typename Args = typename SignalArguments<Signal>::type,
          std::size_t... I>
auto guardedTaking(Slot slot, std::index_sequence<I...>) {
    return [slot = std::move(slot)](std::tuple_element_t<I, Args>... arguments) mutable {
        runHandler([&] { std::invoke(slot, std::forward<std::tuple_element_t<I, Args>>(arguments)...); });
    };
}

template <typename Signal, typename Slot>
auto guarded(Slot slot) {
    using Args = typename SignalArguments<Signal>::type;
    return guardedTaking<Signal>(std::move(slot), std::make_index_sequence<argumentsTaken<Slot, Args>()>{});
}

} // namespace detail

// The program's one way to connect a signal: QObject::connect with the slot run through runHandler, so
// whatever a click, a shortcut, a timer or a change starts, the end of the program stops at the slot
// (scripts/check-handlers refuses any other). The slot is a function object or a member function of
// `receiver`, and takes the first arguments of the signal, as many as it wants, as with Qt.
//   ui::connect(boton, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
//   ui::connect(pestanas, &QTabWidget::currentChanged, this, &Formulario::SSTab1_Click);
template <typename Sender, typename Signal, typename Receiver, typename Slot>
QMetaObject::Connection connect(const Sender* sender, Signal signal, Receiver* receiver, Slot slot,
                                Qt::ConnectionType type = Qt::AutoConnection) {
    static_assert(std::is_base_of_v<QObject, std::remove_const_t<Receiver>>, "the receiver is a QObject");
    if constexpr (std::is_member_function_pointer_v<Slot>) {
        auto call = [receiver, slot](auto&&... arguments)
            -> decltype(std::invoke(slot, receiver, std::forward<decltype(arguments)>(arguments)...)) {
            return std::invoke(slot, receiver, std::forward<decltype(arguments)>(arguments)...);
        };
        return QObject::connect(sender, signal, receiver, detail::guarded<Signal>(std::move(call)), type);
    } else {
        return QObject::connect(sender, signal, receiver, detail::guarded<Signal>(std::move(slot)), type);
    }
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
