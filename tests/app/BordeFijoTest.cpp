// How the windows answer what a person does to their frame and keys, on a virtual display with and
// without a window manager (support/con-pantalla) as on the offscreen platform: a window with a fixed
// border cannot be resized or maximised, the settings form lays its pages out again when maximised, and
// the timed message box does not close on Esc.

#include "VentanasDeLaDemo.h"
#include "accounting/WizEjercicio.h"
#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "config/MsgBoxTemporal.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/FrmDir.h"
#include "images/FrmMPMasUsados.h"
#include "online/frmConfigPoint.h"
#include "platform/ui/WindowPlacement.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/avanzado/FrmConfigAvanzado.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"
#include "support/VentanasX.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kv;

namespace {

class BordeFijoTest : public VentanasDeLaDemo {
protected:
    static bool conGestor() { return qEnvironmentVariableIsSet("KV_CON_GESTOR"); }

    // Shown and, under a window manager, framed; placed where it stays (the program's watch over its
    // placement is over).
    static void mostrar(QWidget& w) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, 60000)) << w.objectName().toStdString();
        if (conGestor())
            (void)QTest::qWaitFor([&] { return !w.windowHandle()->frameMargins().isNull(); }, 60000);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ui::placementWatched(w); }, 60000))
            << w.objectName().toStdString() << ": its placement never settled";
    }

    // Waits until the window manager has dealt with every request made of the window so far.
    static void trasElGestor(QWidget& w) {
        ASSERT_TRUE(testsupport::x11::trasElGestor(w)) << "the window manager never answered";
    }
};

// Every window whose frame is fixed: maximising it, as its title bar's button or a double click on the
// title would, or dragging its border leaves it the size it opened at.
TEST_F(BordeFijoTest, NoSeAgrandaNiSeMaximiza) {
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> ventanas = {
        {"frmConfigAppIngresos", [] { return std::make_unique<frmConfigAppIngresos>(); }},
        {"FrmSegundaPcFCE",
         [] {
             auto f = std::make_unique<FrmSegundaPcFCE>();
             f->Form_Load();
             return f;
         }},
        {"FrmDir", [] { return std::make_unique<images::FrmDir>(); }},
        {"FrmMPMasUsados", [] { return std::make_unique<images::FrmMPMasUsados>(); }},
        {"frmConfigPoint", [] { return std::make_unique<frmConfigPoint>(); }},
        {"FrmAsistenteConfig",
         [] {
             auto f = std::make_unique<wizard::FrmAsistenteConfig>();
             f->Form_Load();
             return f;
         }},
        {"FrmConfigAvanzado",
         [] {
             auto f = std::make_unique<settings::FrmConfigAvanzado>();
             f->Form_Load();
             return f;
         }},
        {"WizEjercicio",
         [] {
             auto f = std::make_unique<accounting::WizEjercicio>();
             f->Form_Load();
             return f;
         }},
        {"FrmMsgBox",
         [] { return std::make_unique<FrmMsgBox>(QStringLiteral("Aviso"), QStringLiteral("Hola"), 0, 64); }},
    };
    for (const auto& [nombre, crear] : ventanas) {
        SCOPED_TRACE(nombre);
        std::unique_ptr<QWidget> w = crear();
        mostrar(*w);
        const QSize tamano = w->size();
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        EXPECT_EQ(w->size(), w->minimumSize());
        // Only a window manager maximises or resizes a window at a person's request, and it keeps to the
        // sizes the window allows; without one nothing does.
        if (!conGestor()) {
            w->hide();
            continue;
        }
        w->showMaximized();
        trasElGestor(*w);
        EXPECT_EQ(w->size(), tamano) << "maximised to " << w->width() << "x" << w->height();
        if (w->windowHandle()) {
            w->windowHandle()->resize(tamano + QSize(120, 90));
            trasElGestor(*w);
        }
        EXPECT_EQ(w->size(), tamano) << "resized to " << w->width() << "x" << w->height();
        w->hide();
    }
}

