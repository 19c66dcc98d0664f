#pragma once

// The program's own message box that can close by itself: a message, a
// picture chosen like a standard box's icon, a title and an "Aceptar" button,
// shown modally.

#include <QDialog>
#include <QString>

class QLabel;
class QScreen;
class QTimer;

namespace kv {

// The box. Controls carry the form's names: "LblMensaje", five pictures
// "Image1" (dynamic property "Index" 0 to 4; exactly one visible), "Line1",
// "CmdAceptar"; the closing clock is the timer "TmrCierre".
class FrmMsgBox : public QDialog {
public:
    // Espera: seconds until the box closes by itself; 0 or less: it stays
    // until the user closes it. Estilo picks the picture: 16 critical (0),
    // 64 information (1), 32 question (2), 48 exclamation (3), any other
    // value the neutral one (4).
    FrmMsgBox(const QString& Titulo, const QString& Mensaje, int Espera, int Estilo);

    // The index of the picture a style shows.
    static int ImagenDeEstilo(int Estilo);

    // Shows Titulo in the caption and Mensaje in the label again, fitting the box to the new text.
    void ActualizarLeyenda();

    // What the box shows: set by the constructor, read again by ActualizarLeyenda.
    QString Titulo;
    QString Mensaje;
    int Espera = 0;

protected:
    // The wait starts when the box is shown; a box made on another screen fits its text again on the one
    // it shows on, narrowing to a narrower one.
    void showEvent(QShowEvent* evento) override;
    // Aceptar, Enter, the close box or the clock close it; Esc does not.
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QLabel* mensaje_ = nullptr;
    QLabel* imagenes_[5] = {};
    QTimer* cierre_ = nullptr;
    const QScreen* ajustadaEn_ = nullptr; // the screen its text was fitted on
};

// Shows a fresh box modally and returns when it has closed: by the user, or
// by itself Espera seconds after it was shown when Espera is above 0.
void MostrarMensajeTemporal(const QString& Mensaje, int Estilo, const QString& Titulo, int Espera);

} // namespace kv
