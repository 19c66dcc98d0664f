/*
 * Tests the income-settings form against a seeded program database under the Spanish (Argentina)
 * locale. The fixture stores two articles and several settings rows, sets two decimals, and
 * replaces the form's article lookup with a lambda that records each query and returns a preset
 * choice. Each test builds a form, which shows the stored values on construction. It then types
 * into boxes or presses F5, calls cmdGrabar_Click, and checks the boxes, the messages collected by
 * ui_ and the TA_CONFIGURACION rows. TearDown clears the lookup, since the lambda captures the
 * fixture, and restores the saved default locale.
 */
#include "einvoice/frmConfigAppIngresos.h"

#include "config/Preload.h"
#include "config/Utilidades.h"
#include "platform/core/AppError.h"
#include "platform/station/Station.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

using namespace kv;

namespace {

class frmConfigAppIngresosTest : public testsupport::ProgramDb {
protected:
    // The previous default locale is kept before switching, so later tests see the same locale
    // whatever this one changes; under es-AR an amount stored as 1500 shows as "1.500,00".
    void SetUp() override {
        localeAnterior_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        gPrecarga.CantidadDecimales = QStringLiteral("2");
        ejecutar(
            QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, Presentacion) VALUES "
                           "('ENT01', 'ENTRADA ADULTO', 'APP'), ('ENT02', 'ENTRADA MENOR', 'APP')"));
        // The amounts are stored with no separator or with a point, as "1234.5", so the tests can
        // check that loading turns them into the local format, "1.234,50", while an untouched box
        // is written back unchanged.
        guardar(QStringLiteral("ING_MAYOR"), QStringLiteral("1500"));
        guardar(QStringLiteral("INGL_MOTORHOME"), QStringLiteral("1234.5"));
        guardar(QStringLiteral("INGCod_MAYOR"), QStringLiteral("ENT01"));
        // A code with no matching article, so its description label stays empty after loading.
        guardar(QStringLiteral("INGCod_MENOR"), QStringLiteral("NOEXISTE"));
        guardar(QStringLiteral("ING_CLAVEVaciarBase"), QStringLiteral("secreta"));
        // Each lookup is recorded as "tabla|clave|condicion" and answered with elegido_; an empty
        // optional stands for a lookup the user cancelled.
        frmConfigAppIngresos::setBuscador(
            [this](const QString& tabla, const QString& clave, const QString& condicion) {
                consultas_ << tabla + u'|' + clave + u'|' + condicion;
                return elegido_;
            });
    }
    void TearDown() override {
        frmConfigAppIngresos::setBuscador({});
        QLocale::setDefault(localeAnterior_);
    }
    // Matches the key case-insensitively and returns "<ninguna>" when no row exists, so an absent
    // row can be told from one whose value is empty; the key is pasted into the SQL, so only the
    // tests' constant keys are passed.
    QString valor(const QString& clave) {
        const QStringList f =
            filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER('") + clave +
                  QStringLiteral("')"));
        return f.isEmpty() ? QStringLiteral("<ninguna>") : f.first();
    }
    // Shows and activates the form and processes events before sending F5, so the key reaches the
    // box that actually holds the focus.
    void f5En(frmConfigAppIngresos& f, const QString& clave) {
        f.show();
        f.activateWindow();
        QLineEdit* caja = f.campo(clave);
        caja->setFocus();
        QApplication::processEvents();
        QTest::keyClick(caja, Qt::Key_F5);
    }

    // Every settings row as stored: a refused save leaves it byte for byte.
    QStringList configuracion() {
        return filas(
            QStringLiteral("SELECT GRUPO, CLAVE, VALOR, VALORAUX FROM TA_CONFIGURACION ORDER BY "
                           "GRUPO, CLAVE, VALOR"));
    }
    // Shows the form in front with the focus in the box, as a person clicking into it leaves it.
    static QLineEdit* enfocar(frmConfigAppIngresos& f, const QString& clave) {
        f.show();
        f.activateWindow();
        QLineEdit* caja = f.campo(clave);
        caja->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        return caja;
    }
    // Clears by selecting all and pressing Delete rather than by setText, so the form sees the
    // change as typing; an empty texto leaves the box empty.
    static void escribirEn(QLineEdit* caja, const QString& texto) {
        caja->selectAll();
        QTest::keyClick(caja, Qt::Key_Delete);
        QTest::keyClicks(caja, texto);
    }

    // Restored in TearDown.
    QLocale localeAnterior_;
    // Every lookup the form made, in order, as recorded by the lambda set in SetUp.
    QStringList consultas_;
    // The answer the next lookup returns; reset it to make the lookup act as cancelled.
    std::optional<QString> elegido_;
};

