// The main settings form: the start-mode choice, the load step on the demo database, the Accept action
// with its order of steps and the program's end, and the close path.

#include "app/FrmConfiguracionPro.h"
#include "app/Inicio.h"
#include "config/Cfg.h"
#include "config/IniPuesto.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/core/AppError.h"
#include "platform/qinw/QinWIni.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/FormularioConfiguracion.h"
#include "support/ProgramDb.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

using namespace kv;

namespace {

const QString kDemo =
    QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");

TEST(ModoDeInicioTest, TablaDeCasos) {
    const struct {
        bool vuelve;
        const char* avanzado;
        const char* parametro;
        ModoInicio modo;
    } casos[] = {
        {false, "SI", "", ModoInicio::Avanzado},         {false, " si ", "", ModoInicio::Avanzado},
        {false, "SI", "A", ModoInicio::Avanzado},        {false, "NO", "A", ModoInicio::Asistente},
        {false, " ", "logo", ModoInicio::Asistente},     {false, " ", "LOGO", ModoInicio::Asistente},
        {false, " ", "Asistente", ModoInicio::Completo}, {false, " ", "Automatica", ModoInicio::Completo},
        {false, "S", "", ModoInicio::Completo},          {true, "SI", "A", ModoInicio::Completo},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ModoDeInicio(c.vuelve, c.avanzado, c.parametro), c.modo)
            << c.vuelve << " '" << c.avanzado << "' '" << c.parametro << "'";
    }
}

// The program connected to the demo database as the start-up sequence connects it.
class FrmConfiguracionProTest : public testsupport::ProgramDb {
protected:
    FrmConfiguracionProTest() : ProgramDb(Apertura::SoloLaBase) {
        QString cadena;
        VerificaConexion(false, kDemo, cadena, 3);
    }

    QString valor(const QString& clave) {
        const QStringList v =
            filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = " + ado::quoteLiteral(clave));
        return v.isEmpty() ? QStringLiteral("<none>") : v.first();
    }
};

// The three start modes through the real load step: the mode that takes over hides the form and the
// full form's steps do not run.
TEST_F(FrmConfiguracionProTest, ElModoDeInicioDecideQueSeMuestra) {
    const struct {
        const char* avanzado; // "INICIAMODOAVANZADO_ADMIN"
        const char* parametro;
        bool vuelve;
        const char* mostrado; // the hook called; "" for none
        bool lleno;
    } casos[] = {
        {"SI", "A", false, "Avanzado", false},
        {"NO", "Logo", false, "Asistente", false},
        {"NO", "", false, "", true},
        {"SI", "A", true, "", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.avanzado) + "/" + c.parametro + "/" + (c.vuelve ? "re-entry" : "first"));
        GrabaCfg(QStringLiteral("INICIAMODOAVANZADO_ADMIN"), QString::fromUtf8(c.avanzado));
        gParametroAdicional = QString::fromUtf8(c.parametro);
        FrmConfiguracionPro frm;
        QStringList mostrados;
        frm.MostrarAvanzado = [&](FrmConfiguracionPro&) { return mostrados << "Avanzado", true; };
        frm.MostrarAsistente = [&](FrmConfiguracionPro&) { return mostrados << "Asistente", true; };
        frm.formulario().VuelveDeModo = c.vuelve;
        frm.show();
        frm.Form_Load();
        EXPECT_EQ(mostrados.join(""), QString::fromUtf8(c.mostrado));
        EXPECT_EQ(frm.isVisible(), c.lleno);
        EXPECT_EQ(frm.formulario().txt("NOMBRE")->text() == "EMPRESA DEMO S.A.", c.lleno);
        // The program shows the form after the load only when no mode took over.
        EXPECT_EQ(frm.OtroModo(), !c.lleno);
    }
}

TEST_F(FrmConfiguracionProTest, SinModoPropioSeCargaElFormularioCompleto) {
    gParametroAdicional = QStringLiteral("A");
    FrmConfiguracionPro frm;
    frm.MostrarAsistente = {}; // no wizard installed: the full form loads
    frm.Form_Load();
    EXPECT_EQ(frm.formulario().txt("NOMBRE")->text(), QStringLiteral("EMPRESA DEMO S.A."));
}

