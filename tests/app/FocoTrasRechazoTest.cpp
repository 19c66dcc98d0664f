// An Accept refused for a value of a box or a cell names it in its message and gives it the focus only
// where the operator sees it: its tabs are brought forward first, and where that cannot be (a tab that
// opens a window of its own, a box the form hides) the focus stays where it was. A box left with the focus
// on a tab that is not shown took every key typed next, editing a value nobody saw; one left on the
// Accept's button lost it.
//
// On an installation whose settings table keeps its values in columns of 40 characters, every control of
// the settings form and of the wizard that the program limits to a column (the controls the Accept
// checks, found on the form as it was built) is given in turn a value one character too long; the Accept
// is pressed from its button, with the first tab shown. Every account the operator types (the cash
// account and each grid's account column, found in the grids' table) is given one that does not exist,
// and the user menu an item without a process: after the refusal, the next key typed on the window
// reaches the refused box, editor or cell. Run on the offscreen platform and on a virtual display with
// and without a window manager (support/con-pantalla).

#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "config/CeldasGrilla.h"
#include "config/LargosEnBase.h"
#include "data/Globals.h"
#include "platform/ui/FocusShown.h"
#include "platform/ui/WindowPlacement.h"
#include "settings/EdicionGrillas.h"
#include "settings/FormularioConfiguracion.h"
#include "support/Espera.h"
#include "support/ProgramDb.h"
#include "support/TestDb.h"
#include "support/VentanasX.h"
#include "wizard/CatalogoAsistente.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

using namespace kv;

namespace {

const QString kDemo =
    QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");
constexpr int kLargo = 40;

// What the focus did after one refusal.
struct Cuenta {
    int probadas = 0;   // controls given a value too long
    int rechazadas = 0; // the Accept refused, with one message
    int enfocadas = 0;  // the refused control took the focus, shown
    int quietas = 0;    // the focus stayed where it was
    int ocultas = 0;    // the focus went to a control that is not shown
    int otras = 0;      // the focus went elsewhere, shown
};

class FocoTrasRechazoTest : public testsupport::ProgramDb {
protected:
    static void SetUpTestSuite() { ui::placeWindowsOnScreen(*qApp); }

    FocoTrasRechazoTest() : ProgramDb(Apertura::SoloLaBase) {
        EXPECT_EQ(testsupport::cambiarTipos(
                      db_.path(),
                      {{"TA_CONFIGURACION", "VALOR TEXT", "VALOR VARCHAR(40)"},
                       {"TA_CONFIGURACION", "VALORAUX TEXT", "VALORAUX VARCHAR(40)"}},
                      QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = substr(VALOR, 1, 40), VALORAUX = "
                                     "substr(VALORAUX, 1, 40);")),
                  QString());
        QString cadena;
        VerificaConexion(false, kDemo, cadena, 3);
    }

