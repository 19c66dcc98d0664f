// Every window of the program as a person meets it under a window manager (support/con-pantalla
// --gestor=openbox, xfwm4 or metacity), opened as the program opens it: each window that shows is framed
// with a title bar, offers its close box and can be moved (but for the windows kept in place, which no
// manager lets the operator move), has the keyboard as it appears (a key typed then reaches the box it
// focuses), and offers no maximise and, where the manager follows the window's hints (all but openbox),
// no minimise when it asks for neither. On the offscreen platform and a display without a manager, the
// window's own flags and hints are what is checked.

#include "VentanasDeLaDemo.h"
#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "config/MsgBoxTemporal.h"
#include "data/frmReconectar.h"
#include "images/FrmDir.h"
#include "online/frmConfigPoint.h"
#include "platform/ui/WindowPlacement.h"
#include "settings/FormularioConfiguracion.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"
#include "support/VentanasX.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

using namespace kv;
namespace x11 = testsupport::x11;

namespace {

// Long enough for any loaded machine: every wait ends as soon as its condition holds.
constexpr int kEspera = 60000;

// What a window that showed offers a person, as the window manager gives it.
struct Fila {
    bool marco = false, cerrar = false, mover = false, teclado = false, minimizar = false, maximizar = false;
    bool pideCerrar = false, pideMinimizar = false, pideMaximizar = false; // its own flags
    QStringList motif;                                                     // what its Motif hints offer
    std::optional<bool> motifMueve; // whether they offer moving it; nullopt off X
    // The window it stands over (its transient owner, which a minimise takes along), by name; on X also
    // what the window system was told (WM_TRANSIENT_FOR), which must be the same window.
    std::string dueno;
};

// The windows the operator cannot move.
const std::set<std::string> kFijas = {"WizEjercicio"};

// Watches every window of the application that shows and checks it once, inside whatever modal loop
// showed it, then hides it (which also ends that loop). A key typed while a window is checked is taken
// by the window's focused box and goes no further, so that nothing is changed by it.
class Vigia : public QObject {
public:
    Vigia() { qApp->installEventFilter(this); }
    ~Vigia() override { qApp->removeEventFilter(this); }

    std::map<std::string, Fila> filas;
    std::set<const QWidget*> mantener;      // shown windows checked but left up
    const testsupport::Contestador propios; // the windows that wait are this watch's to answer

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::KeyPress && recibiendo_ && objeto->isWidgetType() &&
            static_cast<QWidget*>(objeto)->window() == recibiendo_) {
            tecleado_ = true;
            return true;
        }
        if (evento->type() != QEvent::Show || !objeto->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(objeto);
        const Qt::WindowType tipo = w->windowType();
        if (!w->isWindow() || (tipo != Qt::Window && tipo != Qt::Dialog && tipo != Qt::Tool) ||
            w->windowFlags().testFlag(Qt::FramelessWindowHint) || w->property("kvRevisada").toBool())
            return false;
        w->setProperty("kvRevisada", true);
        pendientes_.push_back(w);
        QTimer::singleShot(0, this, [this] { revisarPendientes(); });
        return false;
    }

private:
    void revisarPendientes() {
        if (revisando_) return;
        revisando_ = true;
        while (!pendientes_.empty()) {
            QPointer<QWidget> w = pendientes_.front();
            pendientes_.pop_front();
            if (w && w->isVisible()) revisar(*w);
            if (w && !mantener.contains(w)) w->hide();
        }
        revisando_ = false;
    }

