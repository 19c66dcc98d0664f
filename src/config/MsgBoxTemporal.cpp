/*
 * A modal message box that can close by itself after a wait. The constructor builds the label,
 * five icon labels of which only the style's one is visible, a line and the default Aceptar
 * button, then applies the theme, fits the label to its text and centres the box on the primary
 * screen. When Espera is above 0 it also makes a single-shot timer whose timeout hides the box,
 * and hiding ends the modal exec. showEvent starts that timer and refits the text when the screen
 * has changed since the last fit. MostrarMensajeTemporal shows one box at a time and returns once
 * it has closed.
 */
#include "config/MsgBoxTemporal.h"

#include "config/Tema.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowButtons.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <limits>

namespace kv {

// A ui::ProgramEnded thrown while handling the show is caught here and goes no further than this
// handler.
void FrmMsgBox::showEvent(QShowEvent* evento) try {
    // The constructor records the screen it fitted on, so a first show on that same screen does no
    // second fit.
    if (screen() != ajustadaEn_) {
        ajustadaEn_ = screen();
        ui::fitToText(*mensaje_);
    }
    QDialog::showEvent(evento);
    // cierre_ exists only when Espera is above 0; an already running timer is not restarted, so
    // showing the box again does not lengthen the wait.
    if (cierre_ && !cierre_->isActive()) cierre_->start();
} catch (const ui::ProgramEnded&) {}

void FrmMsgBox::keyPressEvent(QKeyEvent* evento) try {
    // Only a bare Esc is swallowed, which keeps QDialog from rejecting the box; Shift+Esc or
    // Ctrl+Esc still reach QDialog.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
} catch (const ui::ProgramEnded&) {}

// A style that mixes in other flags falls through to the neutral picture; for example, 48 gives 3
// (warning), while 20 or 0 gives 4.
int FrmMsgBox::ImagenDeEstilo(int Estilo) {
    switch (Estilo) {
        case 16: return 0;
        case 64: return 1;
        case 32: return 2;
        case 48: return 3;
        default: return 4;
    }
}

// Sizes and places from the form's twips at 15 to a pixel.
FrmMsgBox::FrmMsgBox(const QString& Titulo, const QString& Mensaje, int Espera, int Estilo)
    : QDialog(QApplication::activeWindow()), Titulo(Titulo), Mensaje(Mensaje), Espera(Espera) {
    setObjectName(QStringLiteral("FrmMsgBox"));
    ui::withoutMinimiseOrMaximise(*this);
    setFixedSize(448, 134);
    setWindowTitle(Titulo);

    auto* mensaje = mensaje_ = ui::named<QLabel>(this, "LblMensaje", Mensaje);
    mensaje->setGeometry(96, 8, 329, 73);
    mensaje->setAlignment(Qt::AlignCenter);
    mensaje->setWordWrap(true);
    // Plain text, so a message that contains markup is shown as typed.
    mensaje->setTextFormat(Qt::PlainText);

    const QStyle::StandardPixmap iconos[5] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation,
                                              QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxWarning,
                                              QStyle::SP_ComputerIcon};
    // All five labels share the name "Image1" and are told apart by their index property; the loop
    // leaves exactly one of them visible.
    for (int i = 0; i < 5; ++i) {
        imagenes_[i] = ui::named<QLabel>(this, "Image1");
        imagenes_[i]->setProperty(ui::kIndex, i);
        imagenes_[i]->setGeometry(8, 16, 68, 60);
        imagenes_[i]->setScaledContents(true);
        imagenes_[i]->setPixmap(style()->standardIcon(iconos[i]).pixmap(64, 64));
        imagenes_[i]->setVisible(i == ImagenDeEstilo(Estilo));
    }

    auto* linea = ui::named<QFrame>(this, "Line1");
    linea->setFrameShape(QFrame::HLine);
    linea->setGeometry(88, 87, 344, 2);

    auto* aceptar = ui::named<QPushButton>(this, "CmdAceptar", QStringLiteral("&Aceptar"));
    aceptar->setGeometry(136, 96, 225, 33);
    aceptar->setDefault(true);
    ui::connect(aceptar, &QPushButton::clicked, this, &QDialog::accept);

    AplicarEstilo(this, true);
    // The form's size holds a few lines; a longer message grows the box, in the theme's letters, until it
    // shows whole within the screen (or scrolls beyond it).
    ui::fitToText(*mensaje);
    ajustadaEn_ = screen();
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect area = pantalla->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }

    // A timer measures the wait on a monotonic clock and leaves the box responsive meanwhile.
    if (Espera > 0) {
        cierre_ = ui::named<QTimer>(this, "TmrCierre");
        cierre_->setSingleShot(true);
        // Seconds become milliseconds in 64 bits and are clamped to the largest int, so 3 becomes
        // 3000, while 3000000 would overflow and instead stops at 2147483647.
        cierre_->setInterval(int(qMin<qint64>(qint64(Espera) * 1000, std::numeric_limits<int>::max())));
        ui::connect(cierre_, &QTimer::timeout, this, &QWidget::hide);
    }
}

// Rereads the public Titulo and Mensaje, so a caller changes those fields first; recording the
// screen spares the next show a second fit.
void FrmMsgBox::ActualizarLeyenda() {
    setWindowTitle(Titulo);
    mensaje_->setText(Mensaje);
    ui::fitToText(*mensaje_);
    ajustadaEn_ = screen();
    // repaint draws the new text at once, without waiting for the event loop.
    mensaje_->repaint();
}

void MostrarMensajeTemporal(const QString& Mensaje, int Estilo, const QString& Titulo, int Espera) {
    // The box lives on the stack and is destroyed as soon as exec returns.
    FrmMsgBox caja(Titulo, Mensaje, Espera, Estilo);
    caja.exec();
}

} // namespace kv
