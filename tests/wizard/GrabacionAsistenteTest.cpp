// The wizard's load and save through its real widgets: every bound control of the binding table goes to
// TA_CONFIGURACION and comes back; the electronic-invoicing settings follow the certificate path and
// the print format; the save is one transaction.

#include "AsistenteFixture.h"
#include "support/TestDb.h"

#include "config/Cartel.h"
#include "config/Cfg.h"
#include "einvoice/ServiciosFiscales.h"
#include "platform/core/Clock.h"
#include "platform/qinw/QinWIni.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/GrabarCfg.h"
#include "settings/Menus.h"
#include "wizard/CatalogoAsistente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using wizard::CatalogoAsistente;
using wizard::FrmAsistenteConfig;
using wizard::VinculoAsistente;

class GrabacionAsistenteTest : public wizardtest::AsistenteFixture {
protected:
    // A value of its own for each text box, short enough for every box and in mixed case.
    static QString valorDePrueba(const VinculoAsistente& fila) {
        if (fila.key.startsWith(QLatin1String("PV_"), Qt::CaseInsensitive))
            return QStringLiteral("%1").arg(fila.order, 4, 10, QLatin1Char('0'));
        if (fila.key.compare(QLatin1String("RUTA_CRT"), Qt::CaseInsensitive) == 0) return QString();
        return QStringLiteral("v%1").arg(fila.order);
    }

    // The program folder as the operator reads it: its own separator throughout.
    QString programa() const { return station::programFolder(); }
};

TEST_F(GrabacionAsistenteTest, LaCargaMuestraLosValoresDeLaDemo) {
    auto frm = asistente();
    EXPECT_EQ(frm->cajaDeClave("NOMBRE")->text(), "EMPRESA DEMO S.A.");
    EXPECT_EQ(frm->cajaDeClave("localidad")->text(), "CIUDAD AUTONOMA DE BUENOS AIRES");
    EXPECT_EQ(frm->cajaDeClave("INICIOACTIVIDADES")->text(), "01/03/2015");
    EXPECT_EQ(frm->CmbIva->currentText(), "   1  -  RESPONSABLE INSCRIPTO");
    EXPECT_EQ(frm->CmbIva->count(), 8);
    EXPECT_EQ(frm->cajaDeClave("WSFE_CUIT")->text(), "30712345671") << "the company's CUIT without dashes";
    EXPECT_EQ(frm->cajaDeClave("RUTA_FORMULARIOS_EFACTURA")->text(), programa() + "/RPTS_EFACTURA/");
    // No print format stored: it is stored as custom and shown so.
    EXPECT_EQ(fila("FormatoImpresionEfactura"), QStringList{"DATOS|FORMATOIMPRESIONEFACTURA|PERSONALIZADO"});
    ASSERT_NE(frm->opcion("optFormatoImpresion(3)"), nullptr);
    EXPECT_TRUE(frm->opcion("optFormatoImpresion(3)")->isChecked());
    ASSERT_NE(frm->opcion("OptUbicacion(0)"), nullptr);
    EXPECT_TRUE(frm->opcion("OptUbicacion(0)")->isChecked());
    EXPECT_EQ(kv::gCartel().ventana(), nullptr);
}

TEST_F(GrabacionAsistenteTest, ReglasDeCargaDeCasillasIvaYFormato) {
    struct Caso {
        const char* clave;
        const char* valor;
        bool marcada;
    };
    for (const Caso& c : {Caso{"Retail", "si", true}, Caso{"Corralon", " SI", false},
                          Caso{"CutSystem", "NO", false}, Caso{"PrintLogo_Proforma", "SI", true}}) {
        guardar(c.clave, c.valor);
    }
    guardar("CONDIVAEMPRESA", "5");
    guardar("FormatoImpresionEfactura", "OTROS");
    guardar("RUTA_FORMULARIOS_EFACTURA", "C:\\KV\\RPTS_EFACTURA80MM\\");
    guardar("FORMULARIOS_LOGO_IZQUIERDA", " SI ");
    auto frm = asistente();
    for (const Caso& c : {Caso{"Retail", "si", true}, Caso{"Corralon", " SI", false},
                          Caso{"CutSystem", "NO", false}, Caso{"PrintLogo_Proforma", "SI", true}}) {
        ASSERT_NE(frm->casillaDeClave(c.clave), nullptr) << c.clave;
        EXPECT_EQ(frm->casillaDeClave(c.clave)->isChecked(), c.marcada) << c.clave;
    }
    EXPECT_EQ(frm->CmbIva->currentText(), "   5  -  RESPONSABLE MONOTRIBUTO");
    ASSERT_NE(frm->opcion("OptUbicacion(1)"), nullptr);
    EXPECT_TRUE(frm->opcion("optFormatoImpresion(2)")->isChecked());
    EXPECT_TRUE(frm->opcion("OptUbicacion(1)")->isChecked());
}

TEST_F(GrabacionAsistenteTest, UnaCondicionDeIvaQueNoEstaDejaLaUltima) {
    guardar("CONDIVAEMPRESA", "99");
    auto frm = asistente();
    EXPECT_EQ(frm->CmbIva->currentIndex(), frm->CmbIva->count() - 1);
}

