#include "platform/ui/ButtonKeys.h"

#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace ui {

namespace {

// Met first at the button, and left to it and to what watches it (a calendar's day takes Enter itself); met
// again at the button's parent when the button left it unanswered, which would hand it on to the dialog.
class EnterOnButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override try {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        if (auto* button = qobject_cast<QPushButton*>(watched)) {
            // Qt presses these itself, at once.
            const bool own =
                !button->autoDefault() && !button->isDefault() && button->isEnabled() && button->isVisible();
            button_ = own ? button : nullptr;
            event_ = own ? event : nullptr;
            return false;
        }
        if (event != event_ || !button_ || !watched->isWidgetType() ||
            !static_cast<QWidget*>(watched)->isAncestorOf(button_))
            return false;
        QPushButton* button = button_;
        button_ = nullptr;
        event_ = nullptr;
        event->accept();
        button->click();
        return true;
    } catch (const ProgramEnded&) {
        return true;
    }

private:
    QPointer<QPushButton> button_;
    const QEvent* event_ = nullptr;
};

} // namespace

void enterPressesFocusedButton(QApplication& app) { app.installEventFilter(new EnterOnButton(&app)); }

} // namespace ui
