#pragma once

// A scripted interaction for tests: answers come from queues, everything
// shown is recorded, waits do not wait and the program end throws.

#include "platform/ui/Interaction.h"

#include <QList>
#include <QQueue>

#include <functional>

namespace ui {

struct InputShown {
    QString prompt;
    QString title;
    QString defaultValue;
    bool masked;
};

// A file or folder picker as it was shown.
struct DialogShown {
    enum Kind { kOpen, kSave, kFolder };
    Kind kind;
    QString title;
    QString filter; // classic form; empty for folders
    QString initialPath;
};

class ScriptedInteraction : public Interaction {
public:
    // Answers, consumed in order. An unanswered message box gives its default
    // button's answer; an unanswered input box, picker or colour is cancelled.
    void queueMessageAnswer(int answer);
    void queueInput(std::optional<QString> value);
    void queueFile(std::optional<QString> path); // for open and save pickers alike
    void queueFolder(std::optional<QString> path);
    void queueColour(std::optional<QColor> colour);

    // Called by sleep() with the milliseconds asked, so a test can act "during" a wait.
    void setSleepHook(std::function<void(int ms)> hook);
    void setProcessEventsHook(std::function<void()> hook);

    // What was shown, in order; titles as shown (the default title where none was given).
    const QList<MessageShown>& messages() const { return messages_; }
    const QList<InputShown>& inputs() const { return inputs_; }
    const QList<DialogShown>& dialogs() const { return dialogs_; }
    int colourRequests() const { return colourRequests_; }
    // The colour each colour dialog opened at, in order.
    const QList<QColor>& colourInitials() const { return colourInitials_; }
    int sleptMilliseconds() const { return slept_; }
    int sleepCalls() const { return sleepCalls_; }
    int processEventsCalls() const { return processEventsCalls_; }
    std::optional<int> endedWith() const { return endedWith_; }

    int messageBox(const QString& text, int flags = kOkOnly, const QString& title = {}) override;
    std::optional<QString> inputBox(const QString& prompt, const QString& title,
                                    const QString& defaultValue = {}, bool masked = false) override;
    std::optional<QString> openFileName(const QString& title, const QString& filter,
                                        const QString& initialPath = {}) override;
    std::optional<QString> saveFileName(const QString& title, const QString& filter,
                                        const QString& initialPath = {}) override;
    std::optional<QString> folder(const QString& title, const QString& initialPath = {}) override;
    std::optional<QColor> colour(const QColor& initial) override;
    void processEvents() override;
    void sleep(int milliseconds) override;
    // Records the code and throws ProgramEnded{code}.
    [[noreturn]] void endProgram(int code = 0) override;

private:
    QQueue<int> messageAnswers_;
    QQueue<std::optional<QString>> inputAnswers_;
    QQueue<std::optional<QString>> fileAnswers_;
    QQueue<std::optional<QString>> folderAnswers_;
    QQueue<std::optional<QColor>> colourAnswers_;
    std::function<void(int)> sleepHook_;
    std::function<void()> processEventsHook_;
    QList<MessageShown> messages_;
    QList<InputShown> inputs_;
    QList<DialogShown> dialogs_;
    QList<QColor> colourInitials_;
    int colourRequests_ = 0;
    int slept_ = 0;
    int sleepCalls_ = 0;
    int processEventsCalls_ = 0;
    std::optional<int> endedWith_;
};

// Installs a scripted interaction for the scope and restores the previous one.
class ScopedInteraction {
public:
    explicit ScopedInteraction(ScriptedInteraction& scripted);
    ~ScopedInteraction();
    ScopedInteraction(const ScopedInteraction&) = delete;
    ScopedInteraction& operator=(const ScopedInteraction&) = delete;

private:
    Interaction* previous_;
};

} // namespace ui