TEST_F(GrabacionAsistenteTest, CadaControlVinculadoVaYVuelve) {
    auto frm = asistente();
    int casillas = 0, cajas = 0;
    for (const VinculoAsistente& fila : CatalogoAsistente()) {
        if (fila.tab == wizard::kMediosPago) continue; // the payment page fills its codes itself
        QWidget* w = frm->control(fila);
        ASSERT_NE(w, nullptr) << fila.nombreObjeto().toStdString();
        if (auto* casilla = qobject_cast<QCheckBox*>(w)) {
            casilla->setChecked(!casilla->isChecked());
            ++casillas;
        } else if (auto* caja = qobject_cast<QLineEdit*>(w)) {
            caja->setText(valorDePrueba(fila));
            ++cajas;
        }
    }
    frm->CmbIva->setCurrentIndex(2);
    const QString iva = frm->CmbIva->currentText();
    std::map<QString, bool> marcadas;
    for (const VinculoAsistente& fila : CatalogoAsistente()) {
        if (auto* casilla = qobject_cast<QCheckBox*>(frm->control(fila)))
            marcadas[fila.key] = casilla->isChecked();
    }
    frm->ModoCompleto = true;
    ASSERT_TRUE(frm->CmdAceptar_Click()) << textos().join(" / ").toStdString();
    EXPECT_GT(casillas, 20);
    EXPECT_GT(cajas, 30);

    auto otro = asistente();
    for (const VinculoAsistente& fila : CatalogoAsistente()) {
        if (fila.tab == wizard::kMediosPago) continue;
        QWidget* w = otro->control(fila);
        if (auto* casilla = qobject_cast<QCheckBox*>(w)) {
            EXPECT_EQ(casilla->isChecked(), marcadas[fila.key]) << fila.key.toStdString();
        } else if (auto* caja = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(caja->text(), valorDePrueba(fila)) << fila.key.toStdString();
        }
    }
    EXPECT_EQ(otro->CmbIva->currentText(), iva);
    EXPECT_EQ(iva, "   8  -  IVA LIBERADO");
    EXPECT_EQ(fila("CONDIVAEMPRESA"), QStringList{"DATOS|CONDIVAEMPRESA|8"}) << "the code, not the caption";
}

TEST_F(GrabacionAsistenteTest, UnaClaveNuevaSeGuardaComoSeEscribioEnElGrupoDeSuTag) {
    auto frm = asistente();
    escribir(frm->cajaDeClave("Pagina_Configurada"), "Mi Pagina Web");
    frm->casillaDeClave("PreciosFinales")->setChecked(true);
    frm->casillaDeClave("ModoTPVConsFinal")->setChecked(true);
    guardar("UsaFacturaProforma", "NO", "OTRO"); // found by key alone and moved to its group
    frm->ModoCompleto = true;
    ASSERT_TRUE(frm->CmdAceptar_Click());
    EXPECT_EQ(fila("Pagina_Configurada"), QStringList{"DATOS|PAGINA_CONFIGURADA|Mi Pagina Web"});
    EXPECT_EQ(fila("PreciosFinales"), QStringList{"VENTAS-FACTURACION|PRECIOSFINALES|SI"});
    EXPECT_EQ(fila("UsaFacturaProforma"), QStringList{"VENTAS-FACTURACION|UsaFacturaProforma|NO"});
    EXPECT_EQ(fila("ModoTPVConsFinal"), QStringList{"MOSTRARORDENESDETRABAJOUSUARIO|MODOTPVCONSFINAL|SI"});
    EXPECT_EQ(fila("INICIOACTIVIDADES"), QStringList{"FECHA|INICIOACTIVIDADES|01/03/2015"});
    EXPECT_EQ(fila("FORMULARIOS_LOGO_IZQUIERDA"), QStringList{"DATOS|FORMULARIOS_LOGO_IZQUIERDA|NO"});
}

TEST_F(GrabacionAsistenteTest, LaEntradaDeMesasQuedaHabilitadaMarqueSeONo) {
    ejecutar("UPDATE TA_MENU SET HABILITADO = 0 WHERE CLAVE = 'D6000'");
    auto frm = asistente();
    frm->casillaDeClave("UsaModuloRestaurante")->setChecked(false);
    frm->ModoCompleto = true;
    ASSERT_TRUE(frm->CmdAceptar_Click());
    EXPECT_EQ(filas("SELECT HABILITADO FROM TA_MENU WHERE CLAVE = 'D6000'"), QStringList{"1"});
    EXPECT_EQ(fila("UsaModuloRestaurante"), QStringList{"DATOS|USAMODULORESTAURANTE|NO"});
}

// The electronic-invoicing settings settled from the certificate path: a table of what is on screen
// and what ends stored.
struct CasoFactura {
    const char* nombre;
    const char* certificado;
    bool casillaFce;
    int formato; // optFormatoImpresion index
    const char* wsaa;
    const char* carpeta;          // %P stands for the program folder
    std::optional<int> respuesta; // the answer to the folder question, when one is expected
    const char* usaFce;
    const char* carpetaGuardada;
    const char* formatoGuardado;
    bool produccion; // WSAA_URL and WSFE_URL end with the production pair
};

