#include "einvoice/frmConfigAppIngresos.h"

#include "config/Preload.h"
#include "support/ProgramDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace kv;

namespace {

class frmConfigAppIngresosTest : public testsupport::ProgramDb {
protected:
    void SetUp() override {
        localeAnterior_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        gPrecarga.CantidadDecimales = QStringLiteral("2");
        ejecutar(
            QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, Presentacion) VALUES "
                           "('ENT01', 'ENTRADA ADULTO', 'APP'), ('ENT02', 'ENTRADA MENOR', 'APP')"));
        guardar(QStringLiteral("ING_MAYOR"), QStringLiteral("1500"));
        guardar(QStringLiteral("INGL_MOTORHOME"), QStringLiteral("1234.5"));
        guardar(QStringLiteral("INGCod_MAYOR"), QStringLiteral("ENT01"));
        guardar(QStringLiteral("INGCod_MENOR"), QStringLiteral("NOEXISTE"));
        guardar(QStringLiteral("ING_CLAVEVaciarBase"), QStringLiteral("secreta"));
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
    QString valor(const QString& clave) {
        const QStringList f =
            filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER('") + clave +
                  QStringLiteral("')"));
        return f.isEmpty() ? QStringLiteral("<ninguna>") : f.first();
    }
    void f5En(frmConfigAppIngresos& f, const QString& clave) {
        f.show();
        f.activateWindow();
        QLineEdit* caja = f.campo(clave);
        caja->setFocus();
        QApplication::processEvents();
        QTest::keyClick(caja, Qt::Key_F5);
    }

    QLocale localeAnterior_;
    QStringList consultas_;
    std::optional<QString> elegido_;
};

TEST_F(frmConfigAppIngresosTest, LosImportesSeMuestranYGuardanConLasReglasArgentinas) {
    frmConfigAppIngresos f;
    ASSERT_EQ(f.txtfields.size(), 28);
    EXPECT_EQ(f.campo(QStringLiteral("ING_MAYOR"))->text(), QStringLiteral("1.500,00"));
    EXPECT_EQ(f.campo(QStringLiteral("INGL_MOTORHOME"))->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(f.descripcion(QStringLiteral("INGCod_MAYOR"))->text(), QStringLiteral("ENTRADA ADULTO"));
    EXPECT_EQ(f.descripcion(QStringLiteral("INGCod_MENOR"))->text(), QString());
    f.campo(QStringLiteral("ING_MENOR"))->setText(QStringLiteral("2.000,5"));
    f.cmdGrabar_Click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(valor(QStringLiteral("ING_MAYOR")), QStringLiteral("1500,00"));
    EXPECT_EQ(valor(QStringLiteral("ING_MENOR")), QStringLiteral("2000,50"));
    EXPECT_EQ(valor(QStringLiteral("INGCod_MAYOR")), QStringLiteral("ENT01"));
    // All 28 settings are written.
    EXPECT_EQ(valor(QStringLiteral("ingEmail_Parques")), QString());
}

TEST_F(frmConfigAppIngresosTest, SinDecimalesConfiguradosSeUsanLosDeLaMonedaLocal) {
    gPrecarga.CantidadDecimales = QStringLiteral("0");
    frmConfigAppIngresos f;
    f.cmdGrabar_Click();
    EXPECT_EQ(valor(QStringLiteral("ING_MAYOR")), QStringLiteral("1500,00"));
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
    borrar(QStringLiteral("HOTEL_CANTHAB"));
    frmConfigAppIngresos f;
    EXPECT_EQ(f.campo(QStringLiteral("ING_CLAVEVaciarBase"))->text(), QString());
    EXPECT_EQ(f.campo(QStringLiteral("HOTEL_CANTHAB"))->text(), QStringLiteral(" ")) << "shown as read";
}

TEST_F(frmConfigAppIngresosTest, F5BuscaSoloEnLosCodigosDeArticulo) {
    frmConfigAppIngresos f;
    for (const char* clave : {"ING_MAYOR", "HOTEL_CANTHAB", "ingEmail_Parques", "ING_CLAVEVaciarBase"})
        f5En(f, QString::fromLatin1(clave));
    EXPECT_TRUE(consultas_.isEmpty());
    EXPECT_EQ(f.campo(QStringLiteral("ING_MAYOR"))->text(), QStringLiteral("1.500,00"));

    elegido_ = QStringLiteral(" ENT02 ");
    f5En(f, QStringLiteral("INGCod_MENOR"));
    EXPECT_EQ(consultas_, QStringList{QStringLiteral("V_MA_ARTICULOS|IDARTICULO| Presentacion = 'APP'")});
    EXPECT_EQ(f.campo(QStringLiteral("INGCod_MENOR"))->text(), QStringLiteral("ENT02"));
    EXPECT_EQ(f.descripcion(QStringLiteral("INGCod_MENOR"))->text(), QStringLiteral("ENTRADA MENOR"));
    EXPECT_NE(QApplication::focusWidget(), f.campo(QStringLiteral("INGCod_MENOR")));

    // A cancelled lookup empties the box and its description.
    elegido_.reset();
    f5En(f, QStringLiteral("INGCod_MAYOR"));
    EXPECT_EQ(f.campo(QStringLiteral("INGCod_MAYOR"))->text(), QString());
    EXPECT_EQ(f.descripcion(QStringLiteral("INGCod_MAYOR"))->text(), QString());
}

} // namespace
