#include "platform/ui/WindowButtons.h"
#include "platform/ui/Interaction.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ui {

void withoutMinimiseOrMaximise(QWidget& window, CloseBox closeBox) {
    // With CustomizeWindowHint Qt adds no button the flags do not name.
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox == CloseBox::Offered) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    window.setWindowFlags(flags);
}

namespace {

#if QT_CONFIG(xcb)
// The Motif hints: flags, functions, decorations, input mode, status. Functions count only with the
// functions flag; a function 1 ("all") means every function but those given, which some managers do not
// read that way: the functions are written out one by one.
constexpr uint32_t kConFunciones = 1;
constexpr uint32_t kTodasLasFunciones = 1;
constexpr uint32_t kMover = 4;
// Resize, move, minimise, maximise and close.
constexpr uint32_t kCadaFuncion = 2 | 4 | 8 | 16 | 32;

// Takes the move function out of the window's Motif hints, keeping the rest as Qt wrote them.
void quitarMover(const QWidget& window) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* x = x11 ? x11->connection() : nullptr;
    const QWindow* ventana = window.windowHandle();
    if (!x || !ventana) return;
    const auto id = xcb_window_t(ventana->winId());
    static const char kNombre[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atomo =
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof kNombre - 1, kNombre), nullptr);
    const xcb_atom_t motif = atomo ? atomo->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atomo);
    if (motif == XCB_ATOM_NONE) return;
    std::array<uint32_t, 5> pistas{};
    xcb_get_property_reply_t* leido =
        xcb_get_property_reply(x, xcb_get_property(x, 0, id, motif, motif, 0, 5), nullptr);
    const bool hay =
        leido && leido->format == 32 && xcb_get_property_value_length(leido) >= int(sizeof pistas);
    if (hay) std::memcpy(pistas.data(), xcb_get_property_value(leido), sizeof pistas);
    std::free(leido);
    // Without hints of Qt's there is nothing to keep: the manager's own defaults stand.
    if (!hay) return;
    uint32_t funciones = kCadaFuncion;
    if ((pistas[0] & kConFunciones) && (pistas[1] & kTodasLasFunciones))
        funciones = kCadaFuncion & ~pistas[1];
    else if (pistas[0] & kConFunciones)
        funciones = pistas[1];
    pistas[0] |= kConFunciones;
    pistas[1] = funciones & ~kMover;
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, uint32_t(pistas.size()),
                        pistas.data());
    xcb_flush(x);
}
#endif

// Qt writes the window's Motif hints when it makes the window system's window, and again whenever its
// flags change (which makes a new one); the show event comes after both and before the window is mapped,
// when a window manager reads them.
class SinMover : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override try {
#if QT_CONFIG(xcb)
        if (event->type() == QEvent::Show && watched == parent())
            quitarMover(*static_cast<QWidget*>(watched));
#else
        (void)watched;
        (void)event;
#endif
        return false;
    } catch (const ProgramEnded&) {
        return false;
    }
};

} // namespace

void cannotBeMoved(QWidget& window) { window.installEventFilter(new SinMover(&window)); }

} // namespace ui
