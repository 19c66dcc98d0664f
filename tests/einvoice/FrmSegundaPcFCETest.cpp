/*
 * Checks the second-workstation electronic-invoicing settings form against a program database
 * fixture. Settings are stored with guardar, and a new form is built by abrir for each check, so
 * it loads the values as they were stored at that moment. Boxes are reached by their DataField key
 * through campo. Buttons are clicked with QTest or their handlers called directly, and results are
 * read back with valor and filas. ui_ records messages and file dialogs and answers queued file
 * picks, while the folder picker is answered by a presenter installed through
 * setPresentadorFrmDir.
 */
#include "einvoice/FrmSegundaPcFCE.h"
#include "images/FrmDir.h"
#include "platform/station/Station.h"

#include "app/Bases.h"
#include "config/Preload.h"
#include "data/DB_Dll.h"
#include "einvoice/ServiciosFiscales.h"
#include "support/ProgramDb.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace kv;
using efactura::DireccionesDelModo;
using efactura::DireccionesServicio;
using efactura::ModoServicio;

namespace {

class FrmSegundaPcFCETest : public testsupport::ProgramDb {
protected:
    void SetUp() override { gPrecarga.UNegocio = QStringLiteral("   1"); }

    std::unique_ptr<FrmSegundaPcFCE> abrir() { return std::make_unique<FrmSegundaPcFCE>(); }
    // Looks a setting up with UPPER on both sides, so the key's case does not matter. It returns
    // the first VALOR, or "<ninguna>" when no row exists, so an absent setting can be told apart
    // from an empty one.
    QString valor(const QString& clave) {
        const QStringList f =
            filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER('") + clave +
                  QStringLiteral("')"));
        return f.isEmpty() ? QStringLiteral("<ninguna>") : f.first();
    }
};

TEST_F(FrmSegundaPcFCETest, LasCajasSeCarganPorSuClaveConLosValoresPorDefecto) {
    guardar(QStringLiteral("PV_eFactura5"), QStringLiteral("0006"));
    guardar(QStringLiteral("copias_efactura"), QStringLiteral("2"));
    guardar(QStringLiteral("PC_EFC2"), QStringLiteral("CAJA2"));
    const auto f = abrir();
    // The form has 22 bound boxes; box 17 is tied to PV_eFactura5. The workstation name box shows
    // the PC_EFC2 setting.
    ASSERT_EQ(f->txtfields.size(), 22);
    EXPECT_EQ(f->txtfields[17]->property("DataField").toString(), QStringLiteral("PV_eFactura5"));
    EXPECT_EQ(f->campo(QStringLiteral("PV_eFactura5"))->text(), QStringLiteral("0006"));
    EXPECT_EQ(f->campo(QStringLiteral("copias_efactura"))->text(), QStringLiteral("2"));
    EXPECT_EQ(f->TxtNombrePC->text(), QStringLiteral("CAJA2"));
    // Defaults: the company CUIT without dashes, the QR date and the forms folder.
    EXPECT_EQ(f->campo(QStringLiteral("WSFE_CUIT"))->text(), QStringLiteral("30712345671"));
    EXPECT_EQ(f->campo(QStringLiteral("FechaInicioeFacQR"))->text(), QStringLiteral("01/03/2021"));
    EXPECT_EQ(f->campo(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"))->text(),
              station::programFolder() + QStringLiteral("/RPTS_EFACTURA/"));
    // An absent setting reads as one blank.
    EXPECT_EQ(f->campo(QStringLiteral("CBU"))->text(), QStringLiteral(" "));
}

TEST_F(FrmSegundaPcFCETest, UnCuitGuardadoNoSeReemplaza) {
    guardar(QStringLiteral("WSFE_CUIT"), QStringLiteral("20-12345678-6"));
    EXPECT_EQ(abrir()->campo(QStringLiteral("WSFE_CUIT"))->text(), QStringLiteral("20-12345678-6"));
}

// The stored authentication address tells the mode; test mode shows the standard test pair, as the
// wizard does, while production addresses and empty boxes stay as loaded.
TEST_F(FrmSegundaPcFCETest, ElModoSeDeduceYLaPruebaMuestraSuParEstandar) {
    // Cases: empty addresses and non-test addresses select option 0. An authentication address
    // containing WSAAHOMO in any case selects option 1, even when the service address is empty or
    // unrelated.
    const DireccionesServicio prueba = DireccionesDelModo(ModoServicio::Prueba);
    const DireccionesServicio prod = DireccionesDelModo(ModoServicio::Produccion);
    const struct {
        const char* wsaa;
        const char* wsfe;
        int modo;
    } casos[] = {
        {"", "", 0},
        {"https://propio.example/LoginCms", "https://propio.example/wsfe", 0},
        {"https://WSAAHOMO.mio/LoginCms", "https://wsfe.mio/x", 1},
        {"https://wsaaHomo.mio/LoginCms", "", 1},
    };
    for (const auto& c : casos) {
        guardar(QStringLiteral("WSAA_URL"), QString::fromUtf8(c.wsaa));
        guardar(QStringLiteral("WSFE_URL"), QString::fromUtf8(c.wsfe));
        const auto f = abrir();
        EXPECT_TRUE(f->OptModo[c.modo]->isChecked()) << c.wsaa;
        const bool esPrueba = c.modo == 1;
        // Texts are trimmed because an empty or absent setting loads as one blank. In test mode
        // both boxes are replaced by the standard test pair; otherwise they keep what was loaded.
        EXPECT_EQ(f->campo(QStringLiteral("WSAA_URL"))->text().trimmed(),
                  esPrueba ? prueba.wsaa : QString::fromUtf8(c.wsaa))
            << c.wsaa;
        EXPECT_EQ(f->campo(QStringLiteral("WSFE_URL"))->text().trimmed(),
                  esPrueba ? prueba.wsfe : QString::fromUtf8(c.wsfe))
            << c.wsaa;
    }
    // The user's change of mode writes the pair of the chosen mode.
    const auto f = abrir();
    // A click by the user on option 0 writes the production pair, and a click on option 1 writes
    // the test pair.
    QTest::mouseClick(f->OptModo[0], Qt::LeftButton);
    EXPECT_EQ(f->campo(QStringLiteral("WSAA_URL"))->text(), prod.wsaa);
    EXPECT_EQ(f->campo(QStringLiteral("WSFE_URL"))->text(), prod.wsfe);
    QTest::mouseClick(f->OptModo[1], Qt::LeftButton);
    EXPECT_EQ(f->campo(QStringLiteral("WSAA_URL"))->text(), prueba.wsaa);
    EXPECT_EQ(f->campo(QStringLiteral("WSFE_URL"))->text(), prueba.wsfe);
}

TEST_F(FrmSegundaPcFCETest, AceptarGrabaCadaCajaYCreaLosTiposDeLosPuntosDeVenta) {
    const auto f = abrir();
    f->show();
    f->campo(QStringLiteral("PV_EFACTURA"))->setText(QStringLiteral("0004"));
    f->campo(QStringLiteral("PV_eFactura5"))->setText(QStringLiteral("9"));
    f->campo(QStringLiteral("PV_eFacturaCredito"))->setText(QStringLiteral("12"));
    f->campo(QStringLiteral("RUTA_CRT_2"))->setText(QStringLiteral("  C:\\certs\\b.crt  "));
    f->TxtNombrePC->setText(QStringLiteral("  CAJA2  "));
    // OK stores every box trimmed, fills FechaInicioeFacQR with its default, and closes the form.
    // The text "0004" makes FC, NC and ND types under point of sale 4, and 9 makes the same three.
    // The credit point 12 makes none.
    QTest::mouseClick(f->CmdAceptar, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(valor(QStringLiteral("PV_EFACTURA")), QStringLiteral("0004"));
    EXPECT_EQ(valor(QStringLiteral("RUTA_CRT_2")), QStringLiteral("C:\\certs\\b.crt"));
    EXPECT_EQ(valor(QStringLiteral("PC_EFC2")), QStringLiteral("CAJA2"));
    EXPECT_EQ(valor(QStringLiteral("FECHAINICIOEFACQR")), QStringLiteral("01/03/2021"));
    EXPECT_EQ(filas(QStringLiteral("SELECT CODIGO FROM V_TA_CPTE WHERE A_SUC_DEFAULT = 4 ORDER BY CODIGO")),
              (QStringList{"FC", "NC", "ND"}));
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE A_SUC_DEFAULT = 9")),
              QStringList{"3"});
    // The credit and export points of sale take no part.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE A_SUC_DEFAULT = 12")),
              QStringList{"0"});
    EXPECT_TRUE(textos().isEmpty());
}

TEST_F(FrmSegundaPcFCETest, SalirNoGrabaNada) {
    const auto f = abrir();
    f->show();
    // The typed CBU is dropped: Exit closes the form, and CBU stays absent.
    f->campo(QStringLiteral("CBU"))->setText(QStringLiteral("123"));
    QTest::mouseClick(f->CmdSalir, Qt::LeftButton);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(valor(QStringLiteral("CBU")), QStringLiteral("<ninguna>"));
}

// The settings are stored together or not at all: one the database refuses leaves every other as it was,
// the form open with what was typed, and no voucher types made for points of sale that were not stored.
TEST_F(FrmSegundaPcFCETest, UnDatoRechazadoNoDejaGrabadoNingunoYElFormularioQueda) {
    // The trigger refuses any CBU setting. The expected result is one message naming CBU and
    // containing NadaGrabado(), every stored setting exactly as before, the form still open with
    // the typed 123, and no voucher types for point of sale 8.
    esquema(QStringLiteral(
        "CREATE TRIGGER sin_cbu BEFORE INSERT ON TA_CONFIGURACION WHEN UPPER(NEW.CLAVE) = 'CBU' "
        "BEGIN SELECT RAISE(ABORT, 'rechazado'); END"));
    const QString todos = QStringLiteral("SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE, VALOR");
    const QStringList antes = filas(todos);
    const auto f = abrir();
    f->show();
    f->campo(QStringLiteral("CBU"))->setText(QStringLiteral("123"));
    f->campo(QStringLiteral("PV_EFACTURA"))->setText(QStringLiteral("8"));
    f->TxtNombrePC->setText(QStringLiteral("CAJA2"));
    f->CmdAceptar_Click();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.startsWith(QStringLiteral("No se pudo grabar CBU: ")))
        << ui_.messages()[0].text.toStdString();
    EXPECT_TRUE(ui_.messages()[0].text.contains(kv::NadaGrabado()));
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->campo(QStringLiteral("CBU"))->text(), QStringLiteral("123"));
    // Neither the settings before nor after the refused one.
    EXPECT_EQ(filas(todos), antes);
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE A_SUC_DEFAULT = 8")),
              QStringList{"0"});
}

