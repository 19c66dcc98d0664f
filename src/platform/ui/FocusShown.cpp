#include "platform/ui/FocusShown.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QList>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// The tab widget whose page `page` is, else nullptr.
QTabWidget* tabsOf(const QWidget* page) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// The part of the control the operator is to find: the current cell of a grid, else the whole control, in
// the control's own coordinates.
QRect placeIn(QWidget* control) {
    if (auto* view = qobject_cast<QAbstractItemView*>(control); view && view->currentIndex().isValid()) {
        view->scrollTo(view->currentIndex());
        // A cell wider than the view shows from its start, where its text begins. Scrolled by whole
        // columns, the view showed its end, its start beyond the view's left edge: it scrolls by pixels.
        if (view->visualRect(view->currentIndex()).left() < 0) {
            view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
            view->scrollTo(view->currentIndex());
            const int left = view->visualRect(view->currentIndex()).left();
            if (left < 0) view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + left);
        }
        return view->visualRect(view->currentIndex()).translated(view->viewport()->pos());
    }
    return control->rect();
}

// Scrolls every scroll area that holds the control, the innermost first, until the place shows in the
// window: a page that scrolls (larger letters, a smaller screen) may hold it far below what shows.
void scrollIntoView(QWidget* control) {
    // Pages just brought forward may not have laid out yet: their sizes and the areas' ranges settle
    // first (a scroll bar that appears narrows the page, which lays out again).
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        for (QWidget* w = control; w; w = w->parentWidget()) {
            if (QLayout* layout = w->layout()) layout->activate();
            if (w->isWindow()) break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    QRect place = placeIn(control);
    QWidget* from = control;
    for (QWidget* w = control->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        QWidget* content = area ? area->widget() : nullptr;
        if (!content || !content->isAncestorOf(from)) continue;
        place = QRect(from->mapTo(content, place.topLeft()), place.size());
        // What shows of a place larger than the area is its start, where a person begins to read.
        const QSize shown = area->viewport()->size();
        const int x = place.left() + std::min(place.width(), shown.width()) / 2;
        const int y = place.top() + std::min(place.height(), shown.height()) / 2;
        area->ensureVisible(x, y, std::min(place.width(), shown.width()) / 2 + 1,
                            std::min(place.height(), shown.height()) / 2 + 1);
        // Further out only what shows in this area is to be shown.
        place = QRect(content->mapTo(area, place.topLeft()), place.size())
                    .intersected(area->viewport()->geometry());
        from = area;
    }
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
    scrollIntoView(control);
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace ui