// The settings form has a border that can be dragged: maximised, its tabs take the room it gets, and it
// stays maximised, whether the maximising comes before it first shows, while the program still watches
// where it opened (a window manager may frame and move it then), or once it is placed. The program stops
// placing it the moment it is maximised.
class FormularioMaximizado : public BordeFijoTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FormularioMaximizado, OcupaSuLugarYLoConserva) {
    const std::string cuando = GetParam();
    // Only a window manager maximises a window on an X display; the offscreen platform does it itself.
    if (qEnvironmentVariableIsSet("KV_PANTALLA_REAL") && !conGestor())
        GTEST_SKIP() << "no window manager to maximise it";
    FrmConfiguracionPro frm;
    frm.Form_Load();
    if (cuando == "antes") {
        frm.showMaximized();
    } else if (cuando == "vigilado") {
        frm.show();
        ASSERT_TRUE(ui::placementWatched(frm));
        frm.showMaximized();
    } else {
        mostrar(frm);
        frm.showMaximized();
    }
    // From the moment it is maximised the program no longer places it: placing it then would take it
    // back to its normal size while the window manager holds it maximised, or leave it where no
    // manager keeps it (some keep it maximised whatever the program asks, others do not).
    EXPECT_FALSE(ui::placementWatched(frm)) << "the program still places the maximised window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm, 60000));
    const QRect sitio = frm.screen()->availableGeometry();
    const auto maximizado = [&] {
        return frm.width() >= sitio.width() - 40 && frm.height() >= sitio.height() - 80;
    };
    (void)QTest::qWaitFor(maximizado, 60000);
    // Whatever the program still does to place it is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui::placementWatched(frm); }, 60000));
    if (conGestor()) trasElGestor(frm);
    QApplication::processEvents();
    EXPECT_TRUE(frm.isMaximized());
    ASSERT_TRUE(maximizado()) << "back at " << frm.width() << "x" << frm.height();
    QTabWidget* pestanas = frm.formulario().SSTab1;
    const QRect lugar(pestanas->mapTo(&frm, QPoint()), pestanas->size());
    EXPECT_GE(lugar.width(), frm.width() - 40) << "the tabs stay " << lugar.width() << " wide";
    EXPECT_GE(lugar.bottom(), frm.height() - 120) << "the tabs end at " << lugar.bottom();
    for (QPushButton* b : frm.findChildren<QPushButton*>()) {
        if (!b->isVisible() || b->window() != &frm) continue;
        EXPECT_TRUE(frm.rect().contains(QRect(b->mapTo(&frm, QPoint()), b->size())))
            << b->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cuando, FormularioMaximizado, ::testing::Values("antes", "vigilado", "despues"),
                         [](const auto& info) { return std::string(info.param); });

// Esc leaves the timed box up; Enter presses its Aceptar.
TEST_F(BordeFijoTest, LaCajaTemporalNoSeCierraConEsc) {
    bool seguia = false;
    bool cerrada = false;
    const testsupport::Contestador contestador([&](QWidget&) {
        auto* caja = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!caja) return;
        (void)QTest::qWaitForWindowExposed(caja, 60000);
        QTest::keyClick(caja, Qt::Key_Escape);
        QApplication::processEvents();
        seguia = caja->isVisible();
        QTest::keyClick(caja, Qt::Key_Return);
        cerrada = true;
    });
    QTimer respaldo; // whatever happens, the box does not stay up
    QObject::connect(&respaldo, &QTimer::timeout, qApp, [] {
        if (auto* caja = qobject_cast<QDialog*>(QApplication::activeModalWidget())) caja->accept();
    });
    respaldo.start(120000);
    MostrarMensajeTemporal(QStringLiteral("Se registraron errores"), 64, QStringLiteral("Aviso"), 0);
    EXPECT_TRUE(seguia) << "Esc closed it";
    EXPECT_TRUE(cerrada);
}

} // namespace
