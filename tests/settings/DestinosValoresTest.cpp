// Each value the Accept writes checked against every column it goes to, side steps included: a stock
// group's name, written into the business units and the deposits of the group; and, where the settings
// table keeps its values in columns of limited size, every box, list and rich-text box of the form. A
// box stops typing at the shortest of its columns; a longer value (a stored one, shown whole) is refused
// before anything is written, naming the box, where it is and the limit.

#include "settings/GrabacionFixture.h"

#include "config/CeldasGrilla.h"
#include "config/Cfg.h"
#include "config/LargosEnBase.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/Aceptar.h"
#include "settings/EdicionGrillas.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrillasPrueba.h"
#include "support/LimitesDeCajas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using settings::FormularioConfiguracion;

const QString kGrupo1 = QStringLiteral("Stock_Grupo1_nombre");

class DestinosValoresTest : public settingstest::GrabacionFixture {
protected:
    DestinosValoresTest() {
        // A unit and the deposit in the first group: the rename and the deposit groups write its name.
        guardar(QStringLiteral("Stock_Grupo1_Nombre"), QStringLiteral("VIEJO"));
        ejecutar(QStringLiteral("UPDATE V_TA_UNIDADNEGOCIO SET GRUPO = 'VIEJO'"));
        ejecutar(QStringLiteral("UPDATE V_TA_DEPOSITO SET grupo = 'VIEJO'"));
    }

    std::unique_ptr<FormularioConfiguracion> formulario(bool conDepositos) {
        auto f = std::make_unique<FormularioConfiguracion>();
        settingstest::abrirFormulario(*f);
        for (int i = 0; i < f->lst_GRUPO[0]->count(); ++i)
            f->lst_GRUPO[0]->item(i)->setSelected(conDepositos);
        return f;
    }

    // A value put into the box whole, as a stored value or a picker puts it.
    static void poner(QLineEdit* caja, const QString& texto) { caja->setText(texto); }
};

// The fault as the operator met it: with no deposit chosen in the group, a name one character too long
// for the units was reported saved while the units kept the old name, and the setting the long one, so
// that no later rename found them again. Now the box stops at 50, and a longer name is refused before
// anything is written; one that fits reaches the setting, the units and the deposits.
TEST_F(DestinosValoresTest, ElNombreDeUnGrupoCabeEnLasUnidadesYLosDepositos) {
    for (const bool conDepositos : {false, true}) {
        SCOPED_TRACE(conDepositos ? "deposits chosen" : "no deposit chosen");
        const QString antes = baseDeDatos();
        {
            auto f = formulario(conDepositos);
            QLineEdit* caja = f->txt(kGrupo1);
            escribir(caja, QString(60, u'N'));
            EXPECT_EQ(caja->text().size(), 50) << "typing stops at the units' column";

            ui::ScriptedInteraction operador;
            ui::ScopedInteraction alcance(operador);
            poner(caja, QString(51, u'N'));
            EXPECT_FALSE(settings::Aceptar(*f));
            ASSERT_EQ(operador.messages().size(), 1);
            const ui::MessageShown& m = operador.messages().first();
            EXPECT_EQ(m.title, QStringLiteral("Aviso al operador"));
            EXPECT_EQ(
                m.text,
                QStringLiteral("El campo \"Nombre del grupo 1\" de \"Stock > Otros\" tiene 51 caracteres: la "
                               "base de datos admite hasta 50."));
            EXPECT_TRUE(f->CampoInvalido);
            EXPECT_EQ(baseDeDatos(), antes) << "nothing written";
        }
        const QString nombre = QString(49, u'M') + u'Z';
        {
            auto f = formulario(conDepositos);
            escribir(f->txt(kGrupo1), nombre);
            ui::ScriptedInteraction operador;
            ui::ScopedInteraction alcance(operador);
            ASSERT_TRUE(settings::Aceptar(*f)) << textos().join(" / ").toStdString();
        }
        EXPECT_EQ(kv::Cfg(kGrupo1), nombre);
        EXPECT_EQ(filas("SELECT DISTINCT GRUPO FROM V_TA_UNIDADNEGOCIO"), QStringList{nombre});
        EXPECT_EQ(filas("SELECT DISTINCT grupo FROM V_TA_DEPOSITO"),
                  QStringList{conDepositos ? nombre : QString()});
        // Back to the old name for the next case.
        guardar(QStringLiteral("Stock_Grupo1_Nombre"), QStringLiteral("VIEJO"));
        ejecutar(QStringLiteral("UPDATE V_TA_UNIDADNEGOCIO SET GRUPO = 'VIEJO'"));
        ejecutar(QStringLiteral("UPDATE V_TA_DEPOSITO SET grupo = 'VIEJO'"));
    }
}

