#include "data/frmReconectar.h"

#include "platform/ui/Interaction.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowButtons.h"

#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace kv {

namespace {

frmReconectar::Themer& themer() {
    static frmReconectar::Themer instance;
    return instance;
}

// The form is laid out in twips, as designed; 15 twips make a pixel at 96 dpi.
int px(int twips) { return twips / 15; }

} // namespace

void frmReconectar::setThemer(Themer t) { themer() = std::move(t); }

frmReconectar::frmReconectar(QWidget* parent) : QWidget(parent) {
    const QString caption = QStringLiteral("Intentando reconectar con el servidor…");
    setObjectName(QStringLiteral("frmReconectar"));
    ui::withoutMinimiseOrMaximise(*this, ui::CloseBox::None);
    setWindowTitle(caption);
    setFixedSize(px(4560), px(1905));

    lblMensaje = ui::named<QLabel>(this, "lblMensaje", caption);
    lblMensaje->setAlignment(Qt::AlignCenter);
    lblMensaje->setWordWrap(true);
    lblMensaje->setFont(QFont(QStringLiteral("Segoe UI"), 9.75));
    lblMensaje->setGeometry(px(120), px(120), px(4215), px(615));

    prgIntentos = ui::named<QProgressBar>(this, "prgIntentos");
    prgIntentos->setRange(0, 100);
    prgIntentos->setGeometry(0, px(960), px(4575), px(375));

    CmdReintentar = ui::named<QPushButton>(this, "CmdReintentar", QStringLiteral("Reintentar"));
    CmdReintentar->setGeometry(px(600), px(1440), px(1455), px(375));
    CmdReintentar->setEnabled(false);

    cmdCancelar = ui::named<QPushButton>(this, "cmdCancelar", QStringLiteral("Cerrar Sistema"));
    cmdCancelar->setGeometry(px(2400), px(1440), px(1455), px(375));

    ui::connect(cmdCancelar, &QPushButton::clicked, this, [this] { Cancelar = true; });
    ui::connect(CmdReintentar, &QPushButton::clicked, this, [this] { Reintentar = true; });

    // Load: centred on the screen, flags cleared, bar at 0, the program's theme.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    Cancelar = false;
    prgIntentos->setValue(0);
    if (themer()) themer()(*this);
    MostrarMensaje(caption);
}

void frmReconectar::MostrarMensaje(const QString& texto) {
    lblMensaje->setText(texto);
    // The form as designed is narrower than its own title in a title bar, and holds two lines of the
    // message: it widens for the title and grows for a longer message, centred as it was.
    ui::fitToText(*lblMensaje, ui::widthForTitle(*this));
}

} // namespace kv
