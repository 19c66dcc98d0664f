// The wizard's and the advanced editor's "&Configuracion Completa" load the full settings form again:
// what the operator typed on that form since it was loaded is never dropped unasked. With such changes
// the hand-over first asks "Desea salir sin grabar?"; No leaves both windows as they were (the wizard
// stores nothing), Yes goes on. A form that was never shown (the program started in the wizard or the
// editor) holds nothing typed, and nothing is asked.

#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "config/Cfg.h"
#include "data/Globals.h"
#include "platform/core/AppError.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/avanzado/FrmConfigAvanzado.h"
#include "support/ProgramDb.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QString kDemo =
    QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");
const QString kRazonSocial = QStringLiteral("EMPRESA DEMO S.A.");
const QString kEditada = QStringLiteral("OTRA RAZON S.R.L.");

class VueltaAlFormularioTest : public testsupport::ProgramDb {
protected:
    VueltaAlFormularioTest() : ProgramDb(Apertura::SoloLaBase) {
        QString cadena;
        kv::VerificaConexion(false, kDemo, cadena, 3);
    }
};

enum class Via { Asistente, Avanzado };

struct Caso {
    const char* nombre;
    const char* parametro; // the additional start parameter
    bool avanzadoAlInicio; // the user's start flag reads "SI"
    bool entregaPrevia;    // the start window hands over to the full form first
    Via via;               // the window whose "&Configuracion Completa" is pressed
    bool editaFormulario;  // "Razón Social" typed over on the settings form before leaving it
    int respuesta;         // the answer to the question, when it is asked
    bool pregunta;         // the question is asked
};

const Caso kCasos[] = {
    // Left from the full form through its own buttons.
    {"AsistenteSinCambios", "", false, false, Via::Asistente, false, core::kNo, false},
    {"AsistenteConCambiosNo", "", false, false, Via::Asistente, true, core::kNo, true},
    {"AsistenteConCambiosSi", "", false, false, Via::Asistente, true, core::kYes, true},
    {"AvanzadoSinCambios", "", false, false, Via::Avanzado, false, core::kNo, false},
    {"AvanzadoConCambiosNo", "", false, false, Via::Avanzado, true, core::kNo, true},
    {"AvanzadoConCambiosSi", "", false, false, Via::Avanzado, true, core::kYes, true},
    // Started in the wizard or the editor: the form was never shown, nothing on it was typed.
    {"AsistenteAlInicio", "A", false, false, Via::Asistente, true, core::kNo, false},
    {"LogoAlInicio", "Logo", false, false, Via::Asistente, true, core::kNo, false},
    {"AvanzadoAlInicio", "", true, false, Via::Avanzado, true, core::kNo, false},
    // Started in a mode, handed over once, then left again with the form changed: asked as from the form.
    {"AsistenteTrasEntregarConCambiosNo", "A", false, true, Via::Asistente, true, core::kNo, true},
    {"AvanzadoTrasEntregarConCambiosNo", "", true, true, Via::Avanzado, true, core::kNo, true},
    {"AsistenteTrasEntregarConCambiosSi", "Logo", false, true, Via::Asistente, true, core::kYes, true},
};

