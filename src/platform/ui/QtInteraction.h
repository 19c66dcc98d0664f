#pragma once

// The interaction service on real Qt dialogs, in the program's Spanish.

#include "platform/ui/Interaction.h"

namespace ui {

class QtInteraction : public Interaction {
public:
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
    // The application leaves its loops with the code; throws ProgramEnded{code}. A box, picker or
    // wait whose loop was left that way throws it again, so the procedure that opened it goes no
    // further either.
    [[noreturn]] void endProgram(int code = 0) override;

private:
    void throwIfEnded() const;

    std::optional<int> ended_;
};

} // namespace ui