TEST_F(FrmConfiguracionProTest, ElParametroAAbreElAsistenteYSuBotonVuelveAlFormulario) {
    gParametroAdicional = QStringLiteral("A");
    FrmConfiguracionPro frm;
    frm.show();
    frm.Form_Load();
    auto* asistente = frm.findChild<wizard::FrmAsistenteConfig*>();
    ASSERT_NE(asistente, nullptr);
    EXPECT_TRUE(asistente->isVisible());
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(asistente->TabAsistente->currentIndex(), 0);
    EXPECT_EQ(asistente->cajaDeClave(QStringLiteral("NOMBRE"))->text(), QStringLiteral("EMPRESA DEMO S.A."));

    // The hand-over saves, loads the full form and shows it; the wizard stays open beside it.
    asistente->CmdModoBasico->click();
    EXPECT_TRUE(frm.isVisible());
    EXPECT_TRUE(asistente->isVisible());
    EXPECT_EQ(frm.formulario().txt("NOMBRE")->text(), QStringLiteral("EMPRESA DEMO S.A."));
    EXPECT_FALSE(ui_.endedWith().has_value());

    // The form's button shows the same wizard again.
    frm.formulario().cmdAsisitente->click();
    EXPECT_EQ(frm.findChildren<wizard::FrmAsistenteConfig*>().size(), 1);
}

// The wizard's load runs the connection sequence first, as the settings form's does: each records the
// access, so a start in a wizard mode leaves two access rows, and a wizard opened later with "Asistente"
// one more.
TEST_F(FrmConfiguracionProTest, ElAsistenteCargaConSuPropiaSecuenciaDeConexion) {
    const auto accesos = [this] { return filas("SELECT Usuario, Formulario FROM Control_Acceso").size(); };
    for (const char* parametro : {"A", "Logo"}) {
        SCOPED_TRACE(parametro);
        ejecutar("DELETE FROM Control_Acceso");
        gParametroAdicional = QString::fromLatin1(parametro);
        FrmConfiguracionPro frm;
        frm.Form_Load();
        ASSERT_NE(frm.findChild<wizard::FrmAsistenteConfig*>(), nullptr);
        EXPECT_EQ(accesos(), 2);
        EXPECT_EQ(filas("SELECT DISTINCT Usuario FROM Control_Acceso"), QStringList{"ADMIN"});
    }
    ejecutar("DELETE FROM Control_Acceso");
    gParametroAdicional.clear();
    FrmConfiguracionPro frm;
    frm.Form_Load();
    EXPECT_EQ(accesos(), 1);
    frm.formulario().cmdAsisitente->click();
    ASSERT_NE(frm.findChild<wizard::FrmAsistenteConfig*>(), nullptr);
    EXPECT_EQ(accesos(), 2);
    // Shown again, the wizard is not loaded again.
    frm.formulario().cmdAsisitente->click();
    EXPECT_EQ(accesos(), 2);
    EXPECT_FALSE(ui_.endedWith().has_value());
}

TEST_F(FrmConfiguracionProTest, ConLogoElAsistenteAbreEnLogoYEstilo) {
    gParametroAdicional = QStringLiteral("Logo");
    FrmConfiguracionPro frm;
    frm.Form_Load();
    auto* asistente = frm.findChild<wizard::FrmAsistenteConfig*>();
    ASSERT_NE(asistente, nullptr);
    EXPECT_EQ(asistente->TabAsistente->currentIndex(), 1);
}

TEST_F(FrmConfiguracionProTest, CargaDelFormularioCompleto) {
    GrabaCfg(QStringLiteral("ImportaMov"), QStringLiteral("Otro formato"));
    GrabaCfg(QStringLiteral("CuentaDifMercaderia"), QStringLiteral("521010001"));
    QPixmap fondo(8, 4);
    fondo.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    fondo.save(&buffer, "PNG");
    ado::Command insertar(mirada_);
    insertar.setCommandText(QStringLiteral("INSERT INTO TA_LOGOS (IDLOGO, imagen) VALUES ('FONDO', ?)"));
    insertar.addParameter(png);
    insertar.execute();

    FrmConfiguracionPro frm;
    settings::FormularioConfiguracion& f = frm.formulario();
    f.SSTab1->setCurrentIndex(5);
    frm.Form_Load();
    EXPECT_TRUE(ui_.messages().isEmpty()) << textos().join('\n').toStdString();

    EXPECT_EQ(valor("HabilitaGridTPV"), QStringLiteral("SI"));
    EXPECT_TRUE(f.chk("HabilitaGridTPV")->isChecked()) << "stored before the load";
    EXPECT_EQ(valor("RutaImagenes"), QStringLiteral("Imagenes\\ImagenesWeb\\"));
    EXPECT_EQ(frm.RutaImagenesActual, QStringLiteral("Imagenes\\ImagenesWeb\\"));
    EXPECT_EQ(valor("LenDescripcion"), QStringLiteral("100"));
    EXPECT_EQ(f.OptImagen[4]->text(), QStringLiteral("Imagenes\\DEMO.db"));
    EXPECT_EQ(f.SSTab1->currentIndex(), 0);
    EXPECT_EQ(f.txt("CarpetaAyuda")->text(), station::programFolder() + "/HTMLHELP/") << "one separator";
    EXPECT_EQ(f.CmbImportaMov->count(), 7);
    EXPECT_EQ(f.CmbImportaMov->currentText(), QStringLiteral("Otro formato"));
    EXPECT_EQ(f.TxtCtaDifMercaderia->text(), QStringLiteral("521010001"));
    EXPECT_FALSE(f.ConfidencialidadAlCargar);
    EXPECT_TRUE(f.chk("CobranzaPFSoloEfectivo")->isHidden()) << "the demo has no proforma";
    EXPECT_FALSE(f.Text2->text().isEmpty());
    EXPECT_FALSE(f.Imagen1->pixmap().isNull()) << "the stored background";
}

