#include "platform/ui/InputHold.h"

#include "platform/ui/Interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <deque>
#include <utility>
#include <vector>

namespace ui {

namespace {

constexpr char kTakesInput[] = "ui_takesInputWhileHeld";
// When the window was last shown while a handler ran, on the clock of handlers' starts (below).
constexpr char kShownAt[] = "ui_shownWhileHandlerRan";

int holds = 0;

// The handlers of the operator's running now, innermost last, each by when it started: a clock that a
// handler's start and a window's showing each move on, so that a window shown after a handler started
// (by it, or by a handler run in a window it opened) is newer than it. Each is ended by its own number: a
// button's late click (below) ends from whatever event loop its timer comes in, under other handlers.
struct Running {
    qulonglong id;
    qulonglong since;
};
std::vector<Running>& handlers() {
    static std::vector<Running> h;
    return h;
}
qulonglong handlerClock = 0;
qulonglong handlerIds = 0;

// The notices that came from outside while a handler ran or a hold was taken, oldest first.
std::deque<std::function<void()>>& notices() {
    static std::deque<std::function<void()>> n;
    return n;
}

void noticesLater();

qulonglong startHandler(qulonglong since) {
    handlers().push_back({++handlerIds, since});
    return handlerIds;
}
qulonglong startHandler() { return startHandler(++handlerClock); }

void endHandler(qulonglong id) {
    auto& h = handlers();
    for (auto it = h.end(); it != h.begin();) {
        if ((--it)->id != id) continue;
        h.erase(it);
        if (h.empty() && holds == 0 && !notices().empty()) noticesLater();
        return;
    }
}

// A button pressed from the keyboard by its letter or its own shortcut key is held down by Qt and clicked
// from a timer of the button's a moment later (QAbstractButton::animateClick). The key's handler goes on
// until that click's handler returned: a handler running from the key's delivery, ended when the timer's
// event has been delivered to the button and left it up (the click given, its handler returned), or when
// the button goes (no click comes).
struct LateClick {
    QPointer<QAbstractButton> button;
    qulonglong handler;
    QMetaObject::Connection gone;
};
std::vector<LateClick>& lateClicks() {
    static std::vector<LateClick> c;
    return c;
}

bool clickPending(const QObject* button) {
    for (const LateClick& c : lateClicks())
        if (c.button == button) return true;
    return false;
}

void endLateClick(qulonglong handler) {
    auto& c = lateClicks();
    for (auto it = c.begin(); it != c.end(); ++it) {
        if (it->handler != handler) continue;
        QObject::disconnect(it->gone);
        c.erase(it);
        endHandler(handler);
        return;
    }
}

void installFilter();

void awaitLateClick(QAbstractButton& button) {
    installFilter();
    // A handler of its own from the key, as a click on the button starts one: a window shown before the key
    // (a dialog an earlier handler runs, the button's own among them) takes nothing until the click's
    // handler has returned.
    const qulonglong handler = startHandler();
    lateClicks().push_back({&button, handler, {}});
    lateClicks().back().gone = connect(&button, &QObject::destroyed, QCoreApplication::instance(),
                                       [handler] { endLateClick(handler); });
}

std::function<void(const QString&)>& reporter() {
    static std::function<void(const QString&)> r;
    return r;
}

// What a person does with the mouse, the keyboard, a pen or a finger, and what Qt makes of it.
bool isInput(QEvent::Type type) {
    switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::Gesture: return true;
        default: return false;
    }
}

// The window of what the event is aimed at: a widget's own, a shortcut's or an action's owner's.
QWidget* windowOf(QObject* target) {
    for (QObject* o = target; o; o = o->parent()) {
        if (o->isWidgetType()) return static_cast<QWidget*>(o)->window();
    }
    return nullptr;
}

bool takesInput(const QWidget* window) { return window && window->property(kTakesInput).toBool(); }

// The widget whose platform window it is.
QWidget* widgetOf(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window) return w;
    return nullptr;
}

// Whether the window takes input now: marked to, or shown since the innermost running handler started,
// or no handler runs and no hold is taken.
bool open(const QWidget* window) {
    if (takesInput(window)) return true;
    if (holds > 0) return false;
    if (handlers().empty()) return true;
    const auto opened = [](const QWidget* w) {
        return w && w->property(kShownAt).toULongLong() > handlers().back().since;
    };
    // A menu or list the handler opened takes the click beside it too, which Qt hands it to close it.
    return opened(window) || opened(QApplication::activePopupWidget());
}

