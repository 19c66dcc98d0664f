#include "platform/ui/WindowButtons.h"

#include <QWidget>

namespace ui {

void withoutMinimiseOrMaximise(QWidget& window, CloseBox closeBox) {
    // With CustomizeWindowHint Qt adds no button the flags do not name.
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox == CloseBox::Offered) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    window.setWindowFlags(flags);
}

} // namespace ui