    void revisar(QWidget& w) {
        const std::string nombre = w.objectName().toStdString();
        Fila& f = filas[nombre];
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, kEspera)) << nombre << " never showed";
        const Qt::WindowFlags flags = w.windowHandle()->flags();
        f.pideCerrar = flags.testFlag(Qt::WindowCloseButtonHint);
        f.pideMinimizar = flags.testFlag(Qt::WindowMinimizeButtonHint);
        f.pideMaximizar = flags.testFlag(Qt::WindowMaximizeButtonHint);
        f.motif = x11::botonesMotif(w);
        f.motifMueve = x11::motifOfreceMover(w);
        if (const QWindow* dueno = w.windowHandle()->transientParent()) {
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->windowHandle() == dueno) f.dueno = t->objectName().toStdString();
            const auto dicho = x11::propiedad(w, "WM_TRANSIENT_FOR");
            if (x11::enX() && (!dicho || dicho->size() != 1 || (*dicho)[0] != dueno->winId()))
                f.dueno += " (another window on X)";
        }
        if (x11::gestor().isEmpty()) return;
        // The manager frames the window and names what it allows on it; then the window has the keyboard.
        std::optional<QMargins> marco;
        std::optional<QStringList> acciones;
        (void)QTest::qWaitFor(
            [&] {
                marco = x11::marco(w);
                acciones = x11::accionesPermitidas(w);
                return marco && acciones;
            },
            kEspera);
        // What it offers once placed: while its placement settles the program fits a fixed size again to the
        // frame the manager tells, and in that instant the manager may offer a resize it takes back.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ui::placementWatched(w); }, kEspera))
            << nombre << ": its placement never settled";
        // Whatever the manager does with the window's hints after it first framed it is done.
        EXPECT_TRUE(x11::trasElGestor(w)) << nombre << ": the window manager never answered";
        marco = x11::marco(w);
        acciones = x11::accionesPermitidas(w);
        f.marco = marco && marco->top() > 0;
        const QStringList a = acciones.value_or(QStringList());
        f.cerrar = a.contains(QStringLiteral("CLOSE"));
        f.mover = a.contains(QStringLiteral("MOVE"));
        f.minimizar = a.contains(QStringLiteral("MINIMIZE"));
        f.maximizar =
            a.contains(QStringLiteral("MAXIMIZE_HORZ")) || a.contains(QStringLiteral("MAXIMIZE_VERT"));
        // A key typed once the window has the keyboard reaches its focused box. The keyboard comes by
        // itself: nothing here clicks or activates the window.
        if (QTest::qWaitFor([&] { return x11::tieneElTeclado(w); }, kEspera)) {
            recibiendo_ = &w;
            tecleado_ = false;
            x11::teclearDondeEstaElTeclado('x');
            f.teclado = QTest::qWaitFor([&] { return tecleado_; }, kEspera);
            recibiendo_ = nullptr;
        }
    }

    std::deque<QPointer<QWidget>> pendientes_;
    bool revisando_ = false;
    QWidget* recibiendo_ = nullptr;
    bool tecleado_ = false;
};

class BotonesDeVentanaTest : public VentanasDeLaDemo {};

// How the program opens each window, from the settings form where it has a way to it (its buttons and its
// tabs), else as the part of the program that shows it does.
struct Abridor {
    const char* ventana;
    std::function<void(FrmConfiguracionPro&)> abrir;
};

const Abridor kAbridores[] = {
    {"frmConfigAppIngresos", [](FrmConfiguracionPro& frm) { frm.formulario().cmdConfigIngresos->click(); }},
    {"FrmMPMasUsados", [](FrmConfiguracionPro& frm) { frm.formulario().CmdAsignarMPMasUsados->click(); }},
    {"FrmSegundaPcFCE", [](FrmConfiguracionPro& frm) { frm.formulario().SSTab8->setCurrentIndex(3); }},
    {"WizEjercicio", [](FrmConfiguracionPro& frm) { frm.formulario().CmdCrearEjercicio->click(); }},
    {"FrmAsistenteConfig", [](FrmConfiguracionPro& frm) { frm.formulario().cmdAsisitente->click(); }},
    // The wizard's payment-methods page opens it over the wizard; the folder picker opens over its owner.
    {"frmConfigPoint",
     [](FrmConfiguracionPro& frm) {
         frmConfigPoint terminales(&frm);
         terminales.exec();
     }},
    {"FrmDir",
     [](FrmConfiguracionPro& frm) {
         images::FrmDir carpetas(&frm);
         carpetas.exec();
     }},
    {"FrmMsgBox",
     [](FrmConfiguracionPro&) {
         MostrarMensajeTemporal(QStringLiteral("Se registraron errores"), 64, QStringLiteral("Aviso"), 0);
     }},
    {"frmReconectar",
     [](FrmConfiguracionPro&) {
         frmReconectar reconexion;
         reconexion.show();
         (void)QTest::qWaitFor([&] { return !reconexion.isVisible(); }, kEspera);
     }},
    {"FrmConfigAvanzado", [](FrmConfiguracionPro& frm) { frm.formulario().CmdAvanzado->click(); }},
};