TEST_F(VueltaAlFormularioTest, LoEscritoEnElFormularioNoSePierdeSinPreguntar) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        ui_ = ui::ScriptedInteraction();
        kv::GrabaCfg(QStringLiteral("INICIAMODOAVANZADO_ADMIN"),
                     c.avanzadoAlInicio ? QStringLiteral("SI") : QStringLiteral("NO"));
        kv::GrabaCfg(QStringLiteral("CALLE"), QStringLiteral("AV. CORRIENTES"));
        kv::gParametroAdicional = QString::fromUtf8(c.parametro);

        kv::FrmConfiguracionPro frm;
        frm.show();
        frm.Form_Load();
        settings::FormularioConfiguracion& f = frm.formulario();
        const auto asistente = [&frm] { return frm.findChild<wizard::FrmAsistenteConfig*>(); };
        const auto avanzado = [&frm]() -> settings::FrmConfigAvanzado* {
            for (auto* a : frm.findChildren<settings::FrmConfigAvanzado*>())
                if (a->isVisible()) return a;
            return nullptr;
        };
        if (c.entregaPrevia) {
            if (avanzado())
                avanzado()->CmdModoBasico->click();
            else
                asistente()->CmdModoBasico->click();
            ASSERT_TRUE(frm.isVisible());
        }
        if (c.editaFormulario) f.txt(QStringLiteral("NOMBRE"))->setText(kEditada);
        // From the full form its own button opens the window; a start mode has it on screen already.
        if (frm.isVisible()) (c.via == Via::Asistente ? f.cmdAsisitente : f.CmdAvanzado)->click();
        const bool formularioVisible = frm.isVisible();

        QWidget* otra = nullptr;
        QPushButton* boton = nullptr;
        if (c.via == Via::Asistente) {
            wizard::FrmAsistenteConfig* a = asistente();
            ASSERT_NE(a, nullptr);
            // What is typed in the wizard is stored only when the hand-over goes on.
            a->cajaDeClave(QStringLiteral("CALLE"))->setText(QStringLiteral("Florida"));
            otra = a;
            boton = a->CmdModoBasico;
        } else {
            settings::FrmConfigAvanzado* a = avanzado();
            ASSERT_NE(a, nullptr);
            otra = a;
            boton = a->CmdModoBasico;
        }
        ASSERT_TRUE(otra->isVisible());
        const qsizetype antes = ui_.messages().size();
        ui_.queueMessageAnswer(c.respuesta);
        boton->click();

        const QList<ui::MessageShown> vistos = ui_.messages().mid(antes);
        if (c.pregunta) {
            EXPECT_EQ(vistos.size(), 1) << textos().join(" / ").toStdString();
            for (const ui::MessageShown& visto : vistos) {
                EXPECT_EQ(visto.text, QStringLiteral("Desea salir sin grabar?"));
                EXPECT_EQ(visto.title, QStringLiteral("Atencion"));
            }
        } else {
            EXPECT_TRUE(vistos.isEmpty()) << textos().join(" / ").toStdString();
        }
        const bool conserva = c.pregunta && c.respuesta == core::kNo;
        if (conserva) {
            // Nothing happened: the typed value, both windows as they were, the wizard's value not stored.
            EXPECT_EQ(f.txt(QStringLiteral("NOMBRE"))->text(), kEditada);
            EXPECT_EQ(frm.isVisible(), formularioVisible);
            EXPECT_TRUE(otra->isVisible());
            EXPECT_EQ(kv::Cfg(QStringLiteral("CALLE")), QStringLiteral("AV. CORRIENTES"));
        } else {
            EXPECT_EQ(f.txt(QStringLiteral("NOMBRE"))->text(), kRazonSocial);
            EXPECT_TRUE(frm.isVisible());
            // The editor goes; the wizard stays open beside the form.
            EXPECT_EQ(otra->isVisible(), c.via == Via::Asistente);
            if (c.via == Via::Asistente) {
                EXPECT_EQ(kv::Cfg(QStringLiteral("CALLE")), QStringLiteral("Florida"));
            }
        }
        EXPECT_EQ(kv::Cfg(QStringLiteral("NOMBRE")), kRazonSocial) << "the hand-over never stores the form";
        EXPECT_FALSE(ui_.endedWith().has_value());
    }
}

// Edits kept once are still unsaved changes: the next hand-over asks again.
TEST_F(VueltaAlFormularioTest, TrasNoLaSiguienteEntregaPreguntaOtraVez) {
    kv::gParametroAdicional.clear();
    kv::FrmConfiguracionPro frm;
    frm.show();
    frm.Form_Load();
    settings::FormularioConfiguracion& f = frm.formulario();
    f.txt(QStringLiteral("NOMBRE"))->setText(kEditada);
    f.cmdAsisitente->click();
    auto* asistente = frm.findChild<wizard::FrmAsistenteConfig*>();
    ASSERT_NE(asistente, nullptr);
    for (int vez = 0; vez < 2; ++vez) {
        ui_.queueMessageAnswer(core::kNo);
        asistente->CmdModoBasico->click();
    }
    EXPECT_EQ(textos(), (QStringList{"Desea salir sin grabar?", "Desea salir sin grabar?"}));
    asistente->close();
    EXPECT_EQ(f.txt(QStringLiteral("NOMBRE"))->text(), kEditada);
}

} // namespace