TEST_F(FrmConfiguracionProTest, TamanoDeLaDescripcion) {
    FrmConfiguracionPro frm;
    EXPECT_EQ(frm.FnLenDesc(), 100) << "no rows";
    mirada_.execute("DROP TABLE V_MV_STOCK");
    mirada_.execute("CREATE TABLE V_MV_STOCK (Descripcion VARCHAR(60))");
    mirada_.execute("INSERT INTO V_MV_STOCK VALUES ('x')");
    // The program's connection learns of another connection's schema change at its next statement.
    gDB().EjecutaConsultaSQL(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK"));
    EXPECT_EQ(frm.FnLenDesc(), 60);
    mirada_.execute("DROP TABLE V_MV_STOCK");
    ui_.queueMessageAnswer(5);
    EXPECT_EQ(frm.FnLenDesc(), 100) << "missing view";
}

TEST_F(FrmConfiguracionProTest, AceptarGuardaTodoYTerminaElPrograma) {
    FrmConfiguracionPro frm;
    settings::FormularioConfiguracion& f = frm.formulario();
    frm.Form_Load();
    mirada_.execute("INSERT INTO AC_VentasFormTStock (IDARTICULO, CANTIDAD) VALUES ('A', 1)");
    f.txt("NOMBRE")->setText("Nueva Razon");
    f.TxtCtaDifMercaderia->setText(" 521010001 ");
    f.txt("STOCK_DIASANALISIS")->setText("30");
    f.txt("EstHorario")->setText("23:30"); // the sales statistics change
    f.show();

    EXPECT_THROW(frm.CmdAceptar_Click(), ui::ProgramEnded);
    EXPECT_EQ(ui_.endedWith(), 0);
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(valor("NOMBRE"), QStringLiteral("Nueva Razon"));
    EXPECT_EQ(valor("ImgFondo"), QString());
    EXPECT_EQ(valor("CuentaDifMercaderia"), QStringLiteral("521010001"));
    EXPECT_EQ(valor("STOCK_DIASANALISIS"), QStringLiteral("30"));
    EXPECT_TRUE(filas("SELECT * FROM AC_VentasFormTStock").isEmpty()) << "the analysis period changed";
    EXPECT_FALSE(filas("SELECT CLAVE FROM TA_MENU WHERE CLAVE = 'D6001'").isEmpty()) << "the invoicing entry";
    // After the commit, the sales statistics' installer tells why it installed nothing here.
    ASSERT_EQ(ui_.messages().size(), 1) << textos().join('\n').toStdString();
    EXPECT_TRUE(ui_.messages()[0].text.contains("El resto de la configuración se graba igual."));
}

// The Accept writes the background's INI key whatever the operator did: the form's path, which only
// "Qui&tar" touches, is empty.
TEST_F(FrmConfiguracionProTest, LaClaveDelFondoSeEscribeEnCadaAceptar) {
    const QString clave = QStringLiteral("ImagenFondoEMPRESA DEMO S.A.");
    for (const bool quitar : {false, true}) {
        SCOPED_TRACE(quitar ? "removed" : "untouched");
        qinw::iniFile().GrabarClaveIni(kArchivoIniPuesto, kSeccionInicio, clave,
                                       QStringLiteral("C:\\fondo.jpg"));
        FrmConfiguracionPro frm;
        frm.Form_Load();
        if (quitar) frm.formulario().quitarFondo();
        EXPECT_THROW(frm.CmdAceptar_Click(), ui::ProgramEnded);
        EXPECT_EQ(
            qinw::iniFile().LeerClaveIni(kArchivoIniPuesto, kSeccionInicio, clave, QStringLiteral("<none>")),
            QString());
    }
}

TEST_F(FrmConfiguracionProTest, ElPeriodoDeAnalisisSoloVaciaLaTablaSiCambio) {
    const struct {
        const char* guardado; // nullptr: no row
        const char* caja;
        bool vacia;
    } casos[] = {{"30", "30", false}, {"abc", "ABC", false}, {"30", "30 ", true}, {nullptr, "", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.guardado ? c.guardado : "<none>") + "/" + c.caja);
        mirada_.execute("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'STOCK_DIASANALISIS'");
        if (c.guardado) GrabaCfg(QStringLiteral("STOCK_DIASANALISIS"), QString::fromUtf8(c.guardado));
        mirada_.execute("INSERT INTO AC_VentasFormTStock (IDARTICULO, CANTIDAD) VALUES ('A', 1)");
        FrmConfiguracionPro frm;
        frm.Form_Load();
        frm.formulario().txt("STOCK_DIASANALISIS")->setText(QString::fromUtf8(c.caja));
        EXPECT_THROW(frm.CmdAceptar_Click(), ui::ProgramEnded);
        EXPECT_EQ(filas("SELECT * FROM AC_VentasFormTStock").isEmpty(), c.vacia);
        mirada_.execute("DELETE FROM AC_VentasFormTStock");
    }
}

