#include "settings/EdicionCampos.h"

#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Widgets.h"
#include "settings/ColoresFoco.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrillasPrueba.h"
#include "support/ConsultaRespondida.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace {

using settings::EdicionCampos;
using settings::FormularioConfiguracion;
using settingstest::entrar;

// The settings form's boxes on the demo database; the extended lookup answered by the test, which picks
// the row holding consulta_.elegir (none when it is empty) and keeps the statement of each lookup shown.
class EdicionCamposTest : public testsupport::ProgramDb {
protected:
    EdicionCamposTest() : e_(EdicionCampos::conectar(f_)) { f_.show(); }
    ~EdicionCamposTest() override { qinw::QinWUtil::setCalendarPicker({}); }

    FormularioConfiguracion f_;
    EdicionCampos& e_;
    testsupport::ConsultaRespondida consulta_{testsupport::ConsultaRespondida::Definiciones::Vacias};
};

TEST_F(EdicionCamposTest, TheButtonShowsOnlyForBoxesWhoseTagCanBeLookedUp) {
    const struct {
        const char* clave;
        bool boton;
    } casos[] = {{"ART_CuentaContable", true},
                 {"INICIOACTIVIDADES", true},
                 {"CONDIVAEMPRESA", false},
                 {"LEYENDACOMPROBANTES", false},
                 {"PERIODO", false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.clave);
        QLineEdit* caja = f_.txt(QString::fromLatin1(caso.clave));
        ASSERT_NE(caja, nullptr);
        entrar(caja);
        EXPECT_EQ(e_.campoActual(), caja);
        EXPECT_EQ(!f_.CmdConsulta->isHidden(), caso.boton);

        // The cash account box becomes F5's target and leaves the button and its own colours alone.
        settings::ColoresFoco::conectar(f_);
        const QPalette colores = f_.TxtCtaCaja->palette();
        entrar(f_.TxtCtaCaja);
        EXPECT_EQ(e_.campoActual(), f_.TxtCtaCaja);
        EXPECT_EQ(!f_.CmdConsulta->isHidden(), caso.boton);
        EXPECT_EQ(f_.TxtCtaCaja->palette(), colores);
    }
}

TEST_F(EdicionCamposTest, F5PutsTheChosenCodeInTheLastFocusedBox) {
    QLineEdit* caja = f_.txt(QStringLiteral("ART_CuentaContable"));
    entrar(caja);
    entrar(f_.ChkFields.first()); // a check box takes the focus; the box stays the current one
    consulta_.elegir = QStringLiteral("BANCO NACION CTA. CTE.");
    QTest::mouseClick(f_.CmdConsulta, Qt::LeftButton);
    ASSERT_EQ(consulta_.sentencias().size(), 1);
    EXPECT_EQ(consulta_.sentencias()[0], QStringLiteral("select Descripcion,Codigo from MA_CUENTAS "));
    EXPECT_EQ(caja->text(), QStringLiteral("111020001"));
    EXPECT_TRUE(e_.KeyAnalisis(Qt::Key_F5));
    EXPECT_EQ(consulta_.sentencias().size(), 2);
    QTest::keyClick(f_.ChkFields.first(), Qt::Key_F5); // pressed anywhere on the form
    EXPECT_EQ(consulta_.sentencias().size(), 3);
    EXPECT_FALSE(e_.KeyAnalisis(Qt::Key_F4));
    QTest::keyClick(f_.ChkFields.first(), Qt::Key_F4);
    EXPECT_EQ(consulta_.sentencias().size(), 3);
}

// The company's IVA condition is a text box without a Tag: F5 looks nothing up for it and leaves it as
// it is.
TEST_F(EdicionCamposTest, F5LooksNothingUpForTheIvaCondition) {
    QLineEdit* caja = f_.txt(QStringLiteral("CONDIVAEMPRESA"));
    ASSERT_NE(caja, nullptr);
    EXPECT_EQ(caja->property(ui::kTag).toString(), QString()) << "its row stays under DATOS";
    caja->setText(QStringLiteral("1"));
    entrar(caja);
    ASSERT_EQ(e_.campoActual(), caja);
    consulta_.elegir = QStringLiteral("CONSUMIDOR FINAL");
    e_.KeyAnalisis(Qt::Key_F5);
    e_.CmdConsultar();
    EXPECT_TRUE(consulta_.sentencias().isEmpty()) << consulta_.sentencias().join(u'\n').toStdString();
    EXPECT_EQ(caja->text(), QStringLiteral("1"));
}

// Closed without a choice, a lookup empties its box and Enter then runs on the empty box: the cash account
// box takes an empty value and the focus moves on.
TEST_F(EdicionCamposTest, ACancelledLookupEmptiesTheBoxAndEnterRuns) {
    f_.TxtCtaCaja->setText(QStringLiteral("999")); // not an account: an Enter on it would be refused
    entrar(f_.TxtCtaCaja);
    e_.CmdConsultar();
    EXPECT_EQ(consulta_.sentencias().size(), 1);
    EXPECT_EQ(f_.TxtCtaCaja->text(), QString());
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_FALSE(f_.CampoInvalido);
}