    static void mostrar(QWidget& ventana) {
        ventana.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana, testsupport::kEsperaLarga))
            << ventana.objectName().toStdString();
        ventana.activateWindow();
        // Without a window manager nothing may make it active; the window's own focus is what is checked.
        if (qEnvironmentVariableIsSet("KV_CON_GESTOR")) {
            EXPECT_TRUE(testsupport::x11::conElTeclado(ventana)) << ventana.objectName().toStdString();
        }
    }

    // The text the control shows and the program stores; false for a control that takes no typed text.
    static bool poner(QWidget* w, const QString& texto) {
        if (auto* caja = qobject_cast<QLineEdit*>(w)) return caja->setText(texto), true;
        if (auto* rico = qobject_cast<QTextEdit*>(w)) return rico->setPlainText(texto), true;
        if (auto* lista = qobject_cast<QComboBox*>(w); lista && lista->isEditable())
            return lista->setEditText(texto), true;
        return false;
    }
    // Keys typed on the window, as the keyboard types them: to whatever control has its focus.
    static void teclear(QWidget& ventana, const char* teclas) {
        for (const char* k = teclas; *k; ++k) QTest::keyClick(ventana.windowHandle(), *k);
    }
    static QString texto(const QWidget* w) {
        if (auto* caja = qobject_cast<const QLineEdit*>(w)) return caja->text();
        if (auto* rico = qobject_cast<const QTextEdit*>(w)) return rico->toPlainText();
        if (auto* lista = qobject_cast<const QComboBox*>(w)) return lista->currentText();
        return {};
    }

    // One refusal: the value put, the Accept pressed with the focus on `antes`, the focus judged.
    void probar(QWidget& ventana, QWidget* antes, const std::function<void()>& poner,
                const std::function<void()>& aceptar, QWidget* rechazado, const std::string& nombre,
                Cuenta& c) {
        SCOPED_TRACE(nombre);
        ++c.probadas;
        poner();
        antes->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(ventana.focusWidget(), antes);
        const qsizetype mensajes = ui_.messages().size();
        try {
            aceptar();
        } catch (const ui::ProgramEnded&) {
            ADD_FAILURE() << "the Accept stored the value";
            throw;
        }
        EXPECT_FALSE(ui_.endedWith().has_value());
        const qsizetype dichos = ui_.messages().size() - mensajes;
        EXPECT_EQ(dichos, 1) << textos().join(" / ").toStdString();
        c.rechazadas += dichos == 1;
        QWidget* foco = ventana.focusWidget();
        if (foco && !foco->isVisible()) {
            ++c.ocultas;
            ADD_FAILURE() << "the focus is on " << foco->objectName().toStdString() << ", which is not shown";
        } else if (foco == rechazado && rechazado) {
            ++c.enfocadas;
        } else if (foco == antes) {
            ++c.quietas;
        } else {
            ++c.otras;
            ADD_FAILURE() << "the focus went to " << (foco ? foco->objectName().toStdString() : "nothing");
        }
        // Where the focus is, it is where the keyboard types when the window is active.
        if (QApplication::activeWindow() == &ventana) {
            EXPECT_EQ(QApplication::focusWidget(), foco);
        }
    }
};

TEST_F(FocoTrasRechazoTest, ElFormularioEnfocaSoloDondeSeVe) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    mostrar(frm);
    settings::FormularioConfiguracion& f = frm.formulario();
    // Every control the program limits to a column, the grids' cells by column; what the load put there
    // longer than that (a default) is cut first, so that each refusal is the control's own.
    QList<QWidget*> limitados;
    for (QWidget* w : f.findChildren<QWidget*>()) {
        const int largo = LargoDeControl(w);
        if (largo <= 0 || !poner(w, texto(w))) continue;
        limitados << w;
        if (texto(w).trimmed().size() > largo) poner(w, texto(w).left(largo));
    }
    Cuenta c;
    for (QWidget* w : std::as_const(limitados)) {
        const QString antes = texto(w);
        probar(
            frm, f.CmdAceptar, [&] { poner(w, QString(LargoDeControl(w) + 1, u'X')); },
            [&] { f.CmdAceptar->click(); }, w, w->objectName().toStdString(), c);
        if (HasFatalFailure()) return;
        poner(w, antes);
        f.SSTab1->setCurrentIndex(0);
    }
    for (QTableWidget* grilla : f.findChildren<QTableWidget*>()) {
        for (int columna = 0; columna < grilla->columnCount(); ++columna) {
            const int largo = LargoColumna(grilla, columna);
            const int fila = grilla->rowCount() - 1;
            if (largo <= 0 || fila < 1) continue;
            const QString antes = TextoCelda(grilla, fila, columna);
            probar(
                frm, f.CmdAceptar, [&] { PonerCelda(grilla, fila, columna, QString(largo + 1, u'7')); },
                [&] { f.CmdAceptar->click(); }, grilla,
                grilla->objectName().toStdString() + " " + std::to_string(columna), c);
            if (HasFatalFailure()) return;
            PonerCelda(grilla, fila, columna, antes);
            f.SSTab1->setCurrentIndex(0);
        }
    }
    std::printf(
        "formulario: %d probados, %d rechazados, %d enfocados a la vista, %d con el foco quieto, %d con "
        "el foco oculto, %d en otro lugar\n",
        c.probadas, c.rechazadas, c.enfocadas, c.quietas, c.ocultas, c.otras);
    EXPECT_GT(c.probadas, 100);
    EXPECT_EQ(c.rechazadas, c.probadas);
}

