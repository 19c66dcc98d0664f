/*
 * Refuses a window's close while its own work runs: a filter on the window ignores and consumes
 * its close events whenever the running flag is set.
 */
#include "platform/ui/OwnWork.h"

#include "platform/ui/Interaction.h"

#include <QCloseEvent>
#include <QWidget>

namespace ui {

OwnWork::OwnWork(QWidget& window) : window_(&window) { window.installEventFilter(this); }

bool OwnWork::eventFilter(QObject* watched, QEvent* event) try {
    if (!running_ || watched != window_ || event->type() != QEvent::Close) return false;
    event->ignore();
    return true;
} catch (const ProgramEnded&) {
    return false;
}

} // namespace ui
