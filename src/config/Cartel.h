#pragma once

// The progress notice: a small borderless window with up to three centred
// lines, a busy animation and, when the step allows it, a "Cancelar" button.
// A long step opens it with CartelInicio, calls CartelMostrar at each stage
// (which lets the event loop run and tells whether the user pressed the
// button) and closes it with CartelCerrar. The program drives its one shared
// notice, gCartel().
//
// The window is created the first time any member touches it; CartelCerrar
// hides it, and the next call starts a fresh notice (empty lines, not
// cancelled) on the same window. The lines never show a connection text's
// password.

#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class QWidget;

namespace kv {

class Lbf_CtrlDisplay;

class Dll_Display {
public:
    Dll_Display();
    ~Dll_Display();
    Dll_Display(const Dll_Display&) = delete;
    Dll_Display& operator=(const Dll_Display&) = delete;

    // Starts the animation, takes Titulo as the window's caption, shows the
    // cancel button only when PermiteCancelar is not 0, and shows the notice
    // (not modal). The lines keep what they held.
    void CartelInicio(const QString& Titulo, int PermiteCancelar);

    // Sets each line given (a null value shows an empty line; lines not given
    // keep their text), lets the event loop run once when the window paints,
    // and reports in Cancelado whether the cancel button has been pressed. The
    // window repaints, and the event loop runs, at most every 50 ms by the
    // program's clock: lines given sooner are held by the labels at once and
    // painted when the interval is over (the newest ones win).
    void CartelMostrar(bool& Cancelado, const std::optional<QVariant>& L1 = std::nullopt,
                       const std::optional<QVariant>& l2 = std::nullopt,
                       const std::optional<QVariant>& l3 = std::nullopt);

    // Stops the animation and hides the window, which is kept for the next
    // notice. Nothing happens when no notice exists.
    void CartelCerrar();

    // Puts the notice above all other windows (true) or back among them
    // (false), keeping its place and size.
    void setSiempre_Visible(bool vNewValue);

    // The window while the notice exists (from the first call after a close
    // to CartelCerrar), else nullptr. Its controls carry the names
    // of the form: "LblCtrol" (three, with the dynamic property "Index" 0 to 2),
    // "Image1", "Timer1" and "CmdDisplayCancelar".
    QWidget* ventana() const;

private:
    Lbf_CtrlDisplay* ventanaCreada();

    // Kept, hidden, while no notice exists; the application deletes it with every window before it ends.
    QPointer<Lbf_CtrlDisplay> ventana_;
    bool abierta_ = false;
};

// The program's one shared notice, created on first use.
Dll_Display& gCartel();

} // namespace kv
