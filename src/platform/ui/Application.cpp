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
        // The first end wins: a close handler run while leaving may end the program again.
        if (!endCode_) endCode_ = ended.code;
        QCoreApplication::exit(*endCode_);
        return true;
    }
}

void deleteWindows() {
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->parentWidget()) windows << window;
    for (const QPointer<QWidget>& window : windows) delete window.data();
}

} // namespace ui
