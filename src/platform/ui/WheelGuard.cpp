#include "platform/ui/WheelGuard.h"
#include "platform/ui/Interaction.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace ui {

namespace {

// A scroll bar is the page's own wheel: it keeps taking it.
bool changesValueByWheel(const QWidget* w) {
    if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
    return qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w);
}

// The box, or the line edit inside it, has the focus.
bool focused(const QWidget* w) {
    if (w->hasFocus()) return true;
    const QWidget* focus = QApplication::focusWidget();
    return focus && w->isAncestorOf(focus);
}

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override try {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Wheel && type != QEvent::Polish) || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!changesValueByWheel(w)) return false;
        if (type == QEvent::Polish) {
            // The application gives the focus to a wheel-focus box before any filter sees the wheel.
            if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (focused(w)) return false;
        // Ignored and handled: the application hands the wheel on to the box's parent.
        event->ignore();
        return true;
    } catch (const ProgramEnded&) {
        return false;
    }
};

} // namespace

void guardWheel(QApplication& app) { app.installEventFilter(new WheelGuard(&app)); }

} // namespace ui