class FacturaElectronica : public GrabacionAsistenteTest,
                           public ::testing::WithParamInterface<CasoFactura> {};

TEST_P(FacturaElectronica, SeAjustaSegunElCertificado) {
    const CasoFactura& c = GetParam();
    guardar("WSAA_URL", "https://otro/servicio");
    guardar("WSFE_URL", "https://otro/fe");
    auto frm = asistente();
    const QString p = programa();
    auto expandir = [&](const char* t) { return QString::fromUtf8(t).replace("%P", p); };
    frm->cajaDeClave("RUTA_CRT")->setText(c.certificado);
    frm->casillaDeClave("UsaFCElectronica")->setChecked(c.casillaFce);
    frm->opcion(QStringLiteral("optFormatoImpresion(%1)").arg(c.formato))->setChecked(true);
    frm->cajaDeClave("WSAA_URL")->setText(c.wsaa);
    frm->cajaDeClave("RUTA_FORMULARIOS_EFACTURA")->setText(expandir(c.carpeta));
    if (c.respuesta) ui_.queueMessageAnswer(*c.respuesta);
    frm->ModoCompleto = true;
    ASSERT_TRUE(frm->CmdAceptar_Click());

    EXPECT_EQ(ui_.messages().size(), c.respuesta ? 1 : 0);
    if (c.respuesta && !ui_.messages().isEmpty()) {
        const ui::MessageShown& m = ui_.messages()[0];
        EXPECT_EQ(m.title, "Atención");
        EXPECT_EQ(m.flags, ui::kYesNo | ui::kDefaultButton2);
        EXPECT_TRUE(
            m.text.startsWith("La ruta propuesta para los formularios es distinta a la configuracion "
                              "actual\r\nCarpeta propuesta: "));
        EXPECT_TRUE(m.text.endsWith("\r\n\r\n-Desea cambiar por la carpeta propuesta?"));
    }
    EXPECT_EQ(kv::Cfg("UsaFCElectronica"), c.usaFce);
    EXPECT_EQ(kv::Cfg("RUTA_FORMULARIOS_EFACTURA"), expandir(c.carpetaGuardada));
    EXPECT_EQ(kv::Cfg("FormatoImpresionEfactura"), c.formatoGuardado);
    const auto prod = kv::efactura::DireccionesDelModo(kv::efactura::ModoServicio::Produccion);
    if (c.produccion) {
        EXPECT_EQ(kv::Cfg("WSAA_URL"), prod.wsaa);
        EXPECT_EQ(kv::Cfg("WSFE_URL"), prod.wsfe);
    } else {
        EXPECT_EQ(kv::Cfg("WSAA_URL"), QString::fromUtf8(c.wsaa).trimmed());
        EXPECT_EQ(kv::Cfg("WSFE_URL"), "https://otro/fe");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FacturaElectronica,
    ::testing::Values(
        // Without a certificate nothing of it is written: the box and the folder as on screen.
        CasoFactura{"SinCertificado", "", false, 2, "https://otro/servicio", "C:\\Mios\\", std::nullopt, "NO",
                    "C:\\Mios\\", "PERSONALIZADO", false},
        CasoFactura{"CertificadoConCasillaApagada", "C:\\cert.crt", false, 2, "https://otro/servicio",
                    "%P/RPTS_EFACTURA80MM/", std::nullopt, "SI", "%P/RPTS_EFACTURA80MM/", "OTROS", false},
        CasoFactura{"SinDireccionVanLasDeProduccion", "C:\\cert.crt", true, 0, " ", "", std::nullopt, "SI",
                    "%P/RPTS_EFACTURA/", "OTROS", true},
        CasoFactura{"CarpetaCompartidaSinPregunta", "C:\\cert.crt", true, 1, "https://otro/servicio",
                    "\\\\server\\rpts\\", std::nullopt, "SI", "\\\\server\\rpts\\", "OTROS", false},
        CasoFactura{"DistintaSoloEnMayusculasSinPregunta", "C:\\cert.crt", true, 1, "https://otro/servicio",
                    "%P/rpts_efactura58mm/", std::nullopt, "SI", "%P/RPTS_EFACTURA58MM/", "OTROS", false},
        CasoFactura{"NoConservaLaDePantalla", "C:\\cert.crt", true, 1, "https://otro/servicio", "D:\\Otros\\",
                    7, "SI", "D:\\Otros\\", "OTROS", false},
        CasoFactura{"SiTomaLaPropuesta", "C:\\cert.crt", true, 1, "https://otro/servicio", "D:\\Otros\\", 6,
                    "SI", "%P/RPTS_EFACTURA58MM/", "OTROS", false},
        CasoFactura{"PersonalizadoConservaLaSuya", "C:\\cert.crt", true, 3, "https://otro/servicio",
                    "D:\\Mios\\", std::nullopt, "SI", "D:\\Mios\\", "PERSONALIZADO", false}),
    [](const ::testing::TestParamInfo<CasoFactura>& i) { return std::string(i.param.nombre); });

TEST_F(GrabacionAsistenteTest, UnErrorNoDejaNadaAMediasYElAsistenteSigueAbierto) {
    esquema(
        "CREATE TRIGGER NoPiso BEFORE UPDATE ON TA_CONFIGURACION WHEN upper(NEW.CLAVE) = 'PISO' "
        "BEGIN SELECT RAISE(ABORT, 'El piso no se puede cambiar'); END");
    auto frm = asistente();
    escribir(frm->cajaDeClave("NOMBRE"), "Otra Empresa"); // saved before PISO in the pass
    escribir(frm->cajaDeClave("PISO"), "7");
    frm->casillaDeClave("Retail")->setChecked(true); // saved after it
    ASSERT_NO_THROW(EXPECT_FALSE(frm->CmdAceptar_Click()));
    EXPECT_FALSE(ui_.endedWith().has_value()) << "the wizard stays open";
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.contains("El piso no se puede cambiar"));
    EXPECT_EQ(fila("NOMBRE"), QStringList{"DATOS|NOMBRE|EMPRESA DEMO S.A."});
    EXPECT_EQ(fila("PISO"), QStringList{"DATOS|PISO|5"});
    EXPECT_TRUE(fila("Retail").isEmpty());
    EXPECT_TRUE(fila("FORMULARIOS_LOGO_IZQUIERDA").isEmpty());
    EXPECT_FALSE(menuFactura().has_value()) << "nothing after the save runs";
    EXPECT_EQ(kv::gCartel().ventana(), nullptr);
    EXPECT_EQ(frm->cajaDeClave("NOMBRE")->text(), "Otra Empresa");

    // Once the cause is gone the same wizard stores everything and ends the program.
    esquema("DROP TRIGGER NoPiso");
    EXPECT_THROW(frm->CmdAceptar_Click(), ui::ProgramEnded);
    EXPECT_EQ(fila("NOMBRE"), QStringList{"DATOS|NOMBRE|Otra Empresa"});
    EXPECT_EQ(fila("PISO"), QStringList{"DATOS|PISO|7"});
    EXPECT_EQ(menuFactura(), std::optional<bool>(false));
}

