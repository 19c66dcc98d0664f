#include "platform/ui/Application.h"

#include "platform/ui/ButtonKeys.h"
#include "platform/ui/HandOverWatch.h"
#include "platform/ui/InputHold.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/WheelGuard.h"
#include "platform/ui/WindowPlacement.h"

#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // The program ends where a window's own close says so (endProgram), never because the last window
    // Qt counts went: a lookup opened over the wizard, which alone would be the last such window, would
    // otherwise end the program when it closes.
    setQuitOnLastWindowClosed(false);
    placeWindowsOnScreen(*this);
    guardWheel(*this);
    watchHandOvers();
    enterPressesFocusedButton(*this);
}

Application::~Application() { deleteWindows(); }

bool Application::notify(QObject* receiver, QEvent* event) try {
    const OperatorInput input(receiver, *event);
    if (input.dropped()) return true;
    return QApplication::notify(receiver, event);
} catch (const ProgramEnded& ended) {
    // Last resort for a handler that did not stop the end itself (ui::connect, ui::runHandler): the
    // exception has already unwound Qt's frames, but the program still ends with its code. Said on
    // standard error, so that the tests of the program's ends fail on it.
    std::fprintf(stderr,
                 "KVCONFIG: the end of the program crossed Qt's frames (a handler not run "
                 "through ui::runHandler)\n");
    endProgram(ended.code);
    return true;
}

void Application::endProgram(int code) {
    if (!endCode_) endCode_ = code;
    QCoreApplication::exit(*endCode_);
}

void deleteWindows() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->parentWidget()) windows << window;
    for (const QPointer<QWidget>& window : windows) delete window.data();
}

} // namespace ui