// A calendar closed without a date leaves the box its own date, not the one chosen before.
TEST_F(EdicionCamposTest, AClosedCalendarLeavesTheBoxItsOwnDate) {
    QLineEdit* caja = f_.txt(QStringLiteral("INICIOACTIVIDADES"));
    ASSERT_NE(caja, nullptr);
    ASSERT_EQ(caja->property(ui::kTag).toString().trimmed().toUpper(), QStringLiteral("FECHA"));
    std::optional<QDate> elegida = QDate(2024, 3, 15);
    qinw::QinWUtil::setCalendarPicker([&elegida](const QDate&) { return elegida; });
    entrar(caja);
    e_.CmdConsultar();
    EXPECT_EQ(caja->text(), QStringLiteral("15/03/2024"));

    caja->setText(QStringLiteral("01/07/2020"));
    entrar(caja);
    elegida.reset();
    e_.CmdConsultar();
    EXPECT_EQ(caja->text(), QStringLiteral("01/07/2020"));
}

TEST_F(EdicionCamposTest, TheChosenCashAccountIsCheckedAsIfEnterHadBeenPressed) {
    entrar(f_.TxtCtaCaja);
    consulta_.elegir = QStringLiteral("CAJA EFECTIVO");
    e_.CmdConsultar();
    EXPECT_EQ(f_.TxtCtaCaja->text(), QStringLiteral("111010001"));
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_FALSE(f_.CampoInvalido);

    consulta_.elegir = QStringLiteral("ACTIVO CORRIENTE"); // a heading account
    e_.CmdConsultar();
    EXPECT_EQ(f_.TxtCtaCaja->text(), QStringLiteral("11"));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("La Cuenta informada no es imputable"));
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Aviso al operador"));
    EXPECT_TRUE(f_.CampoInvalido);
}

TEST_F(EdicionCamposTest, EnterInTheCashAccountBoxRefusesAMissingAccount) {
    entrar(f_.TxtCtaCaja);
    f_.TxtCtaCaja->setText(QStringLiteral("999"));
    QTest::keyClick(f_.TxtCtaCaja, Qt::Key_Return);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, QStringLiteral("La cuenta informada no existe"));
    f_.TxtCtaCaja->clear();
    QTest::keyClick(f_.TxtCtaCaja, Qt::Key_Return);
    EXPECT_EQ(ui_.messages().size(), 1); // an empty account is accepted
}

TEST_F(EdicionCamposTest, EnterInTheFocusColourBoxesOffersTheColourDialog) {
    const struct {
        const char* clave;
        std::optional<QColor> elegido; // nullopt: the dialog is cancelled
        const char* texto;
    } casos[] = {
        {"cfondo", std::nullopt, "255"},
        {"cfondo", QColor(Qt::white), "16777215"},
        {"cletra", std::nullopt, "255"},
        {"cletra", QColor(Qt::blue), "16711680"},
    };
    int pedidos = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.clave);
        QLineEdit* caja = f_.txt(QString::fromLatin1(caso.clave));
        QPalette rojo = caja->palette();
        rojo.setColor(QPalette::Base, Qt::red);
        rojo.setColor(QPalette::Text, Qt::red);
        caja->setPalette(rojo);
        caja->setText(QStringLiteral("255"));
        caja->setFocus();
        ui_.queueColour(caso.elegido);
        QTest::keyClick(caja, Qt::Key_Return);
        EXPECT_EQ(ui_.colourRequests(), ++pedidos);
        const QColor color = caso.elegido.value_or(QColor(Qt::red));
        EXPECT_EQ(caja->text(), QString::fromLatin1(caso.texto));
        EXPECT_EQ(caja->palette().color(QPalette::Base), color);
        EXPECT_EQ(caja->palette().color(QPalette::Text), color);
        EXPECT_NE(f_.focusWidget(), caja) << "Enter still moves on";
    }
    // The other colour swatches, and every other box, only move on.
    for (const char* clave : {"Stk_Nivel1", "ART_CuentaContable"}) {
        QLineEdit* caja = f_.txt(QString::fromLatin1(clave));
        caja->setFocus();
        QTest::keyClick(caja, Qt::Key_Return);
        EXPECT_EQ(ui_.colourRequests(), pedidos) << clave;
    }
}

TEST_F(EdicionCamposTest, GroupAndBlankTagsRunNoLookup) {
    for (const char* clave : {"LEYENDACOMPROBANTES", "PERIODO"}) {
        QLineEdit* caja = f_.txt(QString::fromLatin1(clave));
        caja->setText(QStringLiteral("valor"));
        entrar(caja);
        e_.CmdConsultar();
        EXPECT_EQ(caja->text(), QStringLiteral("valor"));
    }
    EXPECT_TRUE(consulta_.sentencias().isEmpty());
}

TEST_F(EdicionCamposTest, DateBoxesTakeTheCalendarsDateAndKeepTheirTextWhenItIsCancelled) {
    QLineEdit* caja = f_.txt(QStringLiteral("INICIOACTIVIDADES"));
    caja->setText(QStringLiteral("01/01/2020"));
    entrar(caja);
    qinw::QinWUtil::setCalendarPicker([](const QDate&) { return std::optional<QDate>(); });
    e_.CmdConsultar();
    EXPECT_EQ(caja->text(), QStringLiteral("01/01/2020"));
    qinw::QinWUtil::setCalendarPicker([](const QDate&) { return std::optional<QDate>(QDate(2024, 3, 5)); });
    e_.CmdConsultar();
    EXPECT_EQ(caja->text(), QStringLiteral("05/03/2024"));
    EXPECT_TRUE(consulta_.sentencias().isEmpty());
}

TEST_F(EdicionCamposTest, BeforeAnyBoxHadTheFocusF5DoesNothing) {
    e_.CmdConsultar();
    EXPECT_TRUE(consulta_.sentencias().isEmpty());
}

} // namespace