TEST_F(GrabacionAsistenteTest, UnValorQueLaBaseNoConvierteNombraElCampo) {
    esquema(
        "CREATE TRIGGER PisoNumerico BEFORE UPDATE ON TA_CONFIGURACION WHEN upper(NEW.CLAVE) = 'PISO' "
        "BEGIN SELECT CONVERT('int', NEW.VALOR); END");
    auto frm = asistente();
    escribir(frm->cajaDeClave("PISO"), "quinto");
    EXPECT_FALSE(frm->CmdAceptar_Click());
    ASSERT_EQ(ui_.messages().size(), 1);
    const ui::MessageShown& m = ui_.messages()[0];
    EXPECT_EQ(m.title, "Error en conversion de datos ");
    EXPECT_EQ(m.flags, ui::kCritical | ui::kOkOnly);
    EXPECT_EQ(m.text,
              "Verifique las siguientes opciones: \r\n\r\n1) Ha ingresado letras donde debe ingresar "
              "numeros\r\n\r\n2) Debe ingresar una fecha y el formato es incorrecto\r\n\r\nEn el campo: "
              "/PISO\r\n\r\n" +
                  kv::NadaGrabado());
    EXPECT_TRUE(frm->CampoInvalido);
    EXPECT_EQ(fila("PISO"), QStringList{"DATOS|PISO|5"});
}

} // namespace

