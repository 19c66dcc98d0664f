#pragma once

// The program's application object. The program ends through its event loop: the interaction's
// endProgram throws ProgramEnded, and whichever event handler it was thrown in hands the code to
// the application here, which leaves every running loop with it. The windows still there when the
// application goes are deleted first, while the platform they live on still exists.

#include <QApplication>

#include <optional>

namespace ui {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // The code of the program's end, once a handler has ended it.
    std::optional<int> endCode() const { return endCode_; }

private:
    std::optional<int> endCode_;
};

// Deletes every window that has no parent (their children go with them). Every application object
// runs it before Qt's own teardown, so no window is left for a static or the platform's end.
void deleteWindows();

} // namespace ui
