#include "config/Cartel.h"

#include "config/Tema.h"
#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/ui/InputHold.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowPlacement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cmath>
#include <limits>

namespace kv {

namespace {

constexpr int kCuadros = 12;
constexpr int kIntervaloAnimacion = 100;
// The least time between two paintings of the lines: a long pass calls CartelMostrar once per item,
// far more often than anyone can read, and painting each one cost more than the items themselves.
constexpr int kIntervaloPintado = 50;
const QString kCaptionCancelar = QStringLiteral("&Cancelar");
const QString kCaptionAbortado = QStringLiteral("Abortado");

// One frame of the busy animation: a ring of dots with the current one dark.
QPixmap cuadroAnimacion(int numero, const QSize& tamano) {
    QPixmap cuadro(tamano);
    cuadro.fill(Qt::transparent);
    QPainter pintor(&cuadro);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QPointF centro(tamano.width() / 2.0, tamano.height() / 2.0);
    const double radio = std::min(tamano.width(), tamano.height()) * 0.36;
    for (int i = 0; i < kCuadros; ++i) {
        const double angulo = 2.0 * M_PI * i / kCuadros - M_PI / 2.0;
        const int distancia = (numero - 1 - i + kCuadros) % kCuadros;
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(40, 90, 160, 255 - distancia * 18));
        pintor.drawEllipse(centro + QPointF(std::cos(angulo), std::sin(angulo)) * radio, 4.0, 4.0);
    }
    return cuadro;
}

QString VariantATexto(const QVariant& valor) {
    return valor.isNull() || !valor.isValid() ? QString() : valor.toString();
}

} // namespace

