/*
 * Exercises the electronic-invoice wizard page through its widgets only, with a scripted
 * interaction installed for the fixture's lifetime that answers file dialogs from a queue and
 * records each one. Boxes are reached through CajaDeClave by their stored key. The tests check
 * that each box and print-format option carries the object name and property the wizard looks up,
 * and that picking a service mode rewrites both addresses. They also check that a loaded address
 * chooses the mode and that the certificate browsers write only a path actually picked.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "einvoice/ServiciosFiscales.h"
#include "platform/ui/ScriptedInteraction.h"
#include "wizard/PaginaEfcElectronica.h"

using wizard::PaginaEfcElectronica;
namespace efactura = kv::efactura;

namespace {

class PaginaEfcElectronicaTest : public ::testing::Test {
protected:
    // Both helpers address a box by its key rather than by its object name, so the index in a
    // box's name never enters the assertions.
    QString texto(const char* clave) const { return pagina_.CajaDeClave(QLatin1String(clave))->text(); }
    void poner(const char* clave, const QString& valor) {
        pagina_.CajaDeClave(QLatin1String(clave))->setText(valor);
    }

    // Declared before the page, so the scripted interaction is in place before the page is built
    // and released only after it is destroyed, since members are constructed in declaration order
    // and destroyed in reverse.
    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction scoped_{ui_};
    PaginaEfcElectronica pagina_;
};

// The wizard's load and save find the page's controls by these names.
TEST_F(PaginaEfcElectronicaTest, CadaCajaLlevaElNombreYLaClaveQueEsperaElAsistente) {
    // Each pair is an object name and its DataField key. The indices do not follow key order (18
    // carries PV_eFactura4 and 17 carries PV_eFactura5), so the table is written out rather than
    // generated from a counter.
    const std::pair<const char*, const char*> cajas[] = {
        {"txtfields(21)", "WSFE_CUIT"},
        {"txtfields(12)", "RUTA_CRT"},
        {"txtfields(13)", "RUTA_ARCHIVOPRIVADA"},
        {"txtfields(11)", "PV_eFactura"},
        {"txtfields(14)", "PV_eFactura1"},
        {"txtfields(15)", "PV_eFactura2"},
        {"txtfields(16)", "PV_eFactura3"},
        {"txtfields(18)", "PV_eFactura4"},
        {"txtfields(17)", "PV_eFactura5"},
        {"txtfields(20)", "WSAA_URL"},
        {"txtfields(19)", "WSFE_URL"},
        {"txtfields(29)", "RUTA_FORMULARIOS_EFACTURA"},
    };
    for (const auto& [nombre, clave] : cajas) {
        auto* caja = pagina_.findChild<QLineEdit*>(QLatin1String(nombre));
        ASSERT_NE(caja, nullptr) << nombre;
        EXPECT_EQ(caja->property("DataField").toString(), QLatin1String(clave));
    }
    // The four print-format options are found by indexed name and must carry their format in Tag.
    // The first mode option must start checked.
    const char* formatos[] = {"A4", "58MM", "80MM", "PERSONALIZADO"};
    for (int i = 0; i < 4; ++i) {
        auto* opcion = pagina_.findChild<QRadioButton*>(QStringLiteral("optFormatoImpresion(%1)").arg(i));
        ASSERT_NE(opcion, nullptr);
        EXPECT_EQ(opcion->property("Tag").toString(), QLatin1String(formatos[i]));
    }
    EXPECT_TRUE(pagina_.findChild<QRadioButton*>("OptModo(0)")->isChecked());
}

TEST_F(PaginaEfcElectronicaTest, ElegirPruebaYLuegoProduccionReescribeAmbasDirecciones) {
    // Both boxes first hold an unrelated server, so the click must overwrite them rather than
    // leave them as typed.
    poner("WSAA_URL", "https://otro.servidor/wsaa");
    poner("WSFE_URL", "https://otro.servidor/wsfe");
    QTest::mouseClick(pagina_.OptModo[1], Qt::LeftButton);
    const auto prueba = efactura::DireccionesDelModo(efactura::ModoServicio::Prueba);
    EXPECT_EQ(texto("WSAA_URL"), prueba.wsaa);
    EXPECT_EQ(texto("WSFE_URL"), prueba.wsfe);
    EXPECT_TRUE(prueba.wsaa.contains("homo") && prueba.wsfe.contains("homo"));

    // Only WSAA is dirtied again, yet both boxes are checked, so switching back to production must
    // also rewrite WSFE.
    poner("WSAA_URL", "https://otro.servidor/wsaa");
    QTest::mouseClick(pagina_.OptModo[0], Qt::LeftButton);
    const auto produccion = efactura::DireccionesDelModo(efactura::ModoServicio::Produccion);
    EXPECT_EQ(texto("WSAA_URL"), produccion.wsaa);
    EXPECT_EQ(texto("WSFE_URL"), produccion.wsfe);
}

TEST_F(PaginaEfcElectronicaTest, ElModoCargadoSaleDeLaDireccionGuardada) {
    const auto prueba = efactura::DireccionesDelModo(efactura::ModoServicio::Prueba);
    struct Caso {
        QString wsaa;
        QString wsfe;
        int modo;
        QString wsaaDespues;
        QString wsfeDespues;
    } casos[] = {
        // A stored test address, in any case, opens "PRUEBA" with the standard test pair.
        {"https://WSAAHOMO.example/x", "https://propio/wsfe", 1, prueba.wsaa, prueba.wsfe},
        // Production, another server or nothing: "PRODUCCION" and the boxes as stored.
        {"https://wsaa.example/ws", "https://wsfe.example/ws", 0, "https://wsaa.example/ws",
         "https://wsfe.example/ws"},
        {"", "", 0, "", ""},
    };
    // A fresh page per case keeps one case's checked option and box texts from carrying into the
    // next.
    for (const Caso& c : casos) {
        PaginaEfcElectronica pagina;
        pagina.CajaDeClave("WSAA_URL")->setText(c.wsaa);
        pagina.CajaDeClave("WSFE_URL")->setText(c.wsfe);
        pagina.ElegirModoSegunDireccion();
        EXPECT_TRUE(pagina.OptModo[c.modo]->isChecked()) << c.wsaa.toStdString();
        EXPECT_EQ(pagina.CajaDeClave("WSAA_URL")->text(), c.wsaaDespues);
        EXPECT_EQ(pagina.CajaDeClave("WSFE_URL")->text(), c.wsfeDespues);
    }
}

TEST_F(PaginaEfcElectronicaTest, LosBuscadoresEscribenLaRutaElegidaYUnCancelarLaDeja) {
    poner("RUTA_CRT", "C:\\viejo.crt");
    poner("RUTA_ARCHIVOPRIVADA", "C:\\vieja.key");
    // queueFile answers the next file dialog in order: a path is a pick, std::nullopt a cancel.
    ui_.queueFile(QStringLiteral("/certs/empresa.crt"));
    QTest::mouseClick(pagina_.CmdBuscarCRT[0], Qt::LeftButton);
    // The cancelled key browse must leave the old key path untouched while the certificate path
    // has already changed.
    ui_.queueFile(std::nullopt);
    QTest::mouseClick(pagina_.CmdBuscarCRT[1], Qt::LeftButton);
    EXPECT_EQ(texto("RUTA_CRT"), "/certs/empresa.crt");
    EXPECT_EQ(texto("RUTA_ARCHIVOPRIVADA"), "C:\\vieja.key");

    ui_.queueFile(QStringLiteral("/certs/privada.key"));
    // Calling the slot with index 1 must behave like clicking CmdBuscarCRT[1].
    pagina_.CmdBuscarCRT_Click(1);
    EXPECT_EQ(texto("RUTA_ARCHIVOPRIVADA"), "/certs/privada.key");

    // The cancelled dialog is recorded too, which makes three. The filters show that index 0
    // browses certificates and index 1 private keys.
    ASSERT_EQ(ui_.dialogs().size(), 3);
    for (const auto& d : ui_.dialogs()) EXPECT_EQ(d.title, "Seleccionar la Base de Datos");
    EXPECT_EQ(ui_.dialogs()[0].filter, "CERTIFICADOS (*.CRT)|*.CRT");
    EXPECT_EQ(ui_.dialogs()[1].filter, "CLAVE PRIVADA (*.KEY)|*.KEY");
}

} // namespace
