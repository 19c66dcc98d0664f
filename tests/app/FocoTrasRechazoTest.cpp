// An Accept refused for a value that does not fit its column names the box in its message and gives it
// the focus only where the operator sees it: its tabs are brought forward first, and where that cannot be
// (a tab that opens a window of its own, a box the form hides) the focus stays where it was. A box left
// with the focus on a tab that is not shown took every key typed next, editing a value nobody saw.
//
// On an installation whose settings table keeps its values in columns of 40 characters, every control of
// the settings form and of the wizard that the program limits to a column (the controls the Accept
// checks, found on the form as it was built) is given in turn a value one character too long; the Accept
// is pressed from its button, with the first tab shown. Run on the offscreen platform and on a virtual
// display with and without a window manager (support/con-pantalla).

#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "config/CeldasGrilla.h"
#include "config/LargosEnBase.h"
#include "data/Globals.h"
#include "platform/ui/WindowPlacement.h"
#include "settings/FormularioConfiguracion.h"
#include "support/ProgramDb.h"
#include "support/TestDb.h"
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
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana, 20000)) << ventana.objectName().toStdString();
        ventana.activateWindow();
        // Without a window manager nothing may make it active; the window's own focus is what is checked.
        if (qEnvironmentVariableIsSet("KV_CON_GESTOR")) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&ventana, 20000)) << ventana.objectName().toStdString();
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
                [&] { f.CmdAceptar->click(); }, nullptr,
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
