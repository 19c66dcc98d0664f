#pragma once

// The program's application object. The program ends through its event loop: the interaction's
// endProgram asks it here to leave every running loop with the code (the first end wins) and leaves the
// procedure, which the handler Qt called stops (ui::runHandler). The windows still there when the
// application goes are deleted first, while the platform they live on still exists. Every event is
// delivered through ui::OperatorInput, which keeps the operator's input out while a handler runs.

#include <QApplication>

#include <optional>

namespace ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Leaves every running event loop with the code, and the next one before it starts. The first end
    // wins: a close handler run while leaving may end the program again.
    void endProgram(int code);

    // The code of the program's end, once something has ended it.
    std::optional<int> endCode() const { return endCode_; }

private:
    std::optional<int> endCode_;
};

// Deletes every window that has no parent (their children go with them). Every application object
// runs it before Qt's own teardown, so no window is left for a static or the platform's end.
void deleteWindows();

} // namespace ui