// The stock groups on the whole form: the demo deposit carried in every group's hidden list, and saved
// with the membership as loaded; a deposit two groups name stays in both and takes the higher group's
// name, without a word to the operator.
TEST_F(FrmConfiguracionProTest, GruposDeDepositosAlAceptar) {
    GrabaCfg(QStringLiteral("STOCK_GRUPO2_DEPOSITOS"), QStringLiteral("1"));
    GrabaCfg(QStringLiteral("STOCK_GRUPO4_DEPOSITOS"), QStringLiteral("1"));
    FrmConfiguracionPro frm;
    frm.Form_Load();
    settings::FormularioConfiguracion& f = frm.formulario();
    for (QListWidget* lista : f.lst_GRUPO) {
        ASSERT_EQ(lista->count(), 1);
        EXPECT_EQ(lista->item(0)->text(), QStringLiteral("1 - DEPOSITO CENTRAL"));
        EXPECT_TRUE(lista->isHidden());
    }
    f.txt("Stock_Grupo2_nombre")->setText("Central");
    f.txt("Stock_Grupo4_nombre")->setText("Sur");
    EXPECT_THROW(frm.CmdAceptar_Click(), ui::ProgramEnded);
    EXPECT_TRUE(ui_.messages().isEmpty()) << ui_.messages().first().text.toStdString();
    EXPECT_EQ(valor("STOCK_GRUPO2_DEPOSITOS"), QStringLiteral("1"));
    EXPECT_EQ(valor("STOCK_GRUPO4_DEPOSITOS"), QStringLiteral("1"));
    EXPECT_EQ(filas("SELECT grupo FROM V_TA_DEPOSITO"), QStringList{"Sur"});
}

// The change float has no error trap of its own: a table it cannot read fails its load step, and the load
// says so once, with the database's reason, as it says whatever else it could not read; the steps after
// it still run.
TEST_F(FrmConfiguracionProTest, UnaFallaDelCambioDeCajaSeDiceUnaVezEnLaCarga) {
    esquema(QStringLiteral("DROP TABLE TA_MONEDAS_BILLETE"));
    FrmConfiguracionPro frm;
    frm.Form_Load();
    ASSERT_EQ(ui_.messages().size(), 1) << textos().join(u'\n').toStdString();
    EXPECT_TRUE(ui_.messages()[0].text.contains(QStringLiteral("TA_MONEDAS_BILLETE"), Qt::CaseInsensitive))
        << ui_.messages()[0].text.toStdString();
    EXPECT_TRUE(frm.formulario().Text2->text().startsWith(QStringLiteral("http://servidor:5715/")));
}

// A save that fails leaves the form open: the later steps do not run and the program goes on.
TEST_F(FrmConfiguracionProTest, UnaGrabacionFallidaDejaElFormularioAbierto) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    frm.show();
    mirada_.execute("ALTER TABLE TA_CONFIGURACION RENAME TO TA_CONFIGURACION_FUERA");
    for (int i = 0; i < 20; ++i) ui_.queueMessageAnswer(3);
    EXPECT_NO_THROW(frm.CmdAceptar_Click());
    EXPECT_FALSE(ui_.endedWith().has_value());
    EXPECT_TRUE(frm.isVisible());
    EXPECT_FALSE(ui_.messages().isEmpty()) << "the save said what failed";
}

