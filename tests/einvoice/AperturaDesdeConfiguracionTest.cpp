// The settings form opens the electronic-invoicing form from its tab and the entrance-fees form from its
// button, through the hooks the program installs.

#include "app/FrmConfiguracionPro.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "einvoice/frmConfigAppIngresos.h"
#include "settings/FormularioConfiguracion.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;

namespace {

using AperturaDesdeConfiguracionTest = testsupport::ProgramDb;

// Picking tab 3 opens the electronic-invoicing form as a child, visible and not modal, and the tab
// control returns to tab 0.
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
    // click() blocks while the modal form runs. The Contestador callback is what sees it as the
    // active modal widget, records that, and cancels it so that click() returns.
    const testsupport::Contestador contestador([&](QWidget&) {
        auto* ingresos = qobject_cast<frmConfigAppIngresos*>(QApplication::activeModalWidget());
        visto = ingresos != nullptr;
        if (ingresos) ingresos->cmdCancelar_Click();
    });
    frm.formulario().cmdConfigIngresos->click();
    EXPECT_TRUE(visto);
}

} // namespace