TEST_F(BotonesDeVentanaTest, CadaVentanaConMarcoTecladoYSinMinimizarNiMaximizar) {
    Vigia vigia;
    FrmConfiguracionPro frm;
    frm.Form_Load();
    vigia.mantener.insert(&frm);
    frm.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vigia.filas.contains("FrmConfiguracionPro"); }, kEspera));
    for (const Abridor& a : kAbridores) {
        SCOPED_TRACE(a.ventana);
        if (!frm.isVisible()) frm.show();
        a.abrir(frm);
        EXPECT_TRUE(QTest::qWaitFor([&] { return vigia.filas.contains(a.ventana); }, kEspera))
            << a.ventana << " did not open";
        // Checked and hidden, whether modal or not.
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->isVisible() && w->objectName() == QLatin1String(a.ventana)) return false;
                return true;
            },
            kEspera);
    }
    const QString gestor = x11::gestor();
    const bool sigueLasPistas = gestor == QLatin1String("xfwm4") || gestor == QLatin1String("metacity");
    // The figures of the run, window by window.
    std::string tabla = "window | frame close move keyboard minimise maximise\n";
    for (const auto& [nombre, f] : vigia.filas) {
        SCOPED_TRACE(nombre);
        tabla += nombre + " | " + (f.marco ? "y" : "n") + " " + (f.cerrar ? "y" : "n") + " " +
                 (f.mover ? "y" : "n") + " " + (f.teclado ? "y" : "n") + " " + (f.minimizar ? "y" : "n") +
                 " " + (f.maximizar ? "y" : "n") + "\n";
        if (!f.pideMinimizar && !f.pideMaximizar) {
            EXPECT_EQ(f.motif, QStringList()) << "its Motif hints offer what its flags do not";
        }
        const bool fija = kFijas.contains(nombre);
        if (f.motifMueve) {
            EXPECT_EQ(*f.motifMueve, !fija) << "its Motif hints " << (fija ? "offer" : "refuse") << " moving";
        }
        if (gestor.isEmpty()) continue;
        EXPECT_TRUE(f.marco) << "no title bar";
        if (f.pideCerrar) {
            EXPECT_TRUE(f.cerrar) << "no close box";
        }
        EXPECT_EQ(f.mover, !fija) << (fija ? "can be moved" : "cannot be moved");
        EXPECT_TRUE(f.teclado) << "a key typed as it appeared went elsewhere";
        if (!f.pideMaximizar) {
            EXPECT_FALSE(f.maximizar) << "offers maximise";
        }
        if (!f.pideMinimizar && sigueLasPistas) {
            EXPECT_FALSE(f.minimizar) << "offers minimise";
        }
    }
    std::printf("%s", tabla.c_str());
    // What the form opens from its own buttons and tabs stands over it, and goes with it when it is
    // minimised.
    for (const char* ventana : {"frmConfigAppIngresos", "FrmMPMasUsados", "FrmSegundaPcFCE", "WizEjercicio",
                                "frmConfigPoint", "FrmDir"}) {
        ASSERT_TRUE(vigia.filas.contains(ventana)) << ventana;
        EXPECT_EQ(vigia.filas.at(ventana).dueno, "FrmConfiguracionPro") << ventana << " stands over no form";
    }
    for (const Abridor& a : kAbridores) {
        ASSERT_TRUE(vigia.filas.contains(a.ventana)) << a.ventana;
        const Fila& f = vigia.filas.at(a.ventana);
        EXPECT_FALSE(f.pideMinimizar || f.pideMaximizar) << a.ventana << " asks for minimise or maximise";
    }
}

} // namespace