// The voucher types come after the settings are stored: a point of sale whose types could not be made is
// named, and the settings stay stored.
TEST_F(FrmSegundaPcFCETest, LosPuntosFallidosSeNombranConLosDatosGrabados) {
    // The trigger refuses only voucher types for point of sale 7, so point 8, entered through
    // PV_eFactura1, still gets its 3 types. The message ends by naming 7, the form closes, and the
    // settings are already stored.
    esquema(
        QStringLiteral("CREATE TRIGGER falla_pv7 BEFORE INSERT ON V_TA_CPTE WHEN NEW.A_SUC_DEFAULT = 7 "
                       "BEGIN SELECT RAISE(ABORT, 'rechazado'); END"));
    const auto f = abrir();
    f->show();
    f->campo(QStringLiteral("CBU"))->setText(QStringLiteral("123"));
    f->campo(QStringLiteral("PV_EFACTURA"))->setText(QStringLiteral("7"));
    f->campo(QStringLiteral("PV_eFactura1"))->setText(QStringLiteral("8"));
    f->CmdAceptar_Click();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Aviso al Operador"));
    EXPECT_TRUE(ui_.messages()[0].text.endsWith(QStringLiteral("puntos de venta: 7")));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(valor(QStringLiteral("CBU")), QStringLiteral("123"));
    EXPECT_EQ(valor(QStringLiteral("PV_eFactura1")), QStringLiteral("8"));
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE WHERE A_SUC_DEFAULT = 8")),
              QStringList{"3"});
}

