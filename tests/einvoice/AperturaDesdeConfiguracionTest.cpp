// The settings form opens the electronic-invoicing form from its tab and the entrance-fees form from its
// button, through the hooks the program installs; the payment methods' window and the electronic-invoicing
// form are one window each, however often and by whatever road they are asked for.

#include "app/FrmConfiguracionPro.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "images/FrmMPMasUsados.h"
#include "platform/ui/FocusShown.h"
#include "settings/FormularioConfiguracion.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

using namespace kv;

namespace {

using AperturaDesdeConfiguracionTest = testsupport::ProgramDb;

TEST_F(AperturaDesdeConfiguracionTest, LaPestanaFCElectronicaAbreElFormularioSinModoYVuelveADatos) {
    FrmConfiguracionPro frm;
    settings::FormularioConfiguracion& f = frm.formulario();
    f.SSTab8->setCurrentIndex(3);
    EXPECT_EQ(f.SSTab8->currentIndex(), 0);
    auto* fce = frm.findChild<FrmSegundaPcFCE*>();
    ASSERT_NE(fce, nullptr);
    EXPECT_TRUE(fce->isVisible());
    EXPECT_FALSE(fce->isModal());
    fce->close();
}

TEST_F(AperturaDesdeConfiguracionTest, ElBotonDeLaAppDeIngresosAbreSuFormularioModal) {
    FrmConfiguracionPro frm;
    bool visto = false;
    const testsupport::Contestador contestador([&](QWidget&) {
        auto* ingresos = qobject_cast<frmConfigAppIngresos*>(QApplication::activeModalWidget());
        visto = ingresos != nullptr;
        if (ingresos) ingresos->cmdCancelar_Click();
    });
    frm.formulario().cmdConfigIngresos->click();
    EXPECT_TRUE(visto);
}

// ---- one window each ---------------------------------------------------------------------------------

// The windows of a kind that show.
template <class Ventana>
QList<Ventana*> abiertas() {
    QList<Ventana*> lista;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<Ventana*>(w); v && v->isVisible()) lista << v;
    return lista;
}

// The settings form shown with the keyboard, `control` on the tabs brought forward and scrolled into view.
void alFrente(FrmConfiguracionPro& frm, QWidget* control) {
    frm.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    ASSERT_TRUE(ui::focusWhereShown(control));
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(control);
}

// A click as the window system gives it: to the form's platform window, at the control's place.
void clic(FrmConfiguracionPro& frm, QWidget* control, QPoint enControl) {
    const QPoint p = control->mapTo(&frm, enControl);
    ASSERT_TRUE(frm.childAt(p) == control || control->isAncestorOf(frm.childAt(p)))
        << control->objectName().toStdString() << " cannot be clicked";
    QTest::mouseClick(frm.windowHandle(), Qt::LeftButton, {}, p);
}

// A key as the window system gives it, to the window that has the keyboard.
void tecla(FrmConfiguracionPro& frm, Qt::Key k) { QTest::keyClick(frm.windowHandle(), k); }

struct Camino {
    const char* nombre;
    std::function<void(FrmConfiguracionPro&)> pedir;
};

// The payment methods' button: a click, or Space with the button focused.
const Camino kCaminosMediosDePago[] = {
    {"click",
     [](FrmConfiguracionPro& frm) {
         QPushButton* b = frm.formulario().CmdAsignarMPMasUsados;
         alFrente(frm, b);
         clic(frm, b, b->rect().center());
     }},
    {"Space",
     [](FrmConfiguracionPro& frm) {
         alFrente(frm, frm.formulario().CmdAsignarMPMasUsados);
         tecla(frm, Qt::Key_Space);
     }},
};

// The tab "FC Electronica": a click on it, or the arrow keys along the tab bar from "Datos".
const Camino kCaminosFacturaElectronica[] = {
    {"click",
     [](FrmConfiguracionPro& frm) {
         QTabBar* barra = frm.formulario().SSTab8->tabBar();
         alFrente(frm, barra);
         clic(frm, barra, barra->tabRect(3).center());
     }},
    {"arrow keys",
     [](FrmConfiguracionPro& frm) {
         QTabBar* barra = frm.formulario().SSTab8->tabBar();
         alFrente(frm, barra);
         ASSERT_EQ(barra->currentIndex(), 0);
         for (int i = 0; i < 3; ++i) tecla(frm, Qt::Key_Right);
     }},
};

template <class Ventana>
void UnaSolaVentana(FrmConfiguracionPro& frm, const Camino (&caminos)[2],
                    const std::function<QLineEdit*(Ventana&)>& caja) {
    for (const Camino& primero : caminos) {
        for (const Camino& segundo : caminos) {
            SCOPED_TRACE(std::string(primero.nombre) + ", then " + segundo.nombre);
            primero.pedir(frm);
            QList<Ventana*> ventanas = abiertas<Ventana>();
            ASSERT_EQ(ventanas.size(), 1);
            Ventana* ventana = ventanas.first();
            // What the operator types there is still there when the window is asked for again.
            caja(*ventana)->setText(QStringLiteral("TECLEADO"));
            segundo.pedir(frm);
            ventanas = abiertas<Ventana>();
            ASSERT_EQ(ventanas.size(), 1);
            EXPECT_EQ(ventanas.first(), ventana) << "the one open is shown again";
            EXPECT_EQ(caja(*ventana)->text(), QStringLiteral("TECLEADO"));
            EXPECT_TRUE(QTest::qWaitForWindowActive(ventana)) << "it comes forward with the keyboard";
            // Closed, the next opening loads the settings anew.
            ventana->close();
            ASSERT_TRUE(abiertas<Ventana>().isEmpty());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            segundo.pedir(frm);
            ventanas = abiertas<Ventana>();
            ASSERT_EQ(ventanas.size(), 1);
            EXPECT_NE(caja(*ventanas.first())->text(), QStringLiteral("TECLEADO"));
            ventanas.first()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

class UnaVentanaTest : public testsupport::ProgramDb {
protected:
    void SetUp() override {
        frm_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm_));
    }
    FrmConfiguracionPro frm_;
};

TEST_F(UnaVentanaTest, MediosDePagoEsUnaVentana) {
    UnaSolaVentana<images::FrmMPMasUsados>(frm_, kCaminosMediosDePago,
                                           [](images::FrmMPMasUsados& v) { return v.TxtMp[0]; });
}

TEST_F(UnaVentanaTest, FacturaElectronicaEsUnaVentana) {
    UnaSolaVentana<FrmSegundaPcFCE>(frm_, kCaminosFacturaElectronica, [](FrmSegundaPcFCE& v) {
        return static_cast<QLineEdit*>(v.txtfields[0]);
    });
}

} // namespace
