/*
 * Answers each interaction request from queued test answers and records what would have been
 * shown, so procedures run with no person at the screen. Every box, input and picker first reports
 * the wait if input is held, then records the request and then takes its answer. An empty title is
 * recorded as the default title. Open and save pickers draw from one shared file queue. Waits and
 * event processing only count and call the optional hooks, and ScopedInteraction installs a
 * scripted instance for a scope.
 */
#include "platform/ui/ScriptedInteraction.h"

#include "platform/ui/InputHold.h"

namespace ui {

namespace {

// An empty queue gives nullopt, the same as a queued cancel, so a test that queues too few answers
// sees cancelled dialogs.
template <typename T>
std::optional<T> takeOrCancel(QQueue<std::optional<T>>& queue) {
    if (queue.isEmpty()) return std::nullopt;
    return queue.dequeue();
}

// Where a person would be asked, the database must not be held (InputHold.h): told to the reporter.
void waitsForOperator(const QString& what) {
    // This only reports; the request still goes on and is answered as usual.
    if (inputHeld()) reportWaitWhileHeld(what);
}

} // namespace

void ScriptedInteraction::queueMessageAnswer(int answer) { messageAnswers_.enqueue(answer); }
void ScriptedInteraction::queueInput(std::optional<QString> value) {
    inputAnswers_.enqueue(std::move(value));
}
void ScriptedInteraction::queueFile(std::optional<QString> path) { fileAnswers_.enqueue(std::move(path)); }
void ScriptedInteraction::queueFolder(std::optional<QString> path) {
    folderAnswers_.enqueue(std::move(path));
}
void ScriptedInteraction::queueColour(std::optional<QColor> colour) {
    colourAnswers_.enqueue(std::move(colour));
}

void ScriptedInteraction::setSleepHook(std::function<void(int)> hook) { sleepHook_ = std::move(hook); }
void ScriptedInteraction::setProcessEventsHook(std::function<void()> hook) {
    processEventsHook_ = std::move(hook);
}

int ScriptedInteraction::messageBox(const QString& text, int flags, const QString& title) {
    waitsForOperator(QStringLiteral("mensaje: ") + text);
    // The answer is kept with the record, so a test can see what each box returned, whether it was
    // queued or the default.
    const int answer = messageAnswers_.isEmpty() ? defaultAnswer(flags) : messageAnswers_.dequeue();
    messages_.append({text, title.isEmpty() ? defaultTitle() : title, flags, answer});
    return answer;
}

std::optional<QString> ScriptedInteraction::inputBox(const QString& prompt, const QString& title,
                                                     const QString& defaultValue, bool masked) {
    waitsForOperator(QStringLiteral("pedido de texto: ") + prompt);
    inputs_.append({prompt, title.isEmpty() ? defaultTitle() : title, defaultValue, masked});
    // The request is recorded before the answer is taken, so a cancelled input still appears in
    // inputs().
    return takeOrCancel(inputAnswers_);
}

std::optional<QString> ScriptedInteraction::openFileName(const QString& title, const QString& filter,
                                                         const QString& initialPath) {
    waitsForOperator(QStringLiteral("selector de archivo: ") + title);
    dialogs_.append({DialogShown::kOpen, title.isEmpty() ? defaultTitle() : title, filter, initialPath});
    return takeOrCancel(fileAnswers_);
}

std::optional<QString> ScriptedInteraction::saveFileName(const QString& title, const QString& filter,
                                                         const QString& initialPath) {
    waitsForOperator(QStringLiteral("selector de archivo: ") + title);
    dialogs_.append({DialogShown::kSave, title.isEmpty() ? defaultTitle() : title, filter, initialPath});
    // This is the same queue as openFileName's, so answers are used in call order whichever picker
    // asks.
    return takeOrCancel(fileAnswers_);
}

std::optional<QString> ScriptedInteraction::folder(const QString& title, const QString& initialPath) {
    waitsForOperator(QStringLiteral("selector de carpeta: ") + title);
    dialogs_.append({DialogShown::kFolder, title.isEmpty() ? defaultTitle() : title, {}, initialPath});
    return takeOrCancel(folderAnswers_);
}

std::optional<QColor> ScriptedInteraction::colour(const QColor& initial) {
    waitsForOperator(QStringLiteral("selector de color"));
    ++colourRequests_;
    colourInitials_ << initial;
    return takeOrCancel(colourAnswers_);
}

void ScriptedInteraction::processEvents() {
    ++processEventsCalls_;
    if (processEventsHook_) processEventsHook_();
}

void ScriptedInteraction::sleep(int milliseconds) {
    ++sleepCalls_;
    // This is a running total: sleep(250) twice gives sleptMilliseconds() 500 and sleepCalls() 2,
    // both already updated when the hook runs.
    slept_ += milliseconds;
    if (sleepHook_) sleepHook_(milliseconds);
}

void ScriptedInteraction::endProgram(int code) {
    // The code is stored before the throw, so endedWith() holds it even where a caller catches
    // ProgramEnded.
    endedWith_ = code;
    throw ProgramEnded{code};
}

// The previous interaction is read before the swap, and the destructor restores it, so nested
// scopes unwind in reverse order.
ScopedInteraction::ScopedInteraction(ScriptedInteraction& scripted) : previous_(&interaction()) {
    setInteraction(&scripted);
}

ScopedInteraction::~ScopedInteraction() { setInteraction(previous_); }

} // namespace ui