namespace {

class AceptarAsistenteTest : public wizardtest::AsistenteFixture {};

// The demo's payment accounts fill the first rows; a new row typed on the page becomes an account and
// the ten codes are stored, after the settings and before the invoicing menu entries.
TEST_F(AceptarAsistenteTest, AceptarRegistraLosMediosDePagoYTermina) {
    auto frm = asistente();
    auto* codigo = frm->findChild<QLineEdit*>("TxtMp(9)");
    auto* descripcion = frm->findChild<QLineEdit*>("TxtDesc(9)");
    ASSERT_NE(codigo, nullptr);
    ASSERT_NE(descripcion, nullptr);
    EXPECT_EQ(frm->findChild<QLineEdit*>("TxtMp(0)")->text(), "EF");
    EXPECT_EQ(codigo->property("DataField").toString(), "MP");
    EXPECT_EQ(codigo->property("Tag").toString(), "MA_CUENTAS");
    codigo->setText("QR");
    descripcion->setText("Qr MercadoPago");
    frm->findChild<QComboBox*>("CmbTipoMP(9)")->setCurrentIndex(3); // "Otros"
    EXPECT_THROW(frm->CmdAceptar_Click(), ui::ProgramEnded);
    EXPECT_EQ(filas("SELECT DESCRIPCION, MedioDePago FROM MA_CUENTAS WHERE CodigoOpcional = 'QR'"),
              QStringList{"Qr MercadoPago|DC"});
    EXPECT_EQ(kv::Cfg("MpMasUtilizados0"), "EF");
    EXPECT_EQ(kv::Cfg("MpMasUtilizados9"), "QR");
    EXPECT_EQ(menuFactura(), std::optional<bool>(false));
}

// The account is not registered, the row's setting and the rest of the wizard are stored, and the operator
// is told after the commit which payment method was left out and why.
TEST_F(AceptarAsistenteTest, UnMedioQueNoSePuedeRegistrarSeNombraYElRestoSeGraba) {
    esquema(
        "CREATE TRIGGER SinAltas BEFORE INSERT ON MA_CUENTAS "
        "BEGIN SELECT RAISE(ABORT, 'Plan de cuentas cerrado'); END");
    auto frm = asistente();
    frm->findChild<QLineEdit*>("TxtMp(9)")->setText("QR");
    frm->findChild<QLineEdit*>("TxtDesc(9)")->setText("Qr MercadoPago");
    EXPECT_THROW(frm->CmdAceptar_Click(), ui::ProgramEnded);
    EXPECT_TRUE(filas("SELECT CODIGO FROM MA_CUENTAS WHERE CodigoOpcional = 'QR'").isEmpty());
    EXPECT_EQ(kv::Cfg("MpMasUtilizados9"), "QR");
    EXPECT_EQ(menuFactura(), std::optional<bool>(false));
    int avisos = 0;
    for (const ui::MessageShown& m : ui_.messages()) {
        if (!m.text.startsWith("La configuración quedó grabada")) continue;
        ++avisos;
        EXPECT_TRUE(m.text.contains("Medio de pago QR - Qr MercadoPago")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("Plan de cuentas cerrado")) << m.text.toStdString();
    }
    EXPECT_EQ(avisos, 1);
}

// One refusal per kind of statement the wizard's save leaves quiet: the rest of the save is stored, the
// refused statement alone is rolled back, and the one message after the commit names it with the
// database's reason.
struct PasoRechazadoAsistente {
    const char* nombre;
    QStringList esquema; // schema changes (triggers, keys) made before the wizard loads
    QStringList filas;   // rows put in before the wizard loads
    bool factura;        // electronic invoicing ticked
    const char* paso;    // the step the message names
    const char* motivo;  // the database's reason it carries
    const char* consulta;
    QStringList despues; // what the query gives after the Accept
};

class AsistenteConPasoRechazado : public AceptarAsistenteTest,
                                  public ::testing::WithParamInterface<PasoRechazadoAsistente> {};

TEST_P(AsistenteConPasoRechazado, GrabaElRestoYNombraElPaso) {
    const PasoRechazadoAsistente& caso = GetParam();
    for (const QString& sql : caso.filas) ejecutar(sql);
    for (const QString& sql : caso.esquema) esquema(sql);
    auto frm = asistente();
    frm->casillaDeClave("UsaFCElectronica")->setChecked(caso.factura);
    frm->findChild<QLineEdit*>("TxtMp(9)")->setText("QR");
    frm->findChild<QLineEdit*>("TxtDesc(9)")->setText("Qr MercadoPago");
    EXPECT_THROW(frm->CmdAceptar_Click(), ui::ProgramEnded);

    EXPECT_EQ(kv::Cfg("MpMasUtilizados9"), "QR") << "the rest of the save is stored";
    EXPECT_EQ(filas(QString::fromUtf8(caso.consulta)), caso.despues);
    ASSERT_EQ(ui_.messages().size(), 1) << textos().join("\n").toStdString();
    const QString texto = ui_.messages()[0].text;
    EXPECT_TRUE(texto.startsWith("La configuración quedó grabada")) << texto.toStdString();
    const QStringList pasos = texto.section("\r\n\r\n", 1).split("\r\n");
    ASSERT_EQ(pasos.size(), 1) << texto.toStdString();
    EXPECT_TRUE(pasos[0].startsWith(QString::fromUtf8(caso.paso) + ": ")) << texto.toStdString();
    EXPECT_TRUE(pasos[0].contains(QString::fromUtf8(caso.motivo), Qt::CaseInsensitive))
        << texto.toStdString();
}

const QString kOtroUsuario =
    "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador, EsGrupo) "
    "VALUES ('VENDEDOR', 'kv000mn', '', 0, 0)";
const char* const kFacturaYPermisos =
    "SELECT CLAVE, (SELECT COUNT(*) FROM TA_TAREAS WHERE TAREA = CLAVE) "
    "FROM TA_MENU WHERE CLAVE LIKE 'D6001%' OR CLAVE = 'D016018' ORDER BY CLAVE";

INSTANTIATE_TEST_SUITE_P(
    Pasos, AsistenteConPasoRechazado,
    ::testing::Values(
        // A unique key on the grants and one of them there already: the entries and every other grant
        // are written.
        PasoRechazadoAsistente{
            "PermisoRepetido",
            {"CREATE UNIQUE INDEX UX_TA_TAREAS ON TA_TAREAS (USUARIO COLLATE BINARY, SISTEMA COLLATE BINARY, "
             "TAREA COLLATE BINARY)"},
            {kOtroUsuario,
             "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('ADMIN', 'KV000MN', 'D6001')"},
            true,
            "Permiso de ADMIN para el menú D6001",
            "UNIQUE",
            kFacturaYPermisos,
            {"D016018|2", "D6001|2", "D600101|2", "D600102|2"}},
        PasoRechazadoAsistente{
            "PermisoDeUnUsuario",
            {"CREATE TRIGGER SinPermiso BEFORE INSERT ON TA_TAREAS WHEN NEW.USUARIO = 'VENDEDOR' AND "
             "NEW.TAREA = 'D016018' BEGIN SELECT RAISE(ABORT, 'Permisos cerrados'); END"},
            {kOtroUsuario},
            true,
            "Permiso de VENDEDOR para el menú D016018",
            "Permisos cerrados",
            kFacturaYPermisos,
            {"D016018|1", "D6001|2", "D600101|2", "D600102|2"}},
        // The invoicing batch is all or nothing on its own.
        PasoRechazadoAsistente{"LoteDeFactura",
                               {"CREATE TRIGGER SinLote BEFORE INSERT ON TA_MENU WHEN NEW.CLAVE = 'D016018' "
                                "BEGIN SELECT RAISE(ABORT, 'Menú cerrado'); END"},
                               {kOtroUsuario},
                               true,
                               "Facturación electrónica",
                               "Menú cerrado",
                               kFacturaYPermisos,
                               {}},
        PasoRechazadoAsistente{"MenuDeMesas",
                               {"CREATE TRIGGER SinMesas BEFORE INSERT ON TA_MENU WHEN NEW.CLAVE = 'D6000' "
                                "BEGIN SELECT RAISE(ABORT, 'Mesas cerrado'); END"},
                               {},
                               false,
                               "Menú Control de Mesas",
                               "Mesas cerrado",
                               "SELECT CLAVE FROM TA_MENU WHERE CLAVE = 'D6000'",
                               {}},
        // A setting the store writes keeps its stored value.
        PasoRechazadoAsistente{
            "OpcionDelAlmacen",
            {"CREATE TRIGGER SinLogoAlta BEFORE INSERT ON TA_CONFIGURACION WHEN upper(NEW.CLAVE) = "
             "'FORMULARIOS_LOGO_IZQUIERDA' BEGIN SELECT RAISE(ABORT, 'Logo cerrado'); END",
             "CREATE TRIGGER SinLogoCambio BEFORE UPDATE ON TA_CONFIGURACION WHEN upper(NEW.CLAVE) = "
             "'FORMULARIOS_LOGO_IZQUIERDA' BEGIN SELECT RAISE(ABORT, 'Logo cerrado'); END"},
            {"DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'FORMULARIOS_LOGO_IZQUIERDA'",
             "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', "
             "'FORMULARIOS_LOGO_IZQUIERDA', "
             "'VIEJO')"},
            false,
            "Opción FORMULARIOS_LOGO_IZQUIERDA",
            "Logo cerrado",
            "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'FORMULARIOS_LOGO_IZQUIERDA'",
            {"VIEJO"}}),
    [](const ::testing::TestParamInfo<PasoRechazadoAsistente>& info) {
        return std::string(info.param.nombre);
    });

// A read refused inside the save (the settings rows, as a server refuses them without permission) fails
// the save once: one message naming what was being done and the database's reason, no reconnection
// question, nothing stored, the wizard open. The menu steps are no such read: refused, they are rolled
// back alone.
TEST_F(AceptarAsistenteTest, UnaLecturaRechazadaFallaLaGrabacionUnaVez) {
    auto frm = asistente();
    frm->findChild<QLineEdit*>("TxtMp(9)")->setText("QR");
    frm->findChild<QLineEdit*>("TxtDesc(9)")->setText("Qr MercadoPago");
    const QStringList antes = filas("SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE, GRUPO");
    ado::refuseReads("TA_CONFIGURACION",
                     [](const QString& sql) { return sql.contains("WHERE CLAVE", Qt::CaseInsensitive); });
    EXPECT_NO_THROW(EXPECT_FALSE(frm->CmdAceptar_Click()));
    ado::refuseReads({});
    EXPECT_FALSE(ui_.endedWith().has_value());
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.startsWith("La base de datos rechazó una lectura durante"))
        << ui_.messages()[0].text.toStdString();
    EXPECT_TRUE(ui_.messages()[0].text.contains("TA_CONFIGURACION", Qt::CaseInsensitive))
        << ui_.messages()[0].text.toStdString();
    EXPECT_EQ(filas("SELECT CLAVE, VALOR FROM TA_CONFIGURACION ORDER BY CLAVE, GRUPO"), antes);
    EXPECT_TRUE(filas("SELECT CODIGO FROM MA_CUENTAS WHERE CodigoOpcional = 'QR'").isEmpty());
}

