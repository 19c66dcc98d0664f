#pragma once

// The focus given to a control the program names to the operator (a value refused, say): only where the
// operator sees it. Typing goes to the focused control, so a control on a tab that is not shown, or a
// hidden one, must never hold the focus.

#include <functional>

class QTabWidget;
class QWidget;

namespace ui {

// A tab whose choice does more than show its page (it opens a window of its own): true for such a tab.
using OpensWindow = std::function<bool(const QTabWidget* tabs, int index)>;

// Brings forward the tab pages that hold the control, outermost first, and gives it the focus. When one
// of those tabs is hidden or disabled or opens a window when chosen, or the control is hidden or disabled
// itself, no tab changes and the focus stays where it was. Every scroll area that holds the control (a
// page that scrolls with larger letters or on a smaller screen) scrolls it into view, a grid's current
// cell included, before it takes the focus. True when the control took the focus.
bool focusWhereShown(QWidget* control, const OpensWindow& opensWindow = {});

} // namespace ui