// The operator types an account that does not exist and clicks "Aceptar": the Accept refuses it once,
// the box or the cell's editor has the focus with the code as typed, and the next key goes on with it.
// The user menu's item without a process: its "Proceso" cell is current in its grid, which has the focus,
// so that the next key opens the cell with it.
TEST_F(FocoTrasRechazoTest, ElTecleoTrasElRechazoLlegaALoRechazado) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    mostrar(frm);
    settings::FormularioConfiguracion& f = frm.formulario();
    const auto aceptar = [&] { QTest::mouseClick(f.CmdAceptar, Qt::LeftButton); };
    Cuenta c;

    // Committed by clicking "Aceptar", and by Enter in the box or the editor (the focus then stays there).
    for (bool porEnter : {false, true}) {
        const std::string como = porEnter ? " Enter" : " Aceptar";
        const auto confirmar = [&] {
            if (porEnter)
                QTest::keyClick(frm.windowHandle(), Qt::Key_Return);
            else
                aceptar();
        };

        QLineEdit* caja = f.TxtCtaCaja;
        ASSERT_NE(caja, nullptr);
        const QString cuenta = caja->text();
        probar(
            frm, porEnter ? static_cast<QWidget*>(caja) : f.CmdAceptar,
            [&] {
                ASSERT_TRUE(ui::focusWhereShown(caja));
                caja->selectAll();
                teclear(frm, "999999");
                ASSERT_EQ(caja->text(), QStringLiteral("999999"));
            },
            confirmar, caja, "TxtCtaCaja" + como, c);
        if (HasFatalFailure()) return;
        // Enter says the check's text; the Accept adds the account and its box (and the box's tabs).
        const QString dicho = ui_.messages().last().text;
        if (porEnter)
            EXPECT_EQ(dicho, QStringLiteral("La cuenta informada no existe"));
        else
            EXPECT_TRUE(dicho.startsWith(QStringLiteral(
                "La cuenta informada no existe: la cuenta 999999 del campo \"Cuenta de caja\"")))
                << dicho.toStdString();
        teclear(frm, "7");
        EXPECT_EQ(caja->text(), QStringLiteral("9999997"));
        caja->setText(cuenta);
        f.SSTab1->setCurrentIndex(0);

        // Every account column of the grids, as the program's table of grids names them.
        for (const settings::ConfigGrilla& config : settings::TablaGrillas()) {
            auto* grilla = f.findChild<QTableWidget*>(config.grilla);
            settings::EdicionGrilla* e = settings::EdicionGrilla::de(grilla);
            ASSERT_NE(e, nullptr) << config.grilla.toStdString();
            for (int columna = 0; columna < config.columnas.size(); ++columna) {
                if (config.columnas[columna].tipo != settings::TipoColumna::Cuenta) continue;
                const int fila = grilla->rowCount() - 1;
                const QString antes = TextoCelda(grilla, fila, columna);
                probar(
                    frm, porEnter ? static_cast<QWidget*>(e->editor()) : f.CmdAceptar,
                    [&] {
                        ASSERT_TRUE(ui::focusWhereShown(grilla));
                        grilla->setCurrentCell(fila, columna);
                        teclear(frm, "999999"); // the first key opens the cell's editor, the rest go to it
                        ASSERT_TRUE(e->editando());
                        ASSERT_EQ(e->editor()->text(), QStringLiteral("999999"));
                    },
                    confirmar, e->editor(),
                    config.grilla.toStdString() + " " + std::to_string(columna) + como, c);
                if (HasFatalFailure()) return;
                EXPECT_EQ(ui_.messages().last().text,
                          porEnter
                              ? QStringLiteral("La cuenta informada no existe")
                              : QStringLiteral("La cuenta informada no existe: la cuenta 999999 de la fila "
                                               "%1 de \"%2\".")
                                    .arg(fila - config.filasFijas + 1)
                                    .arg(config.nombre));
                EXPECT_EQ(grilla->currentRow(), fila);
                EXPECT_EQ(grilla->currentColumn(), columna);
                teclear(frm, "7");
                EXPECT_EQ(e->editor()->text(), QStringLiteral("9999997"));
                EXPECT_EQ(TextoCelda(grilla, fila, columna), antes);
                e->Cancelar();
                f.SSTab1->setCurrentIndex(0);
            }
        }
    }

    QTableWidget* menu = f.MSFlexGrid6;
    settings::EdicionGrilla* e = settings::EdicionGrilla::de(menu);
    const int fila = menu->rowCount() - 1;
    probar(
        frm, f.CmdAceptar,
        [&] {
            PonerCelda(menu, fila, 0, QStringLiteral("Planilla"));
            PonerCelda(menu, fila, 1, QString());
        },
        aceptar, menu, "MSFlexGrid6", c);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(ui_.messages().last().text.contains(QStringLiteral("\"Planilla\"")));
    EXPECT_EQ(menu->currentRow(), fila);
    EXPECT_EQ(menu->currentColumn(), 1);
    teclear(frm, "c");
    EXPECT_TRUE(e->editando());
    EXPECT_EQ(e->editor()->text(), QStringLiteral("c"));
    e->Cancelar();
    PonerCelda(menu, fila, 0, QString());

    std::printf(
        "tecleo: %d probados, %d rechazados, %d enfocados a la vista, %d con el foco quieto, %d con "
        "el foco oculto, %d en otro lugar\n",
        c.probadas, c.rechazadas, c.enfocadas, c.quietas, c.ocultas, c.otras);
    EXPECT_EQ(c.enfocadas, c.probadas);
}