TEST_F(frmConfigAppIngresosTest, LosImportesSeMuestranYGuardanConLasReglasArgentinas) {
    frmConfigAppIngresos f;
    // The form shows one box per setting, so 28 boxes means 28 rows written on save.
    ASSERT_EQ(f.txtfields.size(), 28);
    EXPECT_EQ(f.campo(QStringLiteral("ING_MAYOR"))->text(), QStringLiteral("1.500,00"));
    EXPECT_EQ(f.campo(QStringLiteral("INGL_MOTORHOME"))->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(f.descripcion(QStringLiteral("INGCod_MAYOR"))->text(), QStringLiteral("ENTRADA ADULTO"));
    EXPECT_EQ(f.descripcion(QStringLiteral("INGCod_MENOR"))->text(), QString());
    // Set directly rather than typed: "2.000,5" is stored as "2000,50", with the thousands dots
    // dropped, two decimals and the comma kept.
    f.campo(QStringLiteral("ING_MENOR"))->setText(QStringLiteral("2.000,5"));
    f.cmdGrabar_Click();
    // A save that succeeds hides the form.
    EXPECT_FALSE(f.isVisible());
    // Not typed into: stored as it was loaded, never rewritten.
    EXPECT_EQ(valor(QStringLiteral("ING_MAYOR")), QStringLiteral("1500"));
    EXPECT_EQ(valor(QStringLiteral("INGL_MOTORHOME")), QStringLiteral("1234.5"));
    EXPECT_EQ(valor(QStringLiteral("ING_MENOR")), QStringLiteral("2000,50"));
    EXPECT_EQ(valor(QStringLiteral("INGCod_MAYOR")), QStringLiteral("ENT01"));
    // All 28 settings are written.
    EXPECT_EQ(valor(QStringLiteral("ingEmail_Parques")), QString());
}

TEST_F(frmConfigAppIngresosTest, SinDecimalesConfiguradosSeUsanLosDeLaMonedaLocal) {
    // With zero decimals configured the save still writes two, so "1.500" is stored as "1500,00".
    gPrecarga.CantidadDecimales = QStringLiteral("0");
    frmConfigAppIngresos f;
    f.campo(QStringLiteral("ING_MAYOR"))->setText(QStringLiteral("1.500"));
    f.cmdGrabar_Click();
    EXPECT_EQ(valor(QStringLiteral("ING_MAYOR")), QStringLiteral("1500,00"));
}

TEST_F(frmConfigAppIngresosTest, LlevaElIconoDelPrograma) {
    // A green image saved as PNG under the icon's file name in the program folder; the checks show
    // the form took an icon other than the application's, and that the icon has sizes.
    QImage icono(16, 16, QImage::Format_RGB32);
    icono.fill(Qt::green);
    ASSERT_TRUE(icono.save(station::programFile(QStringLiteral("quintor.ico")), "PNG"));
    frmConfigAppIngresos f;
    EXPECT_NE(f.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_FALSE(f.windowIcon().availableSizes().isEmpty());
}

TEST_F(frmConfigAppIngresosTest, LaContrasenaSeMuestraEnmascarada) {
    frmConfigAppIngresos f;
    QLineEdit* clave = f.campo(QStringLiteral("ING_CLAVEVaciarBase"));
    EXPECT_EQ(clave->text(), QStringLiteral("secreta"));
    EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
}

// Without a stored password the masked box is empty: a masked blank would read as a password.
TEST_F(frmConfigAppIngresosTest, SinContrasenaGuardadaLaCajaQuedaVacia) {
    borrar(QStringLiteral("ING_CLAVEVaciarBase"));
    // An absent HOTEL_CANTHAB row shows a single space, unlike the emptied password box.
    borrar(QStringLiteral("HOTEL_CANTHAB"));
    frmConfigAppIngresos f;
    EXPECT_EQ(f.campo(QStringLiteral("ING_CLAVEVaciarBase"))->text(), QString());
    EXPECT_EQ(f.campo(QStringLiteral("HOTEL_CANTHAB"))->text(), QStringLiteral(" ")) << "shown as read";
}

TEST_F(frmConfigAppIngresosTest, F5BuscaSoloEnLosCodigosDeArticulo) {
    frmConfigAppIngresos f;
    // F5 in an amount, count, e-mail or password box makes no lookup and leaves the box's text
    // unchanged.
    for (const char* clave : {"ING_MAYOR", "HOTEL_CANTHAB", "ingEmail_Parques", "ING_CLAVEVaciarBase"})
        f5En(f, QString::fromLatin1(clave));
    EXPECT_TRUE(consultas_.isEmpty());
    EXPECT_EQ(f.campo(QStringLiteral("ING_MAYOR"))->text(), QStringLiteral("1.500,00"));

    // The surrounding spaces of the choice are trimmed before it goes into the box and its
    // description is looked up.
    elegido_ = QStringLiteral(" ENT02 ");
    f5En(f, QStringLiteral("INGCod_MENOR"));
    // The lookup searches V_MA_ARTICULOS by IDARTICULO, restricted to articles whose Presentacion
    // is 'APP'.
    EXPECT_EQ(consultas_, QStringList{QStringLiteral("V_MA_ARTICULOS|IDARTICULO| Presentacion = 'APP'")});
    EXPECT_EQ(f.campo(QStringLiteral("INGCod_MENOR"))->text(), QStringLiteral("ENT02"));
    EXPECT_EQ(f.descripcion(QStringLiteral("INGCod_MENOR"))->text(), QStringLiteral("ENTRADA MENOR"));
    // After a pick the focus moves away from the code box.
    EXPECT_NE(QApplication::focusWidget(), f.campo(QStringLiteral("INGCod_MENOR")));

    // A cancelled lookup empties the box and its description.
    elegido_.reset();
    f5En(f, QStringLiteral("INGCod_MAYOR"));
    EXPECT_EQ(f.campo(QStringLiteral("INGCod_MAYOR"))->text(), QString());
    EXPECT_EQ(f.descripcion(QStringLiteral("INGCod_MAYOR"))->text(), QString());
}

// Text typed where an amount goes stays as typed and is named on leaving; the save then writes nothing at
// all until it is an amount.
TEST_F(frmConfigAppIngresosTest, LoQueNoEsUnImporteSeRechazaSinGrabarNada) {
    guardar(QStringLiteral("ING_JUBILADO"), QStringLiteral("500"));
    guardar(QStringLiteral("ING_MENOR"), QStringLiteral("750"));
    frmConfigAppIngresos f;
    QLineEdit* jubilados = enfocar(f, QStringLiteral("ING_JUBILADO"));
    ASSERT_EQ(jubilados->text(), QStringLiteral("500,00"));
    // A snapshot of every settings row, compared after the refused save to prove nothing was
    // written.
    const QStringList antes = configuracion();

    escribirEn(jubilados, QStringLiteral("12abc,5"));
    // Leaving the box with Tab keeps the invalid text as typed and shows one notice naming the
    // text and the field's label.
    QTest::keyClick(jubilados, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), jubilados);
    EXPECT_EQ(jubilados->text(), QStringLiteral("12abc,5"));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text,
              QStringLiteral("\"12abc,5\" no es un importe válido para JUBILADOS (VISITANTES)."));
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Aviso al Operador"));

    // Enter leaves a box too; a valid amount in the next box is formatted as usual.
    QLineEdit* menores = enfocar(f, QStringLiteral("ING_MENOR"));
    escribirEn(menores, QStringLiteral("--750"));
    QTest::keyClick(menores, Qt::Key_Return);
    EXPECT_EQ(menores->text(), QStringLiteral("--750"));
    ASSERT_EQ(ui_.messages().size(), 2);
    EXPECT_TRUE(ui_.messages()[1].text.contains(QStringLiteral("MENORES (VISITANTES)")));

    // The refusal lists every invalid box, in form order, one per line joined by "\r\n", and keeps
    // the form open.
    f.cmdGrabar_Click();
    EXPECT_TRUE(f.isVisible()) << "a refused save keeps the form open";
    ASSERT_EQ(ui_.messages().size(), 3);
    EXPECT_EQ(ui_.messages()[2].text,
              QStringLiteral("No se grabó ningún dato. Estos valores no son importes:\r\n"
                             "JUBILADOS (VISITANTES): 12abc,5\r\n"
                             "MENORES (VISITANTES): --750"));
    EXPECT_EQ(configuracion(), antes);
    EXPECT_EQ(jubilados->text(), QStringLiteral("12abc,5"));

    // Once the first box is corrected and the second emptied, the save goes through: "1.234,5" is
    // stored as "1234,50" and the empty box as "0,00", with no new message.
    escribirEn(jubilados, QStringLiteral("1.234,5"));
    escribirEn(menores, QString());
    f.cmdGrabar_Click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(valor(QStringLiteral("ING_JUBILADO")), QStringLiteral("1234,50"));
    EXPECT_EQ(valor(QStringLiteral("ING_MENOR")), QStringLiteral("0,00")) << "an emptied box is 0, as ever";
    EXPECT_EQ(ui_.messages().size(), 3);
}

