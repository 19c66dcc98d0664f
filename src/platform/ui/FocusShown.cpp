#include "platform/ui/FocusShown.h"

#include <QList>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <utility>

namespace ui {

namespace {

// The tab widget whose page `page` is, else nullptr.
QTabWidget* tabsOf(const QWidget* page) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

} // namespace

bool focusWhereShown(QWidget* control, const OpensWindow& opensWindow) {
    if (!control) return false;
    QList<std::pair<QTabWidget*, int>> tabs; // outermost first
    for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
        QTabWidget* t = tabsOf(w);
        const int index = t ? t->indexOf(w) : -1;
        if (index < 0) {
            // Hidden by the program, not by a tab that is not chosen: nothing brings it forward.
            if (w->isHidden()) return false;
            continue;
        }
        if (!t->isTabVisible(index) || !t->isTabEnabled(index) || (opensWindow && opensWindow(t, index)))
            return false;
        tabs.prepend({t, index});
    }
    if (!control->isEnabled()) return false;
    for (const auto& [t, index] : std::as_const(tabs)) t->setCurrentIndex(index);
    if (!control->isVisibleTo(control->window())) return false;
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace ui