TEST_F(AceptarAsistenteTest, ElEstiloGuardadoEligeSuOpcion) {
    struct Caso {
        std::optional<QString> guardado;
        int opcion;
        QString queda; // the key afterwards
    };
    const QString seccion = station::userName().toUpper() + "_" + kv::gDB().gDBName.toUpper() + "Styles";
    for (const Caso& c :
         {Caso{std::nullopt, 1, "1"}, Caso{"0", 0, "0"}, Caso{"3", 3, "3"}, Caso{"9", 0, "9"}}) {
        // The first case runs on the fresh workstation INI, without the key.
        if (c.guardado) qinw::iniFile().GrabarClaveIni("kv000mn.ini", seccion, "Styles", *c.guardado);
        auto frm = asistente();
        auto* opcion = frm->findChild<QRadioButton*>(QStringLiteral("Option%1").arg(c.opcion + 1));
        ASSERT_NE(opcion, nullptr);
        EXPECT_TRUE(opcion->isChecked()) << c.opcion;
        EXPECT_EQ(qinw::iniFile().LeerClaveIni("kv000mn.ini", seccion, "Styles", "<ninguno>"), c.queda)
            << c.opcion;
    }
}

} // namespace

namespace {

// A connection lost in the middle of the save: leaving stores nothing and keeps the wizard open;
// reconnecting stores everything.
class PerdidaAsistenteTest : public wizardtest::AsistenteFixture {};

TEST_F(PerdidaAsistenteTest, SalirNoDejaNadaYReconectarGrabaTodo) {
    auto frm = asistente();
    frm->cajaDeClave("NOMBRE")->setText("Primera");
    frm->casillaDeClave("Personalizado")->setChecked(true); // the last page the pass walks
    ui_.queueMessageAnswer(7);                              // No: leave
    ado::injectConnectionLoss(1, 40);
    EXPECT_FALSE(frm->CmdAceptar_Click());
    ado::injectConnectionLoss(0);
    ASSERT_EQ(ui_.messages().size(), 1) << "the recovery question, and nothing else";
    EXPECT_EQ(ui_.messages()[0].flags & ui::kButtonsMask, ui::kYesNo);
    EXPECT_FALSE(ui_.endedWith().has_value());
    EXPECT_EQ(fila("NOMBRE"), QStringList{"DATOS|NOMBRE|EMPRESA DEMO S.A."});
    EXPECT_TRUE(fila("Personalizado").isEmpty());
    EXPECT_FALSE(menuFactura().has_value());

    ui_.queueMessageAnswer(6); // Yes: reconnect and run the whole pass again
    ado::injectConnectionLoss(1, 40);
    EXPECT_THROW(frm->CmdAceptar_Click(), ui::ProgramEnded);
    ado::injectConnectionLoss(0);
    EXPECT_EQ(fila("NOMBRE"), QStringList{"DATOS|NOMBRE|Primera"});
    EXPECT_EQ(fila("Personalizado"), QStringList{"DATOS|PERSONALIZADO|SI"});
}

} // namespace

