#include "platform/ui/Application.h"

#include "platform/ui/Interaction.h"
#include "platform/ui/WheelGuard.h"
#include "platform/ui/WindowPlacement.h"

#include <QPointer>
#include <QWidget>

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    placeWindowsOnScreen(*this);
    guardWheel(*this);
}

Application::~Application() { deleteWindows(); }

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const ProgramEnded& ended) {
        // Last resort for a handler that did not stop the end itself (ui::runHandler): the exception
        // has already unwound Qt's frames, but the program still ends with its code.
        endProgram(ended.code);
        return true;
    }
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