// The notice window (sizes from the form's twips at 15 to a pixel).
class Lbf_CtrlDisplay : public QWidget {
public:
    Lbf_CtrlDisplay() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint) {
        setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Its "Cancelar" is the one thing the operator may press while the step holds the database.
        ui::takesInputWhileHeld(*this);
        setFixedSize(kTamano);
        setAutoFillBackground(true);

        for (int i = 0; i < 3; ++i) {
            auto* linea = ui::named<QLabel>(this, "LblCtrol");
            linea->setProperty(ui::kIndex, i);
            // Of a fixed size, as everything in this window placed by hand: a new line of text then
            // does not ask the shown window to lay itself out again (it has no layout to ask), which
            // cost more than the line itself at a step per control.
            linea->move(0, 8 + 24 * i);
            linea->setFixedSize(kTamanoLinea);
            linea->setAlignment(Qt::AlignCenter);
            // A line longer than the label breaks into more (see ajustarLineas).
            linea->setWordWrap(true);
            lineas[i] = linea;
        }

        imagen = ui::named<QLabel>(this, "Image1");
        imagen->move(232, 88);
        imagen->setFixedSize(73, 65);
        // The frames are drawn once for the process (the notice opens and closes many times) and kept
        // to its end: a pixmap must not outlive the application object in a static's destructor.
        static const auto* dibujados = [size = imagen->size()] {
            auto* frames = new std::array<QPixmap, kCuadros>;
            for (int i = 0; i < kCuadros; ++i) (*frames)[size_t(i)] = cuadroAnimacion(i + 1, size);
            return frames;
        }();
        cuadros = *dibujados;

        reloj = ui::named<QTimer>(this, "Timer1");
        ui::connect(reloj, &QTimer::timeout, this, [this] { avanzarCuadro(); });

        pintado = new QTimer(this);
        pintado->setSingleShot(true);
        ui::connect(pintado, &QTimer::timeout, this, [this] { pintar(); });

        cancelar = ui::named<QPushButton>(this, "CmdDisplayCancelar");
        cancelar->setGeometry(208, 160, 113, 25);
        ui::connect(cancelar, &QPushButton::clicked, this, [this] { cancelar->setText(kCaptionAbortado); });
        aspectoInicial();
    }

    // Puts a window kept from an earlier notice (closed: its timers stopped) back as the constructor
    // leaves a new one, so that preparar() ends it as it ends a new one: no caption, no lines, the
    // first step painted at once, the animation from its first frame, not above other windows, nothing
    // with the focus (a pressed button took it).
    void reiniciar() {
        ultimoPintado = kNunca;
        setUpdatesEnabled(true);
        cuadro = 0;
        setWindowTitle(QString());
        // Changes nothing unless the last notice was put above the others (then a new platform window).
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (QWidget* foco = focusWidget()) foco->clearFocus();
        cancelar->setDown(false);
        aspectoInicial();
    }

    // The look the window is built with. The styling works from what it finds (a caption's colours
    // follow the ones it holds, a font over 12 points is left as it is, a button takes the colour of
    // the role its caption tells), so a kept window is given this look again before each styling: it
    // then ends styled exactly as a new one would, whatever the workstation's style was last time.
    void aspectoInicial() {
        setPalette(QPalette());
        QPalette blanco = palette();
        blanco.setColor(QPalette::Window, Qt::white);
        setPalette(blanco);

        QFont letra(QStringLiteral("MS Sans Serif"));
        letra.setPointSize(12);
        letra.setBold(true);
        for (QLabel* linea : lineas) {
            linea->setText(QString());
            linea->setPalette(QPalette());
            linea->setFont(letra);
            linea->setAutoFillBackground(true);
        }
        imagen->setPalette(QPalette());
        imagen->setFont(QFont());
        imagen->setAutoFillBackground(false);

        cancelar->hide();
        cancelar->setText(QString());
        cancelar->setPalette(QPalette());
        cancelar->setFont(QFont());
        cancelar->setFlat(false);
        cancelar->setAutoFillBackground(false);
    }

    // Themed, centred, first frame showing, translucent and animating, as the form is at its load.
    void preparar() {
        AplicarEstilo(this, true);
        if (const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen()) {
            const QRect area = pantalla->geometry();
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        }
        cancelar->setText(kCaptionCancelar);
        imagen->setPixmap(cuadros[0]);
        setWindowOpacity(200.0 / 255.0);
        reloj->start(kIntervaloAnimacion);
        ajustarLineas();
    }

    // The window as designed where its lines fit their labels and the design fits its screen; where one
    // does not (a long name or value of a step), the labels grow and the window with them until every
    // line shows whole, within the screen; where the screen is narrower than the design (larger letters on
    // a small screen), the labels narrow to its width and their lines wrap. The window keeps its centre.
    void ajustarLineas() {
        const QScreen* pantalla = screen();
        bool comoDisenada =
            size() == kTamano && (!pantalla || ui::roomOn(*pantalla).width() >= kTamano.width());
        for (const QLabel* linea : lineas) {
            // A line of one row within its label asks for no measuring of its wrapping.
            comoDisenada =
                comoDisenada && linea->size() == kTamanoLinea && !linea->text().contains(u'\n') &&
                linea->fontMetrics().horizontalAdvance(linea->text()) <= linea->contentsRect().width();
        }
        if (!comoDisenada) ui::fitToText(QList<QLabel*>(lineas.begin(), lineas.end()));
    }

    // Takes the lines of a step at once (they are what the window holds from now on) and paints them
    // when the last painting is at least kIntervaloPintado old by the program's clock; otherwise the window
    // keeps its picture and a timer paints the newest lines when the interval is over.
    // True when the lines were painted now (and the event loop is due).
    bool mostrarPaso(const std::array<const QString*, 3>& textos) {
        const qint64 ahora = core::nowMSecs();
        // Never painted: no interval to measure (the difference from kNunca would overflow).
        const qint64 transcurrido = ultimoPintado == kNunca ? kIntervaloPintado : ahora - ultimoPintado;
        // A clock set back counts as an interval over.
        const bool aTiempo = transcurrido >= kIntervaloPintado || transcurrido < 0;
        if (!aTiempo) setUpdatesEnabled(false); // the lines change, the picture waits
        bool cambiadas = false;
        for (int i = 0; i < 3; ++i) {
            if (textos[i] && lineas[i]->text() != *textos[i]) {
                lineas[i]->setText(*textos[i]);
                cambiadas = true;
            }
        }
        porAjustar = porAjustar || cambiadas;
        if (aTiempo)
            pintar();
        else if (!pintado->isActive())
            pintado->start(int(qMax<qint64>(1, kIntervaloPintado - transcurrido)));
        return aTiempo;
    }

    void pintar() {
        pintado->stop();
        // Only lines about to be seen are fitted: a step per control changes them far more often than the
        // window paints, and measuring each text costs more than the step.
        if (porAjustar) {
            porAjustar = false;
            ajustarLineas();
        }
        setUpdatesEnabled(true);
        repaint();
        ultimoPintado = core::nowMSecs();
    }

    void avanzarCuadro() {
        ++cuadro;
        imagen->setPixmap(cuadros[(cuadro - 1) % kCuadros]);
        if (cuadro >= kCuadros) cuadro = 0;
    }

    static constexpr QSize kTamano{523, 186};
    static constexpr QSize kTamanoLinea{521, 19};
    std::array<QLabel*, 3> lineas{};
    QLabel* imagen = nullptr;
    QTimer* reloj = nullptr;
    QTimer* pintado = nullptr; // paints lines held back by the interval
    bool porAjustar = false;   // lines changed since the window last fitted them
    static constexpr qint64 kNunca = std::numeric_limits<qint64>::min();
    qint64 ultimoPintado = kNunca; // by the program's clock, in milliseconds
    QPushButton* cancelar = nullptr;
    std::array<QPixmap, kCuadros> cuadros;
    qint16 cuadro = 0;
};

