#pragma once

// The close box of a window's title bar, as the window system gives it to Qt: a spontaneous close of the
// window's platform window, which Qt hands to the widget as a close event of the window system's (as
// opposed to the program's own close()). The window must have been shown.

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <QWindow>

namespace testsupport {

// True when the window took the close (it is then hidden, as by the close box).
inline bool cerrarConLaCruz(QWidget& ventana) {
    QWindow* plataforma = ventana.windowHandle();
    if (!plataforma) return false;
    QCloseEvent cierre;
    QSpontaneKeyEvent::setSpontaneous(&cierre);
    QApplication::instance()->notify(plataforma, &cierre);
    return cierre.isAccepted();
}

} // namespace testsupport