TEST_F(FrmConfiguracionProTest, ConfiguracionEscaneoArrancaSuPrograma) {
    QStringList lanzados;
    station::setLauncher([&](const QString& programa, const QStringList&) {
        lanzados << QFileInfo(programa).fileName();
        return true;
    });
    FrmConfiguracionPro frm;
    frm.formulario().CmdEscaneo->click();
    station::setLauncher({});
    EXPECT_EQ(lanzados, QStringList{"KVESCANEO.exe"});
    EXPECT_TRUE(ui_.messages().isEmpty()) << textos().join('\n').toStdString();
}

// Choosing "Pantalla" shows the logo of the image folder stored now, not of the one loaded.
TEST_F(FrmConfiguracionProTest, PantallaMuestraElLogoDeLaCarpetaGuardada) {
    FrmConfiguracionPro frm;
    settings::FormularioConfiguracion& f = frm.formulario();
    frm.Form_Load();
    ASSERT_TRUE(f.PicLogo->pixmap().isNull()) << "no logo in the loaded folder";
    ASSERT_TRUE(QDir(station::programFolder()).mkpath("Logos"));
    QPixmap logo(40, 20);
    logo.fill(Qt::green);
    ASSERT_TRUE(logo.save(station::programFolder() + "/Logos/logo.jpg", "PNG"));
    GrabaCfg(QStringLiteral("RutaImagenes"), QStringLiteral("Logos\\"));

    f.SSTab1->setCurrentIndex(8);
    EXPECT_EQ(f.RutaImagenes, QStringLiteral("Logos\\"));
    EXPECT_EQ(f.imglogo.size(), QSize(40, 20));
    EXPECT_FALSE(f.PicLogo->pixmap().isNull());
}

// Cancelar ends the program at once, what was typed in the form dropped unasked.
// After a table refused at the start, a later step that fails for another reason (here another table
// refused) shows its own box with its choices; whatever failed only because of the first refusal stays
// quiet, and that refusal is told once at the end.
TEST_F(FrmConfiguracionProTest, TrasUnaTablaRechazadaOtraFallaMuestraSuCaja) {
    bool logosRechazados = false;
    bool segunda = false;
    ado::refuseReads(QStringLiteral("TA_LOGOS"), [&](const QString& sql) {
        if (sql.contains(QStringLiteral("TA_LOGOS"), Qt::CaseInsensitive)) logosRechazados = true;
        return true;
    });
    // Between two reads of the load, once the logos were refused: the banknotes' table is refused too.
    ui_.setProcessEventsHook([&] {
        if (!logosRechazados || segunda) return;
        segunda = true;
        ado::refuseReads(QStringLiteral("TA_MONEDAS_BILLETE"));
    });
    for (int i = 0; i < 10; ++i) ui_.queueMessageAnswer(core::kIgnore);
    {
        FrmConfiguracionPro frm;
        frm.Form_Load();
    }
    ado::refuseReads({});
    ui_.setProcessEventsHook({});
    ASSERT_TRUE(segunda);
    QList<ui::MessageShown> cajasDeLaCarga;
    QStringList otras;
    for (const ui::MessageShown& m : ui_.messages()) {
        if (m.text.contains(QStringLiteral("Rutina: Form_Load")))
            cajasDeLaCarga << m;
        else
            otras << m.text;
    }
    ASSERT_EQ(cajasDeLaCarga.size(), 1) << otras.join(u'\n').toStdString();
    EXPECT_TRUE(cajasDeLaCarga[0].text.contains(QStringLiteral("TA_MONEDAS_BILLETE")))
        << cajasDeLaCarga[0].text.toStdString();
    EXPECT_EQ(cajasDeLaCarga[0].flags & 0xF, ui::kAbortRetryIgnore);
    // The logos' refusal is told in the load's one message, not as a failure of a step.
    const QString todas = otras.join(u'\n');
    EXPECT_TRUE(todas.contains(QStringLiteral("TA_LOGOS"))) << todas.toStdString();
}

TEST_F(FrmConfiguracionProTest, CancelarTerminaSinGuardar) {
    FrmConfiguracionPro frm;
    frm.Form_Load();
    frm.formulario().txt("NOMBRE")->setText("Otra");
    frm.show();
    EXPECT_THROW(frm.cmdCancelar_Click(), ui::ProgramEnded);
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(valor("NOMBRE"), QStringLiteral("EMPRESA DEMO S.A."));
}

} // namespace
