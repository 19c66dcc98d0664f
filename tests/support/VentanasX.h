#pragma once

// What the X server and the window manager hold of a window, read from the X connection of the
// application on a real display (support/con-pantalla): the window's own hints, what the manager says of
// it, where the keyboard is, and keys typed where the keyboard is. On any other platform there is no X
// connection: every read is empty and nothing is sent.

#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace testsupport::x11 {

// Whether the application runs on an X display.
bool enX();

// The window manager support/con-pantalla started ("openbox", "xfwm4", "metacity"); empty without one.
QString gestor();

// The 32-bit values of a property of the window; nullopt while the window does not have it.
std::optional<std::vector<uint32_t>> propiedad(const QWidget& ventana, const char* nombre);

// The actions the manager allows on the window (_NET_WM_ALLOWED_ACTIONS, without the common prefix:
// "MOVE", "CLOSE", "MINIMIZE", "MAXIMIZE_HORZ"…); nullopt until the manager has named them.
std::optional<QStringList> accionesPermitidas(const QWidget& ventana);

// The frame the manager put around the window (_NET_FRAME_EXTENTS); nullopt until it says.
std::optional<QMargins> marco(const QWidget& ventana);

// Where the window stands with the frame the manager put around it, and the room the manager leaves
// windows on the screen (_NET_WORKAREA, else the whole screen), both in the screen's own pixels as the X
// server holds them, whatever the scale of the letters; nullopt off X and until the manager has said the
// frame.
struct EnPixeles {
    QRect conMarco;
    QRect sitio;
};
std::optional<EnPixeles> enPixeles(const QWidget& ventana);

// What the window's Motif hints offer of minimising and maximising, each named.
QStringList botonesMotif(const QWidget& ventana);

// Whether the window's Motif hints offer moving it (hints that say nothing of functions offer every one);
// nullopt off X.
std::optional<bool> motifOfreceMover(const QWidget& ventana);

// Whether the X server's keyboard focus is the window or a window inside it.
bool tieneElTeclado(const QWidget& ventana);

// Waits until the X server has given the window the keyboard and the application has taken in all the
// server said until then, the change of focus among it, and has the window active. A key a test hands
// to Qt directly (QTest) is not queued behind what the server sends as a typed key is: sent while the
// server's focus change is still on its way, it meets the window losing and taking the focus again.
// Off X, only that the window is active. False when that never happens.
[[nodiscard]] bool conElTeclado(QWidget& ventana);

// Presses and releases the key of the letter (a to z) where the X server's keyboard focus is, as a key
// typed there would arrive.
void teclearDondeEstaElTeclado(char letra);

// Waits until the window manager has dealt with every request made of the window so far (see the .cpp).
// False when it never answered.
[[nodiscard]] bool trasElGestor(QWidget& ventana);

} // namespace testsupport::x11