namespace {

// A connection lost at the operations of the wizard's whole Accept (settings rows, a payment method to
// register, the invoicing entries), answered Yes and No: the database ends as before the Accept or as
// after a clean one, and the operator is asked once when the loss falls inside the transaction.
class AsistenteConPerdida : public wizardtest::AsistenteFixture {
protected:
    AsistenteConPerdida() {
        core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0)); });
    }
    ~AsistenteConPerdida() override { core::setClock({}); }

    // One run: the state before put back, the connection lost at operation k of what `accion` does,
    // the operator answering `respuesta`; the messages shown.
    QList<ui::MessageShown> perdiendoEn(int k, int respuesta, const std::function<void()>& accion) {
        restaurarEstado();
        return testsupport::conPerdidaEn(k, respuesta, accion);
    }
};

TEST_F(AsistenteConPerdida, CadaOperacionSiYNo) {
    auto frm = asistente();
    frm->ModoCompleto = true; // the Accept answers instead of ending the program
    frm->cajaDeClave("NOMBRE")->setText("Primera");
    frm->casillaDeClave("Personalizado")->setChecked(true);
    frm->findChild<QLineEdit*>("TxtDesc(9)")->setText("Qr Banco");
    guardarEstado();
    const QString antes = baseDeDatos();
    bool aceptado = false;
    const int total = testsupport::operacionesDe([&] { aceptado = frm->CmdAceptar_Click(); });
    ASSERT_TRUE(aceptado);
    const QString despues = baseDeDatos();
    ASSERT_NE(antes, despues);
    for (int respuesta : {core::kYes, core::kNo}) {
        int preguntadas = 0;
        int corridas = 0;
        for (int k : testsupport::puntosDePerdida(total, 3)) {
            SCOPED_TRACE(QStringLiteral("operación %1 de %2, respuesta %3")
                             .arg(k)
                             .arg(total)
                             .arg(respuesta)
                             .toStdString());
            int preguntas = 0;
            for (const ui::MessageShown& m : perdiendoEn(k, respuesta, [&] { frm->CmdAceptar_Click(); })) {
                if (m.text.contains("No se grabó ninguno de sus cambios"))
                    ++preguntas;
                else
                    ADD_FAILURE() << m.text.toStdString();
            }
            ASSERT_LE(preguntas, 1);
            ++corridas;
            preguntadas += preguntas;
            EXPECT_TRUE(baseDeDatos() == (preguntas == 1 && respuesta == core::kNo ? antes : despues));
        }
        EXPECT_GE(preguntadas, corridas * 8 / 10);
    }
    restaurarEstado();
}

