// Handlers that seem to stop the end but raise it again through a function.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include "platform/ui/Interaction.h"

#include <QWidget>

#include <exception>

void registrar();

class Relanzadas : public QWidget {
protected:
    void showEvent(QShowEvent*) override try { // refused: override
        registrar();
    } catch (const ui::ProgramEnded&) {
        std::rethrow_exception(std::current_exception());
    }
    void hideEvent(QHideEvent*) override try { // refused: override
        registrar();
    } catch (const ui::ProgramEnded& fin) {
        ui::interaction().endProgram(fin.code);
    }
    // Another handler ends the program: the end leaves through Qt's frames.
    void closeEvent(QCloseEvent*) override try { // refused: override
        registrar();
    } catch (const ui::ProgramEnded&) {
    } catch (...) {
        ui::interaction().endProgram(1);
    }
};