TEST_F(FrmSegundaPcFCETest, LosSelectoresCambianLaCajaSoloConUnaEleccion) {
    const auto f = abrir();
    f->campo(QStringLiteral("RUTA_CRT"))->setText(QStringLiteral("antes.crt"));
    // A null queued answer acts as a cancelled pick: the box keeps "antes.crt". Button 1 fills the
    // private-key box, and both dialogs are recorded with their filters.
    ui_.queueFile(std::nullopt);
    QTest::mouseClick(f->CmdBuscarCRT[0], Qt::LeftButton);
    EXPECT_EQ(f->campo(QStringLiteral("RUTA_CRT"))->text(), QStringLiteral("antes.crt"));
    ui_.queueFile(QStringLiteral("/x/privada.key"));
    QTest::mouseClick(f->CmdBuscarCRT[1], Qt::LeftButton);
    EXPECT_EQ(f->campo(QStringLiteral("RUTA_ARCHIVOPRIVADA"))->text(), QStringLiteral("/x/privada.key"));
    ASSERT_EQ(ui_.dialogs().size(), 2);
    EXPECT_EQ(ui_.dialogs()[0].filter, QStringLiteral("CERTIFICADOS (*.CRT)|*.CRT"));
    EXPECT_EQ(ui_.dialogs()[1].filter, QStringLiteral("CLAVE PRIVADA (*.KEY)|*.KEY"));
    EXPECT_EQ(ui_.dialogs()[1].title, QStringLiteral("Seleccionar la Base de Datos"));
    // The forms folder through the folder picker: a cancelled pick keeps the box, a chosen folder fills it.
    QTemporaryDir formularios;
    // cleanPath gives the same form that the box is compared with after the pick.
    const QString elegida = QDir::cleanPath(formularios.path());
    bool mostrado = false;
    images::setPresentadorFrmDir([&](images::FrmDir& selector) {
        mostrado = true;
        selector.CmdCancelar_Click();
    });
    f->campo(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"))->setText(QStringLiteral("antes"));
    QTest::mouseClick(f->CmdRutaRPTElectronica, Qt::LeftButton);
    EXPECT_TRUE(mostrado);
    EXPECT_EQ(f->campo(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"))->text(), QStringLiteral("antes"));
    images::setPresentadorFrmDir([&](images::FrmDir& selector) {
        selector.setCarpetaActual(elegida);
        selector.CmdAceptar_Click();
    });
    QTest::mouseClick(f->CmdRutaRPTElectronica, Qt::LeftButton);
    // The presenter is reset to empty: the installed lambdas capture this test's locals by
    // reference, and they would outlive them if left in place.
    images::setPresentadorFrmDir({});
    EXPECT_EQ(f->campo(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"))->text(), elegida);
}

} // namespace
