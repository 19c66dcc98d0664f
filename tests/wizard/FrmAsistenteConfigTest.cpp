// The wizard form: its pages, the navigation rules (page 3 only with electronic invoicing), the keys,
// the field checks with their messages, the F5 lookups, and accept, cancel, close and hand-over.

#include "AsistenteFixture.h"

#include "config/Cfg.h"
#include "config/LargosEnBase.h"
#include "platform/core/AppError.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/Widgets.h"
#include "support/ConsultaRespondida.h"
#include "wizard/CatalogoAsistente.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QMap>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace {

using wizard::FrmAsistenteConfig;

class FrmAsistenteConfigTest : public wizardtest::AsistenteFixture {};

TEST_F(FrmAsistenteConfigTest, SeisPaginasConSusTitulosYBotones) {
    auto frm = asistente();
    const QStringList titulos = {"Datos empresa",   "Logo y Estilo",     "Facturación",
                                 "Efc Electronica", "Rubro del negocio", "Medios de pago"};
    ASSERT_EQ(frm->TabAsistente->count(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(frm->TabAsistente->tabText(i), titulos[i]);
    EXPECT_EQ(frm->windowTitle(), "Asistente Kovo gestion");
    EXPECT_EQ(frm->CmdAnterior->text(), "< Anterior");
    EXPECT_EQ(frm->CmdSiguiente->text(), "Siguiente >");
    EXPECT_EQ(frm->cmdAceptar->text(), "&Aceptar");
    EXPECT_EQ(frm->CmdCancelar->text(), "&Cancelar");
    EXPECT_EQ(frm->CmdModoBasico->text(), "&Configuracion Completa");
    EXPECT_EQ(frm->TabAsistente->currentIndex(), 0);
    EXPECT_FALSE(frm->CmdAnterior->isEnabled());
    EXPECT_TRUE(frm->CmdSiguiente->isEnabled());
    EXPECT_EQ(kv::LimiteDeTecleo(frm->cajaDeClave("NOMBRE")), 100);
    EXPECT_EQ(kv::LimiteDeTecleo(frm->cajaDeClave("DEPARTAMENTO")), 3);
    EXPECT_EQ(frm->casillaDeClave("UsaModuloRestaurante")->toolTip(),
              "Agrega al menú la opción Control de Mesas");
}

TEST_F(FrmAsistenteConfigTest, ConLogoEmpiezaEnLogoYEstilo) {
    auto frm = asistente("logo");
    EXPECT_EQ(frm->TabAsistente->currentIndex(), 1);
    EXPECT_TRUE(frm->CmdAnterior->isEnabled());
    EXPECT_TRUE(frm->CmdSiguiente->isEnabled());
}

// A walk through the pages: the action, the page it ends on and the arrows' state there.
struct Paso {
    enum Accion { Siguiente, Anterior } accion;
    int pagina;
    bool anterior;
    bool siguiente;
};

struct CasoNavegacion {
    const char* nombre;
    bool facturaElectronica;
    std::vector<Paso> pasos;
};

class Navegacion : public FrmAsistenteConfigTest, public ::testing::WithParamInterface<CasoNavegacion> {};

TEST_P(Navegacion, SigueLasReglas) {
    const CasoNavegacion& c = GetParam();
    guardar("UsaFCElectronica", c.facturaElectronica ? "SI" : "NO");
    auto frm = asistente();
    int n = 0;
    for (const Paso& p : c.pasos) {
        (p.accion == Paso::Siguiente ? frm->CmdSiguiente : frm->CmdAnterior)->click();
        EXPECT_EQ(frm->TabAsistente->currentIndex(), p.pagina) << "step " << n;
        EXPECT_EQ(frm->CmdAnterior->isEnabled(), p.anterior) << "step " << n;
        EXPECT_EQ(frm->CmdSiguiente->isEnabled(), p.siguiente) << "step " << n;
        ++n;
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, Navegacion,
                         ::testing::Values(CasoNavegacion{"SinFacturaElectronicaSaltaLaPagina3",
                                                          false,
                                                          {{Paso::Siguiente, 1, true, true},
                                                           {Paso::Siguiente, 2, true, true},
                                                           {Paso::Siguiente, 4, true, true},
                                                           {Paso::Siguiente, 5, true, false},
                                                           {Paso::Anterior, 4, true, true},
                                                           {Paso::Anterior, 2, true, true},
                                                           {Paso::Anterior, 1, true, true},
                                                           {Paso::Anterior, 0, false, true}}},
                                           CasoNavegacion{"ConFacturaElectronicaPasaPorTodas",
                                                          true,
                                                          {{Paso::Siguiente, 1, true, true},
                                                           {Paso::Siguiente, 2, true, true},
                                                           {Paso::Siguiente, 3, true, true},
                                                           {Paso::Siguiente, 4, true, true},
                                                           {Paso::Siguiente, 5, true, false},
                                                           {Paso::Anterior, 4, true, true},
                                                           {Paso::Anterior, 3, true, true},
                                                           {Paso::Anterior, 2, true, true}}}),
                         [](const ::testing::TestParamInfo<CasoNavegacion>& i) {
                             return std::string(i.param.nombre);
                         });

TEST_F(FrmAsistenteConfigTest, LaCasillaDeFacturaElectronicaHabilitaLaPagina3) {
    auto frm = asistente();
    // Every page is available until a box of the array changes.
    EXPECT_TRUE(frm->TabAsistente->isTabEnabled(3));
    QCheckBox* fce = frm->casillaDeClave("UsaFCElectronica");
    fce->setChecked(true);
    EXPECT_TRUE(frm->TabAsistente->isTabEnabled(3));
    fce->setChecked(false);
    EXPECT_FALSE(frm->TabAsistente->isTabEnabled(3));
    frm->TabAsistente->setCurrentIndex(2);
    frm->CmdSiguiente->click();
    EXPECT_EQ(frm->TabAsistente->currentIndex(), 4);
}

// The field checks, typed and ended with Enter: the message shown (none when empty) and the text and
// focus afterwards.
struct CasoCampo {
    const char* nombre;
    const char* clave;
    const char* tecleado;
    const char* mensaje;
    const char* queda;
    bool sigueEnLaCaja;
};

class Campos : public FrmAsistenteConfigTest, public ::testing::WithParamInterface<CasoCampo> {};

TEST_P(Campos, ValidanConSusMensajes) {
    const CasoCampo& c = GetParam();
    guardar("UsaFCElectronica", "SI");
    auto frm = asistente();
    frm->show();
    QApplication::setActiveWindow(frm.get());
    frm->TabAsistente->setCurrentIndex(QString(c.clave).startsWith("PV_") ? 3 : 0);
    QLineEdit* caja = frm->cajaDeClave(c.clave);
    ASSERT_NE(caja, nullptr);
    caja->setFocus();
    caja->setText(c.tecleado);
    QTest::keyClick(caja, Qt::Key_Return);
    if (QString(c.mensaje).isEmpty()) {
        EXPECT_TRUE(ui_.messages().isEmpty()) << ui_.messages().value(0).text.toStdString();
    } else {
        ASSERT_EQ(ui_.messages().size(), 1);
        EXPECT_EQ(ui_.messages()[0].text, c.mensaje);
        EXPECT_EQ(ui_.messages()[0].title, "Aviso al operador");
        EXPECT_EQ(ui_.messages()[0].flags, ui::kOkOnly | ui::kCritical);
    }
    EXPECT_EQ(caja->text(), c.queda);
    EXPECT_EQ(frm->CampoInvalido, c.sigueEnLaCaja);
    EXPECT_EQ(caja->hasFocus(), c.sigueEnLaCaja);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Campos,
    ::testing::Values(CasoCampo{"PuntoDeVentaSeCompleta", "PV_eFactura", "7", "", "0007", false},
                      CasoCampo{"PuntoDeVentaDeDos", "PV_eFactura3", "12", "", "0012", false},
                      CasoCampo{"PuntoDeVentaLargo", "PV_eFactura1", "12345",
                                "No puede superar los 4 digitos", "12345", true},
                      CasoCampo{"PuntoDeVentaCero", "PV_eFactura5", "0",
                                "Debe informar un campo numerico mayor a cero", "0", true},
                      CasoCampo{"PuntoDeVentaVacioPasa", "PV_eFactura2", "", "", "", false},
                      CasoCampo{"NombreVacio", "NOMBRE", "  ", "Debe informar el nombre de la empresa", "  ",
                                true},
                      CasoCampo{"NombreDado", "NOMBRE", "Kovo SRL", "", "Kovo SRL", false},
                      CasoCampo{"OtroCampoNoSeValida", "CALLE", "", "", "", false}),
    [](const ::testing::TestParamInfo<CasoCampo>& i) { return std::string(i.param.nombre); });

// What is not a number leaves the box from its end until a number is left: a letter typed, and a long text
// pasted or stored there, which once took the handler as deep as its length.
TEST_F(FrmAsistenteConfigTest, UnaLetraEnUnPuntoDeVentaDesaparece) {
    auto frm = asistente();
    QLineEdit* pv = frm->cajaDeClave("PV_eFactura4");
    pv->setText("1");
    QTest::keyClicks(pv, "2a");
    EXPECT_EQ(pv->text(), "12");
    for (const auto& [puesto, queda] : {std::pair{"12" + QString(30000, u'x') + "9", QStringLiteral("12")},
                                        std::pair{QString(32767, u'Q'), QString()},
                                        // No number the operator types has an exponent: "e" is a letter.
                                        std::pair{QStringLiteral("3e5x"), QStringLiteral("3")},
                                        std::pair{QStringLiteral("1,5x"), QStringLiteral("1,5")}}) {
        pv->setText(puesto);
        EXPECT_EQ(pv->text(), queda);
    }
}

TEST_F(FrmAsistenteConfigTest, SalirDeUnNombreVacioAvisaYDejaSeguir) {
    auto frm = asistente();
    frm->show();
    QApplication::setActiveWindow(frm.get());
    QLineEdit* nombre = frm->cajaDeClave("NOMBRE");
    nombre->setFocus();
    nombre->clear();
    frm->cajaDeClave("CALLE")->setFocus();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, "Debe informar el nombre de la empresa");
    EXPECT_TRUE(frm->cajaDeClave("CALLE")->hasFocus());
}

TEST_F(FrmAsistenteConfigTest, SalirDeUnPuntoDeVentaInvalidoVuelveALaCaja) {
    guardar("UsaFCElectronica", "SI");
    auto frm = asistente();
    frm->show();
    QApplication::setActiveWindow(frm.get());
    frm->TabAsistente->setCurrentIndex(3);
    QLineEdit* pv = frm->cajaDeClave("PV_eFactura");
    pv->setFocus();
    pv->setText("0");
    frm->cajaDeClave("WSAA_URL")->setFocus();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, "Debe informar un campo numerico mayor a cero");
    EXPECT_TRUE(pv->hasFocus());
    EXPECT_TRUE(frm->CampoInvalido);
}

TEST_F(FrmAsistenteConfigTest, F5SinCampoNoHaceNadaYEnLaFechaAbreElCalendario) {
    auto frm = asistente();
    frm->show();
    QApplication::setActiveWindow(frm.get());
    frm->CmdConsultar(); // no text box had the focus yet
    EXPECT_TRUE(frm->CampoActual.isNull());

    std::optional<QDate> inicial;
    qinw::QinWUtil::setCalendarPicker([&](const QDate& d) {
        inicial = d;
        return std::optional<QDate>(QDate(2020, 5, 4));
    });
    QLineEdit* fecha = frm->cajaDeClave("INICIOACTIVIDADES");
    fecha->setFocus();
    QTest::keyClick(fecha, Qt::Key_F5);
    ASSERT_TRUE(inicial.has_value());
    EXPECT_EQ(fecha->text(), "04/05/2020");
    EXPECT_FALSE(fecha->hasFocus()) << "the lookup presses Enter: the focus moves on";

    // The calendar closed without a date: the box keeps its date, and Enter moves on all the same.
    qinw::QinWUtil::setCalendarPicker([](const QDate&) { return std::optional<QDate>(); });
    fecha->setFocus();
    fecha->setText("01/02/2003");
    QTest::keyClick(fecha, Qt::Key_F5);
    EXPECT_EQ(fecha->text(), "01/02/2003");
    EXPECT_FALSE(fecha->hasFocus()) << "a closed calendar moves on too";

    // A box without Tag looks nothing up.
    inicial.reset();
    QLineEdit* calle = frm->cajaDeClave("CALLE");
    calle->setFocus();
    QTest::keyClick(calle, Qt::Key_F5);
    EXPECT_FALSE(inicial.has_value());
}

// No box of the wizard names a table of its own; one given such a Tag is looked up by the table's rule,
// takes the chosen code, or none when nothing was chosen, and Enter moves on in both cases.
TEST_F(FrmAsistenteConfigTest, F5EnUnaCajaConTablaTomaElCodigoElegidoONingunoYSigue) {
    auto frm = asistente();
    frm->show();
    QApplication::setActiveWindow(frm.get());
    testsupport::ConsultaRespondida consulta;
    QLineEdit* calle = frm->cajaDeClave("CALLE");
    calle->setProperty(ui::kTag, QStringLiteral("V_TA_UNIDADNEGOCIO"));

    consulta.laPrimera = true;
    calle->setFocus();
    calle->setText("Florida");
    QTest::keyClick(calle, Qt::Key_F5);
    ASSERT_FALSE(consulta.elegidas.empty() || consulta.elegidas.back().isEmpty())
        << "the lookup listed the table's rows";
    EXPECT_EQ(calle->text(), consulta.elegidas.back().last().trimmed());
    EXPECT_FALSE(calle->hasFocus());

    consulta.laPrimera = false;
    calle->setFocus();
    QTest::keyClick(calle, Qt::Key_F5);
    EXPECT_EQ(calle->text(), QString());
    EXPECT_FALSE(calle->hasFocus());
}

TEST_F(FrmAsistenteConfigTest, F2AceptaYTerminaElPrograma) {
    guardar("UsaFCElectronica", "SI");
    auto frm = asistente();
    frm->show();
    QApplication::setActiveWindow(frm.get());
    QLineEdit* calle = frm->cajaDeClave("CALLE");
    calle->setFocus();
    calle->setText("Florida");
    // The shortcut's handler stops the end: it never unwinds through Qt's key handling.
    EXPECT_NO_THROW(QTest::keyClick(calle, Qt::Key_F2));
    EXPECT_EQ(ui_.endedWith(), std::optional<int>(0));
    EXPECT_EQ(kv::Cfg("CALLE"), "Florida");
    EXPECT_EQ(menuFactura(), std::optional<bool>(true));
}

// Cancelar ends the program at once, in every mode, what was typed in the wizard dropped unasked.
TEST_F(FrmAsistenteConfigTest, CancelarTerminaSinGrabar) {
    for (const char* parametro : {"", "A", "Logo"}) {
        auto frm = asistente(parametro);
        frm->cajaDeClave("CALLE")->setText("Florida");
        EXPECT_THROW(frm->cmdCancelar_Click(), ui::ProgramEnded) << parametro;
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_EQ(kv::Cfg("CALLE"), "AV. CORRIENTES");
}

TEST_F(FrmAsistenteConfigTest, CerrarTerminaSoloEnLosModosDeInicio) {
    struct Caso {
        const char* parametro;
        bool termina;
    };
    // The close handler stops the end: close() returns to Qt as any close does.
    for (const Caso& c : {Caso{"A", true}, Caso{"Logo", true}, Caso{"", false}, Caso{"Asistente", false}}) {
        ui_ = ui::ScriptedInteraction();
        auto frm = asistente(c.parametro);
        frm->show();
        EXPECT_NO_THROW(frm->close()) << c.parametro;
        EXPECT_EQ(ui_.endedWith(), c.termina ? std::optional<int>(0) : std::nullopt) << c.parametro;
        EXPECT_TRUE(ui_.messages().isEmpty()) << "nothing typed, nothing asked: " << c.parametro;
    }
    ui_ = ui::ScriptedInteraction();

    // What was typed does not make the close ask.
    auto frm = asistente("A");
    frm->show();
    frm->cajaDeClave("CALLE")->setText("Florida");
    EXPECT_NO_THROW(frm->close());
    EXPECT_EQ(ui_.endedWith(), std::optional<int>(0));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// The wizard stays on screen beside the full form; closing it later ends the program as before: in the
// start modes "A" and "Logo", not when the form's "Asistente" opened it.
TEST_F(FrmAsistenteConfigTest, ConfiguracionCompletaGrabaYMuestraElFormularioSinTerminar) {
    for (const char* parametro : {"A", "Logo", ""}) {
        SCOPED_TRACE(parametro);
        ui_ = ui::ScriptedInteraction();
        kv::GrabaCfg(QStringLiteral("CALLE"), QStringLiteral("AV. CORRIENTES"));
        auto frm = asistente(QString::fromUtf8(parametro));
        bool mostrado = false;
        frm->MostrarConfiguracionCompleta = [&](const std::function<bool()>& antes) {
            if (!antes()) return false;
            mostrado = true;
            EXPECT_FALSE(frm->ModoCompleto);
            return true;
        };
        frm->show();
        frm->cajaDeClave("CALLE")->setText("Florida");
        EXPECT_NO_THROW(frm->CmdModoBasico->click());
        EXPECT_TRUE(mostrado);
        EXPECT_FALSE(ui_.endedWith().has_value());
        EXPECT_EQ(kv::Cfg("CALLE"), "Florida");
        EXPECT_EQ(menuFactura(), std::optional<bool>(false));
        EXPECT_TRUE(frm->isVisible()) << "neither hidden nor closed by the hand-over";
        EXPECT_NO_THROW(frm->close());
        EXPECT_EQ(ui_.endedWith().has_value(), *parametro != '\0');
        EXPECT_TRUE(ui_.messages().isEmpty());
    }
}

// The full form keeps what is typed on it (the operator answered No): the wizard stores nothing, stays
// on screen, and is still the window that the program started in.
TEST_F(FrmAsistenteConfigTest, ConfiguracionCompletaRehusadaNoGrabaNiSeVa) {
    auto frm = asistente("A");
    int pedidos = 0;
    frm->MostrarConfiguracionCompleta = [&](const std::function<bool()>&) { return ++pedidos, false; };
    frm->show();
    frm->cajaDeClave("CALLE")->setText("Florida");
    EXPECT_NO_THROW(frm->CmdModoBasico->click());
    EXPECT_EQ(pedidos, 1);
    EXPECT_TRUE(frm->isVisible());
    EXPECT_FALSE(frm->ModoCompleto);
    EXPECT_EQ(kv::Cfg("CALLE"), "AV. CORRIENTES");
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_NO_THROW(frm->close());
    EXPECT_EQ(ui_.endedWith(), std::optional<int>(0)) << "not handed over: closing still ends the program";
}

// What the program installs: a wizard without it says so; without the full form to go to, its
// hand-over stores nothing either.
TEST_F(FrmAsistenteConfigTest, SinLoQueInstalaElProgramaLosBotonesLoDicen) {
    auto frm = asistente();
    frm->cajaDeClave("CALLE")->setText("Florida");
    frm->CmdModoBasico->click();
    frm->cmdConfigurara->click();
    EXPECT_EQ(textos(), (QStringList{"La configuración completa no está disponible en esta ventana.",
                                     "El configurador fiscal no está disponible en esta ventana."}));
    EXPECT_EQ(kv::Cfg("CALLE"), "AV. CORRIENTES");
    EXPECT_FALSE(ui_.endedWith().has_value());
}

TEST_F(FrmAsistenteConfigTest, ConfigurarEnEstaPcLanzaElConfiguradorFiscal) {
    auto frm = asistente();
    int lanzado = 0;
    frm->LanzarConfiguradorFiscal = [&] { ++lanzado; };
    frm->cmdConfigurara->click();
    EXPECT_EQ(lanzado, 1);
    EXPECT_EQ(frm->cmdConfigurara->text(), "Configurara en esta pc");
}

// Laid out for a room, the wizard is laid out as for that room alone, whatever room it was told before:
// the placement tells it the room twice (with the frame it assumes, then with the window manager's own),
// and a page stacked for the first room stayed side by side, too wide, when the second was wider.
TEST_F(FrmAsistenteConfigTest, CadaAnchoDaLaMismaDisposicionVengaDeDondeVenga) {
    const auto disposicion = [](FrmAsistenteConfig& frm) {
        QList<int> direcciones;
        for (QBoxLayout* cuerpo : frm.TabAsistente->findChildren<QBoxLayout*>(QStringLiteral("CuerpoPagina")))
            direcciones << int(cuerpo->direction());
        frm.layout()->activate();
        // What it asks for, as the window system is told before it shows, and the least it takes.
        return std::tuple(direcciones, frm.layout()->totalSizeHint(), frm.layout()->totalMinimumSize());
    };
    const int anchos[] = {360, 480, 560, 640, 720, 784, 798, 860, 920, 1000, 1300};
    QMap<int, decltype(disposicion(std::declval<FrmAsistenteConfig&>()))> solo;
    for (int ancho : anchos) {
        auto frm = asistente();
        frm->narrowTo(ancho);
        solo[ancho] = disposicion(*frm);
    }
    // Between the two its pages lay themselves out for the first, as they do while the wizard shows.
    auto frm = asistente();
    for (int antes : anchos)
        for (int ancho : anchos) {
            frm->narrowTo(antes);
            for (QWidget* parte : frm->findChildren<QWidget*>())
                if (parte->layout()) parte->layout()->activate();
            frm->narrowTo(ancho);
            EXPECT_EQ(disposicion(*frm), solo[ancho]) << antes << " px, then " << ancho << " px";
        }
}

} // namespace
