#include "platform/ui/WindowButtons.h"

#include <QWidget>

namespace ui {

void withoutMinimiseOrMaximise(QWidget& window) {
    Qt::WindowFlags flags = window.windowFlags();
    flags &= ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint);
    flags |=
        Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    window.setWindowFlags(flags);
    // Qt hands the kind to the window system only once the native window exists.
    (void)window.winId();
    window.setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
}

} // namespace ui
