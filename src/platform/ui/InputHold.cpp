#include "platform/ui/InputHold.h"

#include "platform/ui/Interaction.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace ui {

namespace {

constexpr char kTakesInput[] = "ui_takesInputWhileHeld";

int holds = 0;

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
        if (holds == 0) return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Show) {
            if (!watched->isWidgetType()) return false;
            auto* w = static_cast<QWidget*>(watched);
            if (!w->isWindow() || takesInput(w) || !waitsForAnswer(*w)) return false;
            w->setProperty(kTakesInput, true);
            reportWaitWhileHeld(w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle());
            return false;
        }
        // The window system's close box; the program's own close() still closes.
        // Met at the widget: the platform window asks its widget, and stays when the widget refuses.
        if (type == QEvent::Close) {
            if (!event->spontaneous() || !watched->isWidgetType() || takesInput(windowOf(watched)))
                return false;
            event->ignore();
            return true;
        }
        if (!isInput(type)) return false;
        // Qt routes the window system's input through the platform window to the widget aimed at: it is
        // let through there and dropped at the widget (or shortcut) it reaches.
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

} // namespace

InputHold::InputHold() {
    if (holds++ > 0) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || filter()) return;
    // Owned by the application, which ends after every hold.
    filter() = new Filter(app);
    app->installEventFilter(filter());
}

InputHold::~InputHold() {
    if (--holds > 0) return;
    if (filter()) delete filter().data();
}

bool inputHeld() { return holds > 0; }

void takesInputWhileHeld(QWidget& window) { window.setProperty(kTakesInput, true); }

void reportWaitWhileHeld(const QString& what) {
    if (reporter()) reporter()(what);
}

std::function<void(const QString&)> setWaitWhileHeldReporter(std::function<void(const QString&)> r) {
    return std::exchange(reporter(), std::move(r));
}

} // namespace ui