// A stored value that is no amount is shown as stored, not as 0,00, and stored again as it is while nobody
// types into it; typed into, the save refuses it. An absent one shows 0,00. The focus leaving for another
// window (a message box) says nothing.
TEST_F(frmConfigAppIngresosTest, UnValorGuardadoQueNoEsImporteSeMuestraComoEsta) {
    guardar(QStringLiteral("INGLD_MENOR"), QStringLiteral("ver lista"));
    borrar(QStringLiteral("ING_ESTACIONAMIENTO"));
    frmConfigAppIngresos f;
    EXPECT_EQ(f.campo(QStringLiteral("INGLD_MENOR"))->text(), QStringLiteral("ver lista"));
    EXPECT_EQ(f.campo(QStringLiteral("ING_ESTACIONAMIENTO"))->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(ui_.messages().isEmpty()) << "the load says nothing";

    QLineEdit* caja = enfocar(f, QStringLiteral("INGLD_MENOR"));
    // A FocusOut event carrying ActiveWindowFocusReason stands for the focus passing to another
    // window; it raises no notice.
    QFocusEvent aOtraVentana(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(caja, &aOtraVentana);
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_EQ(caja->text(), QStringLiteral("ver lista"));

    // The untouched non-amount passes the save and is stored again exactly as it was.
    f.cmdGrabar_Click();
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(valor(QStringLiteral("INGLD_MENOR")), QStringLiteral("ver lista"));

    // The earlier save hid the form, so it is shown again before the box is focused.
    f.show();
    caja = enfocar(f, QStringLiteral("INGLD_MENOR"));
    // Typing the same text still counts as an edit, so this save refuses "ver lista".
    escribirEn(caja, QStringLiteral("ver lista"));
    const QStringList antes = configuracion();
    f.cmdGrabar_Click();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(
        ui_.messages()[0].text.endsWith(QStringLiteral("MENORES (LOCALES  - ACAMPE, Diurno): ver lista")));
    EXPECT_EQ(configuracion(), antes);
}

// At any number of decimals the program stores amounts with, an amount whose rounding to them would pass
// the currency's range (922.337.203.685.477,5807 to three decimals is ...477,581) is refused as no amount
// and nothing is stored; any other is stored, and reads back as the typed amount so rounded.
TEST_F(frmConfigAppIngresosTest, NingunImporteSeGuardaFueraDeLosLimites) {
    const char* const tecleados[] = {"922.337.203.685.477,5807", "-922.337.203.685.477,5808",
                                     "922.337.203.685.477,5",    "-922.337.203.685.477,4999",
                                     "922.337.203.685.477",      "922.337.203.685.476,9999"};
    // Rounding the largest amounts can go past the 64-bit range, so the expected value is computed
    // in 128 bits.
    __extension__ typedef __int128 Entero128; // the rounding may pass 64 bits
    constexpr Entero128 kMaximo = std::numeric_limits<qint64>::max();
    constexpr Entero128 kMinimo = std::numeric_limits<qint64>::min();
    for (const char* decimales : {"0", "1", "2", "3", "4", "5"}) {
        gPrecarga.CantidadDecimales = QString::fromLatin1(decimales);
        // n is the number of decimals amounts are stored with under this setting; paso is 10^(4-n)
        // ten-thousandths, or 1 when n is 4 or more, so no rounding is needed. For n = 2, paso is
        // 100.
        const int n = DecimalesImporte(-1);
        Entero128 paso = 1;
        for (int i = n; i < 4; ++i) paso *= 10;
        for (const char* tecleado : tecleados) {
            SCOPED_TRACE(std::string(tecleado) + " con " + decimales);
            // The typed amount brought to n decimals, halves to the even one, in ten-thousandths.
            const Entero128 exacto = DiezMilesimosTecleados(QString::fromLatin1(tecleado));
            // Rounds half to even with truncating division, so resto carries the sign. For
            // "922.337.203.685.477,5807" at three decimals, paso is 10: the quotient ends in
            // ...580, the remainder is 7, and 14 > 10 bumps the quotient to ...581. The result,
            // ...5810, exceeds the qint64 maximum of ...5807, so the amount is out of range.
            Entero128 cociente = exacto / paso;
            const Entero128 resto = exacto % paso;
            if (2 * (resto < 0 ? -resto : resto) > paso ||
                (2 * (resto < 0 ? -resto : resto) == paso && cociente % 2 != 0))
                cociente += resto < 0 ? -1 : 1;
            const Entero128 redondeado = cociente * paso;
            const bool fuera = redondeado > kMaximo || redondeado < kMinimo;

            // ui_ keeps messages across iterations, so the count is taken before each case and
            // compared against it.
            const qsizetype vistos = ui_.messages().size();
            const QStringList antes = configuracion();
            // A new form for each case, so every case starts from the stored values.
            frmConfigAppIngresos f;
            QLineEdit* caja = f.campo(QStringLiteral("ING_MAYOR"));
            caja->selectAll();
            QTest::keyClicks(caja, QString::fromLatin1(tecleado));
            f.cmdGrabar_Click();
            if (fuera) {
                ASSERT_EQ(ui_.messages().size(), vistos + 1);
                EXPECT_EQ(ui_.messages().last().text,
                          QStringLiteral("No se grabó ningún dato. Estos valores no son importes:\r\n"
                                         "ADULTOS (VISITANTES): ") +
                              QString::fromLatin1(tecleado));
                EXPECT_EQ(configuracion(), antes);
            } else {
                EXPECT_EQ(ui_.messages().size(), vistos);
                const QString guardado = valor(QStringLiteral("ING_MAYOR"));
                // DiezMilesimosGuardados throws AppError on text it cannot read; the error is
                // caught and recorded as a failure, so the remaining cases still run.
                try {
                    EXPECT_TRUE(DiezMilesimosGuardados(guardado) == redondeado) << guardado.toStdString();
                } catch (const core::AppError& e) {
                    ADD_FAILURE() << guardado.toStdString() << ": " << e.description().toStdString();
                }
            }
        }
    }
}

} // namespace