// A name stored longer than the units take (by another program, or before this check) is shown whole,
// never cut by the box, and refused until the operator shortens it.
TEST_F(DestinosValoresTest, UnNombreGuardadoMasLargoSeMuestraEnteroYSeRechaza) {
    const QString largo = QString(70, u'L');
    guardar(QStringLiteral("Stock_Grupo1_Nombre"), largo);
    const QString antes = baseDeDatos();
    auto f = formulario(false);
    EXPECT_EQ(f->txt(kGrupo1)->text(), largo);
    EXPECT_FALSE(settings::Aceptar(*f));
    EXPECT_EQ(baseDeDatos(), antes);
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos().first().contains(QStringLiteral("tiene 70 caracteres")))
        << textos().first().toStdString();
    // A second load keeps it whole too, though the first one set the box's limit.
    f->CargarCfg();
    EXPECT_EQ(f->txt(kGrupo1)->text(), largo);
}

// An installation whose settings table keeps VALOR and VALORAUX in columns of 40 characters.
class ValorLimitadoTest : public settingstest::GrabacionFixture {
protected:
    static constexpr int kLargo = 40;

    ValorLimitadoTest() {
        // The declared types change; the stored values (the demo's fit) stay.
        EXPECT_EQ(
            testsupport::cambiarTipos(db_.path(),
                                      {{"TA_CONFIGURACION", "VALOR TEXT", "VALOR VARCHAR(40)"},
                                       {"TA_CONFIGURACION", "VALORAUX TEXT", "VALORAUX VARCHAR(40)"}},
                                      QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = substr(VALOR, 1, "
                                                     "40), VALORAUX = substr(VALORAUX, 1, 40);")),
            QString());
    }
};