Dll_Display::Dll_Display() = default;

// A notice takes its window with it. The shared notice is a static and ends after the application
// object: by then the application has deleted every window, this one too (ui::deleteWindows), and
// nothing is left to delete.
Dll_Display::~Dll_Display() {
    if (QCoreApplication::instance()) delete ventana_.data();
}

QWidget* Dll_Display::ventana() const { return abierta_ ? ventana_.data() : nullptr; }

// Opening a notice after closing one takes the window kept at the close: making a new one, its
// platform window and its backing store cost several times what putting the kept one back does, and
// the program opens and closes the notice a few times at every start.
Lbf_CtrlDisplay* Dll_Display::ventanaCreada() {
    if (!ventana_) {
        ventana_ = new Lbf_CtrlDisplay;
        ventana_->preparar();
    } else if (!abierta_) {
        ventana_->reiniciar();
        ventana_->preparar();
    }
    abierta_ = true;
    return ventana_.data();
}

void Dll_Display::CartelInicio(const QString& Titulo, int PermiteCancelar) {
    Lbf_CtrlDisplay* v = ventanaCreada();
    v->reloj->start(kIntervaloAnimacion);
    v->setWindowTitle(Titulo);
    v->cancelar->setVisible(PermiteCancelar != 0);
    v->setUpdatesEnabled(true);
    v->show();
}

void Dll_Display::CartelMostrar(bool& Cancelado, const std::optional<QVariant>& L1,
                                const std::optional<QVariant>& l2, const std::optional<QVariant>& l3) {
    Lbf_CtrlDisplay* v = ventanaCreada();
    const std::optional<QVariant>* dados[3] = {&L1, &l2, &l3};
    QString textos[3];
    std::array<const QString*, 3> dadas{};
    for (int i = 0; i < 3; ++i) {
        if (!dados[i]->has_value()) continue;
        textos[i] = ado::maskSecrets(VariantATexto(**dados[i]));
        dadas[i] = &textos[i];
    }
    // The event loop runs with the painting, at most every kIntervaloPintado: a pass over hundreds of
    // items let it run once per item, which cost more than the items, and a click on "Cancelar" waits
    // for it no longer than a person notices.
    if (v->mostrarPaso(dadas)) ui::interaction().processEvents();
    Cancelado = v->cancelar->text() == kCaptionAbortado;
}

// The window stays, hidden and idle, for the next notice (lines held back for painting are dropped
// with it); ventana() no longer gives it.
void Dll_Display::CartelCerrar() {
    Lbf_CtrlDisplay* v = abierta_ ? ventana_.data() : nullptr;
    abierta_ = false;
    if (!v) return;
    v->reloj->stop();
    v->pintado->stop();
    v->hide();
}

void Dll_Display::setSiempre_Visible(bool vNewValue) {
    Lbf_CtrlDisplay* v = ventanaCreada();
    const QRect lugar = v->geometry();
    const bool visible = v->isVisible();
    v->setWindowFlag(Qt::WindowStaysOnTopHint, vNewValue);
    v->setGeometry(lugar);
    if (visible) v->show();
}

Dll_Display& gCartel() {
    static Dll_Display cartel;
    return cartel;
}

} // namespace kv