TEST_F(FocoTrasRechazoTest, ElAsistenteEnfocaSoloDondeSeVe) {
    gParametroAdicional = QStringLiteral("A");
    wizard::FrmAsistenteConfig asistente;
    asistente.Form_Load();
    mostrar(asistente);
    // The boxes of its binding table that the program limits to a column; what the load put there longer
    // (a standard address) is cut first. Digits, which every box takes (the points of sale take no other).
    QList<QLineEdit*> cajas;
    for (const wizard::VinculoAsistente& fila : wizard::CatalogoAsistente()) {
        auto* caja = qobject_cast<QLineEdit*>(asistente.control(fila));
        if (!caja || LargoDeControl(caja) <= 0) continue;
        cajas << caja;
        if (caja->text().trimmed().size() > LargoDeControl(caja))
            caja->setText(caja->text().left(LargoDeControl(caja)));
    }
    Cuenta c;
    for (QLineEdit* caja : std::as_const(cajas)) {
        const QString antes = caja->text();
        probar(
            asistente, asistente.cmdAceptar, [&] { caja->setText(QString(LargoDeControl(caja) + 1, u'7')); },
            [&] { asistente.cmdAceptar->click(); }, caja, caja->objectName().toStdString(), c);
        if (HasFatalFailure()) return;
        caja->setText(antes);
        asistente.TabAsistente->setCurrentIndex(0);
    }
    std::printf(
        "asistente: %d probados, %d rechazados, %d enfocados a la vista, %d con el foco quieto, %d con "
        "el foco oculto, %d en otro lugar\n",
        c.probadas, c.rechazadas, c.enfocadas, c.quietas, c.ocultas, c.otras);
    EXPECT_GT(c.probadas, 10);
    EXPECT_EQ(c.rechazadas, c.probadas);
}

} // namespace