TEST_F(ValorLimitadoTest, CadaCajaSeDetieneEnElValorYLoMasLargoSeRechazaNombrandola) {
    auto f = std::make_unique<FormularioConfiguracion>();
    settingstest::abrirFormulario(*f);
    // Every box the Accept stores stops at the settings' column (or at a shorter one of its own).
    int cajas = 0;
    for (QLineEdit* caja : f->txtfields) {
        if (caja->property("DataField").toString().trimmed().isEmpty()) continue;
        ++cajas;
        EXPECT_GT(kv::LimiteDeTecleo(caja), 0) << caja->objectName().toStdString();
        EXPECT_LE(kv::LimiteDeTecleo(caja), kLargo) << caja->objectName().toStdString();
    }
    EXPECT_GT(cajas, 100);
    EXPECT_EQ(kv::LargoColumna(f->MSFlexGrid3, 2), kLargo);
    EXPECT_EQ(kv::LargoColumna(f->MSFlexGrid5, 2), kLargo);

    const QString antes = baseDeDatos();
    const QString largo = QString(kLargo + 1, u'X');
    struct Caso {
        const char* nombre;
        std::function<void(FormularioConfiguracion&)> poner;
        QString nombra; // what the message names
    };
    const Caso casos[] = {
        {"a text box",
         [&](FormularioConfiguracion& g) {
             QLineEdit* caja = g.txt(QStringLiteral("CarpetaAyuda"));
             caja->setText(largo);
         },
         QStringLiteral("\"Carpeta de ayuda\"")},
        {"the import layout's list", [&](FormularioConfiguracion& g) { g.CmbImportaMov->setEditText(largo); },
         QStringLiteral("tiene 41 caracteres")},
        {"the cashier's message",
         [&](FormularioConfiguracion& g) { g.rtf(QStringLiteral("TPV_MENSAJECAJERO"))->setPlainText(largo); },
         QStringLiteral("\"TPV: mensaje al cajero\"")},
        {"a posting account", [&](FormularioConfiguracion& g) { kv::PonerCelda(g.MSFlexGrid3, 1, 2, largo); },
         QStringLiteral("La fila 1 de \"Imputación de Cuentas de Ventas\" tiene 41 caracteres")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto g = std::make_unique<FormularioConfiguracion>();
        settingstest::abrirFormulario(*g);
        c.poner(*g);
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction alcance(operador);
        EXPECT_FALSE(settings::Aceptar(*g));
        ASSERT_EQ(operador.messages().size(), 1);
        const QString& texto = operador.messages().first().text;
        EXPECT_TRUE(texto.contains(c.nombra) && texto.contains(QStringLiteral("admite hasta 40.")))
            << texto.toStdString();
        EXPECT_EQ(baseDeDatos(), antes) << "nothing written";
    }
}

// Every bound box of the form, each stopping at the settings' column or a shorter limit of its own: the
// operator's typing and pasting stop there, a text the program puts there (a picker, a lookup, a stored
// value) never is cut. A picker's path longer than the column reaches the box whole, and the Accept
// refuses it naming the box, before anything is written.
TEST_F(ValorLimitadoTest, ElLimiteDetieneTecleoYPegadoPeroNoCortaLoQuePoneElPrograma) {
    auto f = std::make_unique<FormularioConfiguracion>();
    settingstest::abrirFormulario(*f);
    QList<QLineEdit*> cajas;
    for (QWidget* w : f->controlesEnOrden())
        if (auto* caja = qobject_cast<QLineEdit*>(w);
            caja && !caja->property("DataField").toString().trimmed().isEmpty())
            cajas << caja;
    const testsupport::CajasAlLimite r = testsupport::probarLimitesDeCajas(cajas);
    std::printf(
        "%d cajas con límite, %d cortadas por el programa, %d tecleadas de más, %d pegadas de más, %d sin "
        "acortar\n",
        r.cajas, r.cortadas, r.tecleadasDeMas, r.pegadasDeMas, r.sinAcortar);
    EXPECT_GT(r.cajas, 100);

    // A grid's editor the same: a lookup's code put there whole, refused when the cell would take it.
    {
        ui::ScriptedInteraction operador;
        ui::ScopedInteraction alcance(operador);
        settingstest::teclear(f->MSFlexGrid3, 1, 2, QStringLiteral("1"), 0);
        QLineEdit* editor = settings::EdicionGrilla::de(f->MSFlexGrid3)->editor();
        const QString antes = kv::TextoCelda(f->MSFlexGrid3, 1, 2);
        const QString codigo = QString(kLargo + 20, u'7');
        editor->setText(codigo);
        EXPECT_EQ(editor->text(), codigo);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(kv::TextoCelda(f->MSFlexGrid3, 1, 2), antes) << "never written into the cell";
        ASSERT_EQ(operador.messages().size(), 1);
        EXPECT_TRUE(operador.messages().first().text.contains(
            QStringLiteral("tiene %1 caracteres").arg(codigo.size())))
            << operador.messages().first().text.toStdString();
        settings::EdicionGrilla::de(f->MSFlexGrid3)->Cancelar();
    }

    // The register file's picker, with a path longer than the settings take.
    auto g = std::make_unique<FormularioConfiguracion>();
    settingstest::abrirFormulario(*g);
    const QString ruta = QStringLiteral("C:\\PADRONES\\") + QString(kLargo, u'R') + QStringLiteral(".txt");
    const QString antes = baseDeDatos();
    ui::ScriptedInteraction operador;
    ui::ScopedInteraction alcance(operador);
    operador.queueFile(ruta);
    QTest::mouseClick(g->findChild<QPushButton*>(QStringLiteral("CmdBuscar4")), Qt::LeftButton);
    EXPECT_EQ(g->txt(QStringLiteral("RUTA_PADRON_IIBB_PCIA_BSAS"))->text(), ruta);
    EXPECT_FALSE(settings::Aceptar(*g));
    ASSERT_EQ(operador.messages().size(), 1);
    EXPECT_TRUE(operador.messages().first().text.contains(
        QStringLiteral("tiene %1 caracteres: la base de datos admite hasta %2.")
            .arg(ruta.size())
            .arg(kLargo)))
        << operador.messages().first().text.toStdString();
    EXPECT_EQ(baseDeDatos(), antes) << "nothing written";
}

} // namespace
