// Shapes that look like a handler that stops the end but are not one.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include "platform/ui/Interaction.h"

#include <QWidget>

#include <stdexcept>

void registrar();

class Formas : public QWidget {
protected:
    // The "override" and the body's brace each on a line of their own.
    void showEvent(QShowEvent*) // refused: override
        override
    {
        registrar();
    }
    void hideEvent(QHideEvent*) noexcept override { registrar(); } // refused: override
    // A handler that stops the end and throws it on.
    void keyPressEvent(QKeyEvent*) override try { // refused: override
        registrar();
    } catch (const ui::ProgramEnded&) {
        throw;
    }
    // Another handler throws.
    void keyReleaseEvent(QKeyEvent*) override try { // refused: override
        registrar();
    } catch (const ui::ProgramEnded&) {
    } catch (const std::exception&) {
        throw std::runtime_error("otra");
    }
    // A handler of something else.
    void focusInEvent(QFocusEvent*) override try { // refused: override
        registrar();
    } catch (const std::exception&) {}
    // A try inside the body instead of a function-try-block.
    void focusOutEvent(QFocusEvent*) override { // refused: override
        try {
            registrar();
        } catch (const ui::ProgramEnded&) {}
    }
};
