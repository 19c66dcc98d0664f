// The settings form's advanced mode: the user's start flag or the "Avanzado" button shows the advanced
// editor instead of the tabbed form, and "&Configuracion Completa" goes on to the full form.
#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "config/Cfg.h"
#include "data/Globals.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/avanzado/FrmConfigAvanzado.h"
#include "support/ProgramDb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ModoAvanzadoTest : public testsupport::ProgramDb {
protected:
    ModoAvanzadoTest() : ProgramDb(Apertura::SoloLaBase) {
        QString cadena;
        kv::VerificaConexion(
            false, QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;"),
            cadena, 3);
    }
};

TEST_F(ModoAvanzadoTest, TheStartFlagShowsTheEditorAndFullModeLoadsTheTabbedForm) {
    kv::GrabaCfg(QStringLiteral("INICIAMODOAVANZADO_") + kv::gUsuarioLogeado, QStringLiteral(" si"));
    kv::gParametroAdicional.clear();
    kv::FrmConfiguracionPro frm;
    frm.show();
    frm.Form_Load();
    EXPECT_FALSE(frm.isVisible());
    auto* avanzado = frm.findChild<settings::FrmConfigAvanzado*>();
    ASSERT_NE(avanzado, nullptr);
    EXPECT_TRUE(avanzado->isVisible());
    EXPECT_GT(avanzado->LstCfg->topLevelItemCount(), 0);
    // The start reads the flag trimmed and in any case; the editor's box is ticked only by "SI" as it
    // writes it, so the stored "si" shows it cleared.
    EXPECT_FALSE(avanzado->ChkModoAvanzado->isChecked());

    QTest::mouseClick(avanzado->CmdModoBasico, Qt::LeftButton);
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.formulario().txt(QStringLiteral("NOMBRE"))->text(), QStringLiteral("EMPRESA DEMO S.A."));
}

TEST_F(ModoAvanzadoTest, TheAvanzadoButtonHidesTheFormForTheEditor) {
    kv::gParametroAdicional.clear();
    kv::FrmConfiguracionPro frm;
    frm.show();
    frm.Form_Load();
    QTest::mouseClick(frm.formulario().CmdAvanzado, Qt::LeftButton);
    EXPECT_FALSE(frm.isVisible());
    ASSERT_NE(frm.findChild<settings::FrmConfigAvanzado*>(), nullptr);
}

} // namespace