// A window that waits for an answer: a dialog or a window of its own, not a menu, a tip or a tool.
bool waitsForAnswer(const QWidget& w) {
    const Qt::WindowType type = w.windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override try {
        if (holds == 0 && handlers().empty()) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Show) {
            if (!watched->isWidgetType()) return false;
            auto* w = static_cast<QWidget*>(watched);
            if (!w->isWindow()) return false;
            if (!handlers().empty()) w->setProperty(kShownAt, ++handlerClock);
            if (holds == 0 || takesInput(w) || !waitsForAnswer(*w)) return false;
            w->setProperty(kTakesInput, true);
            reportWaitWhileHeld(w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle());
            return false;
        }
        // The window system's close box; the program's own close() still closes.
        // Met at the widget: the platform window asks its widget, and stays when the widget refuses.
        if (type == QEvent::Close) {
            if (holds == 0 || !event->spontaneous() || !watched->isWidgetType() ||
                takesInput(windowOf(watched)))
                return false;
            event->ignore();
            return true;
        }
        if (holds == 0 || !isInput(type)) return false;
        // What the window system gives is judged at the platform window (OperatorInput); what the program
        // hands a widget itself is dropped at the widget (or shortcut) it reaches.
        if (watched->isWindowType()) return false;
        if (takesInput(windowOf(watched))) return false;
        // Taken, so that Qt neither hands it to a parent nor turns a key into a shortcut.
        event->accept();
        return true;
    } catch (const ProgramEnded&) {
        return false;
    }
};

QPointer<Filter>& filter() {
    static QPointer<Filter> f;
    return f;
}

// Installed once, at the first hold or handler, and owned by the application, which ends after them.
void installFilter() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || filter()) return;
    filter() = new Filter(app);
    app->installEventFilter(filter());
}

// Runs the notices waiting, in their order, from the event loop: its own run is a handler, so any other
// one running (the notice came inside a handler's event pumping) or a hold leaves them waiting until it ends.
void showNotices() {
    while (!notices().empty() && handlers().size() <= 1 && holds == 0) {
        std::function<void()> notice = std::move(notices().front());
        notices().pop_front();
        notice();
    }
}

// Owned by the application, which ends after every window.
QPointer<QTimer>& noticeTimer() {
    static QPointer<QTimer> t;
    return t;
}

void noticesLater() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (!noticeTimer()) {
        auto* timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setInterval(0);
        connect(timer, &QTimer::timeout, app, [] { showNotices(); });
        noticeTimer() = timer;
    }
    // Started once: restarted at each handler's end, it would never come while handlers keep ending.
    if (!noticeTimer()->isActive()) noticeTimer()->start();
}

} // namespace

InputHold::InputHold() {
    if (holds++ == 0) installFilter();
}

InputHold::~InputHold() {
    if (--holds == 0 && handlers().empty() && !notices().empty()) noticesLater();
}

bool inputHeld() { return holds > 0; }

OperatorInput::OperatorInput(QObject* receiver, QEvent& event) {
    if (!receiver) return;
    const QEvent::Type type = event.type();
    if (type == QEvent::Shortcut && qobject_cast<QAbstractButton*>(receiver)) button_ = receiver;
    if (type == QEvent::Timer && !lateClicks().empty() && clickPending(receiver)) {
        button_ = receiver;
        timer_ = true;
        return;
    }
    const QWidget* window = nullptr;
    if (type == QEvent::Close) {
        // The close box, met at the widget: Qt closes a platform window through the same event whether
        // the window system or the program's own close() asked, and tells them apart only there. Either
        // runs the window's close event, a handler of the program's.
        if (!receiver->isWidgetType()) return;
        window = static_cast<QWidget*>(receiver);
        if (!window->isWindow()) return;
        if (!event.spontaneous()) {
            installFilter();
            handler_ = startHandler();
            return;
        }
    } else {
        if (!isInput(type)) return;
        // A widget is reached through its platform window, judged there; what the program hands a
        // widget itself starts no handler of the operator's.
        if (receiver->isWidgetType()) return;
        window = receiver->isWindowType() ? widgetOf(static_cast<QWindow*>(receiver)) : windowOf(receiver);
    }
    if (!open(window)) {
        dropped_ = true;
        if (type == QEvent::Close)
            event.ignore();
        else
            // Taken: a shortcut is not tried for a key whose override was taken.
            event.accept();
        return;
    }
    installFilter();
    handler_ = startHandler();
}

OperatorInput::~OperatorInput() {
    if (auto* button = static_cast<QAbstractButton*>(button_.data()); timer_) {
        // The click came (the button is up again and its handler returned), or the button went.
        if (!button || !button->isDown())
            for (const LateClick& c : lateClicks())
                if (c.button == button) {
                    endLateClick(c.handler);
                    break;
                }
    } else if (button && button->isDown() && !clickPending(button)) {
        // Its shortcut held it down: Qt clicks it from its timer.
        awaitLateClick(*button);
    }
    if (handler_) endHandler(handler_);
}

bool handlerRuns() { return !handlers().empty(); }

HandlerRun::HandlerRun() {
    installFilter();
    handler_ = startHandler();
}

HandlerRun::~HandlerRun() { endHandler(handler_); }

void whenNoHandlerRuns(std::function<void()> notice) {
    if (!notice) return;
    notices().push_back(std::move(notice));
    // Never at once: the caller is itself a handler (a process's end, a reply), and what it says belongs
    // to the event loop, not to the middle of whatever it interrupted.
    noticesLater();
}

void takesInputWhileHeld(QWidget& window) { window.setProperty(kTakesInput, true); }

void reportWaitWhileHeld(const QString& what) {
    if (reporter()) reporter()(what);
}

std::function<void(const QString&)> setWaitWhileHeldReporter(std::function<void(const QString&)> r) {
    return std::exchange(reporter(), std::move(r));
}

} // namespace ui
