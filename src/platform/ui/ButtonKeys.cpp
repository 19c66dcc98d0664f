#include "platform/ui/ButtonKeys.h"

#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {

namespace {

class EnterOnButton : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override try {
        if (event->type() != QEvent::KeyPress) return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        // Qt presses these itself, at once.
        if (button->autoDefault() || button->isDefault()) return false;
        if (!button->isEnabled() || !button->isVisible()) return false;
        button->click();
        return true;
    } catch (const ProgramEnded&) {
        return true;
    }
};

} // namespace

void enterPressesFocusedButton(QApplication& app) { app.installEventFilter(new EnterOnButton(&app)); }

} // namespace ui