// A connection lost at the operations of the wizard's load, answered Yes and No, then the Accept: the
// database ends as after a clean load and Accept, or as before when the operator left the load; the
// operator is asked once per loss at most. The load's reads reconnect on their own, and so does its one
// write (the default print format), which the Accept does not store again.
TEST_F(AsistenteConPerdida, EnLaCargaSiYNo) {
    kv::gParametroAdicional = QStringLiteral("A");
    guardarEstado();
    const QString antes = baseDeDatos();
    QString despues;
    int total = 0;
    {
        wizard::FrmAsistenteConfig frm;
        frm.ModoCompleto = true;
        total = testsupport::operacionesDe([&] { frm.Form_Load(); });
        ASSERT_TRUE(frm.CmdAceptar_Click());
        despues = baseDeDatos();
    }
    ASSERT_GT(total, 5);
    for (int respuesta : {core::kYes, core::kNo}) {
        for (int k : testsupport::puntosDePerdida(total, 1)) {
            SCOPED_TRACE(QStringLiteral("operación %1 de %2 de la carga, respuesta %3")
                             .arg(k)
                             .arg(total)
                             .arg(respuesta)
                             .toStdString());
            wizard::FrmAsistenteConfig frm;
            frm.ModoCompleto = true;
            const auto preguntas = perdiendoEn(k, respuesta, [&] { frm.Form_Load(); }).size();
            frm.CmdAceptar_Click();
            EXPECT_LE(preguntas, 1) << "asked once at most while loading";
            const QString base = baseDeDatos();
            EXPECT_TRUE(base == despues || base == antes) << diferencia(base, despues);
        }
    }
    restaurarEstado();
}

// Settings the database refuses to give while the wizard loads: told once, left as stored by the Accept,
// the print format and the logo position included, which the load shows from settings and the Accept
// writes after its loop.
TEST_F(GrabacionAsistenteTest, UnaLecturaRechazadaNoSeGrabaEnBlanco) {
    guardar("FormatoImpresionEfactura", "OTROS");
    guardar("FORMULARIOS_LOGO_IZQUIERDA", "SI");
    guardar("RUTA_CRT", "cert\\empresa.crt");
    guardarEstado();
    const auto antes = valoresConfig();
    const auto soloLoDeTodos = [](const QString&) { return true; };
    for (const auto& [nombre, rechazadas] :
         {std::pair{"una clave", std::function<bool(const QString&)>([](const QString& sql) {
                        return sql.contains("'NOMBRE'", Qt::CaseInsensitive) ||
                               sql.contains("ORDER BY CLAVE, GRUPO");
                    })},
          std::pair{"toda la tabla", std::function<bool(const QString&)>(soloLoDeTodos)}}) {
        SCOPED_TRACE(nombre);
        restaurarEstado();
        {
            auto limpio = asistente();
            limpio->ModoCompleto = true;
            ASSERT_TRUE(limpio->CmdAceptar_Click()) << textos().join(" / ").toStdString();
        }
        const auto limpio = valoresConfig();
        restaurarEstado();

        const qsizetype alCargar = textos().size();
        ado::refuseReads("TA_CONFIGURACION", rechazadas);
        auto frm = asistente();
        ado::refuseReads({});
        const QStringList carga = textos().mid(alCargar);
        ASSERT_EQ(carga.size(), 1) << carga.join(" / ").toStdString();
        EXPECT_TRUE(carga[0].contains("NOMBRE") || carga[0].contains(" más")) << carga[0].toStdString();
        EXPECT_TRUE(frm->ClavesNoLeidas.Contiene("NOMBRE"));
        EXPECT_TRUE(frm->cajaDeClave("NOMBRE")->property(settings::kNoLeido).toBool());

        frm->cajaDeClave("NOMBRE")->setText("OTRO NOMBRE");
        frm->ModoCompleto = true;
        const qsizetype alAceptar = textos().size();
        ASSERT_TRUE(frm->CmdAceptar_Click()) << textos().join(" / ").toStdString();
        const QStringList aceptar = textos().mid(alAceptar);
        ASSERT_EQ(aceptar.size(), 1) << aceptar.join(" / ").toStdString();
        // With the whole table refused nothing the wizard writes was read, and nothing was written.
        EXPECT_TRUE(aceptar[0].startsWith(std::string(nombre) == "toda la tabla"
                                              ? "No se grabó nada de la configuración"
                                              : "La configuración quedó grabada, salvo"))
            << aceptar[0].toStdString();

        comprobarConservadas(antes, limpio, valoresConfig(),
                             [&frm](const QString& clave) { return frm->ClavesNoLeidas.Contiene(clave); });
        EXPECT_EQ(filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'NOMBRE'"),
                  QStringList{"EMPRESA DEMO S.A."});
    }
    restaurarEstado();
}

} // namespace
