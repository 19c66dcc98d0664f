// The generic load through the real widgets on a fresh demo database: the generic pass, the workstation
// check boxes of the INI, the budget text files, the accounts, colours, tab visibility and the cashier's
// message, the progress notice and the load's error trap.

#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/IniPuesto.h"
#include "config/Reportes.h"
#include "config/Tema.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Ado.h"
#include "platform/core/Clock.h"
#include "platform/core/SharedFile.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/QinWIni.h"
#include "platform/ui/ScriptedInteraction.h"
#include "platform/ui/Widgets.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/ReglasOpciones.h"
#include "support/ProgramDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

using settings::FormularioConfiguracion;

namespace {

class CargarCfgTest : public testsupport::ProgramDb {
protected:
    // The server name is set in the constructor so that the Supervisor_Activo box, which shows the
    // current server, reads "sqlite" in CajasDeTextoDesdeLaBase.
    CargarCfgTest() { kv::gDB().gServidor = QStringLiteral("sqlite"); }

    // The budget text files are looked for and created in the database folder, so their paths are
    // built from it.
    QString archivo(const QString& nombre) const { return QDir(db_.folder()).filePath(nombre); }
    // A file that cannot be opened gives "<missing>" rather than empty bytes, so a file the load
    // created empty can be told apart from no file at all.
    static QByteArray leer(const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // ASSERT_TRUE inside this void helper leaves only the helper on failure, not the calling test.
    static void escribir(const QString& ruta, const QByteArray& bytes) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // As a member, the form is built before the constructor body sets gServidor; the server only
    // reaches the form's boxes when a test calls CargarCfg.
    FormularioConfiguracion f;
};

TEST_F(CargarCfgTest, CajasDeTextoDesdeLaBase) {
    // The padded value is checked to come back trimmed.
    guardar("NOMBRE", "  Mi Empresa  ");
    guardar("Top_Default", "250"); // a box no tab shows
    borrar("PN_NIVEL5");           // designed with "4"
    // Stored under a group other than the default, to show that the load finds a key whatever its
    // group.
    guardar("CSec_CUENTA", "2", "VT_PROVEEDORES");
    f.txtfields.first()->setText("tecleado");
    f.Text2->setText("sin clave");
    f.CargarCfg();
    EXPECT_EQ(f.txt("NOMBRE")->text(), QStringLiteral("Mi Empresa"));
    EXPECT_EQ(f.txt("top_default")->text(), QStringLiteral("250"));
    EXPECT_EQ(f.txt("PN_NIVEL5")->text(), QString()) << "an absent key empties the design text";
    EXPECT_EQ(f.txt("CSec_CUENTA")->text(), QStringLiteral("2")) << "read in any group";
    EXPECT_EQ(f.Text2->text(), QString()) << "a box without a key is emptied";
    EXPECT_EQ(f.txt("Supervisor_Activo")->text(), QStringLiteral("sqlite")) << "the current server";
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// Hundreds of boxes read their settings from one read of the table: the statements of the load do not
// grow with the boxes (each box running a statement of its own made the start-up's load cost twice what
// its statements cost).
TEST_F(CargarCfgTest, LasCajasSeLeenDeUnaSolaLecturaDeLaTabla) {
    // This counts the widgets that carry a data-field key; requiring more than 500 keeps the bound
    // on operations meaningful.
    int conClave = 0;
    for (QWidget* w : f.controlesEnOrden())
        if (!w->property(ui::kDataField).toString().trimmed().isEmpty()) ++conClave;
    ASSERT_GT(conClave, 500);
    // The count is a delta around one load. With 600 keyed boxes, for example, the bound is 150
    // operations, so one statement per box would fail.
    const unsigned long long antes = ado::operationCount();
    f.CargarCfg();
    const unsigned long long operaciones = ado::operationCount() - antes;
    EXPECT_LT(operaciones, static_cast<unsigned long long>(conClave / 4))
        << operaciones << " operations for " << conClave << " boxes with a key";
    EXPECT_EQ(f.txt("NOMBRE")->text(), kv::Cfg("NOMBRE").trimmed());
}

// In each case the box is set to the opposite of the expected state before the load, so every case
// proves the load wrote the state. Only "SI", in any letter case, checks it; an absent row leaves
// it unchecked.
TEST_F(CargarCfgTest, CasillasMarcadasSoloConSi) {
    const struct {
        const char* valor; // nullptr: no row
        bool marcada;
    } casos[] = {{"SI", true}, {"si", true},   {"Si", true},  {"S", false},
                 {"1", false}, {"YES", false}, {"NO", false}, {nullptr, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "<none>");
        if (c.valor)
            guardar("UsaTakeAway", c.valor, "VENTAS-FACTURACION");
        else
            borrar("UsaTakeAway");
        f.chk("UsaTakeAway")->setChecked(!c.marcada);
        f.CargarCfg();
        EXPECT_EQ(f.chk("UsaTakeAway")->isChecked(), c.marcada);
    }
}

// The key is read once and shown in every box that controlControlesDeClave returns for it, so none
// of them may stay unchecked.
TEST_F(CargarCfgTest, UnaClaveEnDosCasillasMuestraElMismoValorEnAmbas) {
    guardar("CONVIERTE_AUTO_FPFC_CIERRE", "SI");
    f.CargarCfg();
    for (QWidget* w : f.controlesDeClave("CONVIERTE_AUTO_FPFC_CIERRE"))
        EXPECT_TRUE(qobject_cast<QCheckBox*>(w)->isChecked());
}

// The boxes the load changes run the option rules: the timber-yard frame follows its box.
TEST_F(CargarCfgTest, LasCasillasQueCambianAplicanLasReglasDuranteLaCarga) {
    // The sequence SI, NO, SI moves the box both ways, so the frame's enabled state must follow
    // each change and not just the first one.
    QGroupBox* marco = settings::frmMaderera(f);
    for (const char* valor : {"SI", "NO", "SI"}) {
        SCOPED_TRACE(valor);
        guardar("Maderera", valor);
        f.CargarCfg();
        EXPECT_EQ(marco->isEnabled(), QLatin1String(valor) == QLatin1String("SI"));
        EXPECT_FALSE(f.cargando()) << "only while the load runs";
    }
}

// These boxes take their values from the workstation's INI section, not from the configuration
// table.
TEST_F(CargarCfgTest, CasillasDelPuestoDesdeElIni) {
    const QString seccion = kv::SeccionPuestoActual();
    auto& ini = qinw::iniFile();
    ini.GrabarClaveIni(kv::kArchivoIniPuesto, seccion, "USA BIENES DE USO", "1");
    ini.GrabarClaveIni(kv::kArchivoIniPuesto, seccion, "USACCOSTO", "0");
    ini.GrabarClaveIni(kv::kArchivoIniPuesto, seccion, "MODIFICA_ASIENTO", "x");
    // This is written under another workstation's section; test 372 expects it to have no effect
    // here.
    ini.GrabarClaveIni(kv::kArchivoIniPuesto, "OTRAPC|OTRO", "SeguridadSql", "1");
    ini.GrabarClaveIni(kv::kArchivoIniPuesto, seccion, "EJERCICIO_CERRADO", "2");
    // The background's path is written there by the Accept, never read back by the load.
    ini.GrabarClaveIni(kv::kArchivoIniPuesto, kv::kSeccionInicio, "ImagenFondo", "C:\\fondos\\viejo.jpg");
    // The boxes are pre-checked so the test shows which values the load overrides: "0" and an
    // absent key uncheck, while "x" leaves the box as it was.
    f.chkPuesto("USACCOSTO")->setChecked(true);
    f.chkPuesto("SeguridadSql")->setChecked(true);
    f.chkPuesto("MODIFICA_ASIENTO")->setChecked(true);
    f.CargarCfg();
    EXPECT_TRUE(f.chkPuesto("USA BIENES DE USO")->isChecked());
    EXPECT_FALSE(f.chkPuesto("USACCOSTO")->isChecked());
    EXPECT_FALSE(f.chkPuesto("SeguridadSql")->isChecked())
        << "absent here: 0; another workstation's does not count";
    EXPECT_TRUE(f.chkPuesto("MODIFICA_ASIENTO")->isChecked()) << "a value that is not a state leaves the box";
    // A stored "2" gives the third state of the tri-state box.
    EXPECT_EQ(f.ChkCerrado->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(kv::Cfg("USA BIENES DE USO"), QStringLiteral(" ")) << "nothing of it in the table";
    EXPECT_TRUE(f.RutaFondo.isEmpty());
}

// The index set before the load is "antes" and the expected index after it is "despues". "tkfc"
// maps to 2, so matching ignores case; "" and "XX" keep the earlier index.
TEST_F(CargarCfgTest, TipoDeComprobanteIbx) {
    const struct {
        const char* valor;
        int antes;
        int despues;
    } casos[] = {{"tkfc", 0, 2}, {"FC", 2, 0}, {"TK", -1, 1}, {"", 1, 1}, {"XX", 2, 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        guardar("IBX_TC", c.valor);
        f.cboIBXTC->setCurrentIndex(c.antes);
        f.CargarCfg();
        EXPECT_EQ(f.cboIBXTC->currentIndex(), c.despues);
    }
}

// A stored 255 must colour both text and background of the cfondo box with QColor(255, 0, 0). The
// blank Stk_Nivel1 keeps the palette it had and raises no message.
TEST_F(CargarCfgTest, CuadrosDeColor) {
    guardar("cfondo", "255");
    guardar("Stk_Nivel1", "");
    const QPalette antes = f.txt("Stk_Nivel1")->palette();
    f.CargarCfg();
    const QPalette fondo = f.txt("cfondo")->palette();
    EXPECT_EQ(fondo.color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(fondo.color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(f.txt("cletra")->palette().color(QPalette::Base), kv::ColorQt(0)) << "demo: black";
    EXPECT_EQ(f.txt("Stk_Nivel1")->palette().color(QPalette::Base), antes.color(QPalette::Base));
    EXPECT_TRUE(ui_.messages().isEmpty()) << "a blank colour goes on silently";
}

// This is two loads in one test: the first, with no files, creates both files empty; the second
// reads files written by the test.
TEST_F(CargarCfgTest, TextosDelPresupuestoDesdeSusArchivos) {
    // Without files: both are created empty and the boxes are emptied.
    f.rtf("OBS_ENC")->setPlainText("viejo");
    f.CargarCfg();
    EXPECT_EQ(leer(archivo("DADOZOV.ENC")), QByteArray());
    EXPECT_EQ(leer(archivo("DADOZOV.PDP")), QByteArray());
    EXPECT_EQ(f.rtf("OBS_ENC")->toPlainText(), QString());

    // The file found ignoring case, read in the workstation's code page; the box keeps the lines.
    QFile::remove(archivo("DADOZOV.ENC"));
    const QByteArray encabezado =
        "A\r\nCa\xf1"
        "a\r\n";
    escribir(archivo("dadozov.enc"), encabezado);
    escribir(archivo("DADOZOV.PDP"), "Pie\r\n\r\nfin");
    f.CargarCfg();
    EXPECT_EQ(f.rtf("OBS_ENC")->toPlainText(), QStringLiteral("A\nCaña"));
    // The box stores plain newlines, and textoConCrLf gives back the CR LF pairs of the file.
    EXPECT_EQ(settings::textoConCrLf(f.rtf("OBS_ENC")), QStringLiteral("A\r\nCaña"));
    EXPECT_EQ(core::toWindows1252(settings::textoConCrLf(f.rtf("OBS_PP"))), QByteArray("Pie\r\n\r\nfin"));
    EXPECT_EQ(leer(archivo("dadozov.enc")), encabezado) << "the load never writes an existing file";
    // This checks that the load did not create an upper-case file beside the lower-case one; on a
    // case-insensitive file system the two names are one file.
    EXPECT_FALSE(QFile::exists(archivo("DADOZOV.ENC")) && !QFile::exists(archivo("dadozov.enc")));
}

// A dangling link stands where the header file should be. The load must report it and must not
// create the file it points to.
TEST_F(CargarCfgTest, UnEnlaceEnLugarDeUnTextoDelPresupuestoSeRechazaSinCrearNada) {
    QTemporaryDir otra;
    const QString destino = QDir(otra.path()).filePath("destino.enc");
    ASSERT_TRUE(QFile::link(destino, archivo("DADOZOV.ENC"))); // dangling
    // The one error box is answered Ignore so the load runs to its end.
    ui_.queueMessageAnswer(core::kIgnore);
    f.CargarCfg();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.contains(core::symbolicLinkRefusal(archivo("DADOZOV.ENC"))))
        << ui_.messages()[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(destino));
    EXPECT_TRUE(QFileInfo(archivo("DADOZOV.ENC")).isSymLink());
    EXPECT_EQ(QDir(otra.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

// The inserted rows carry padding and a NULL description; the grid shows them trimmed, and shows
// the NULL as empty text.
TEST_F(CargarCfgTest, CuentasDeValesYCaja) {
    mirada_.execute(
        "INSERT INTO V_TA_CUENTASCOMISION (Tipo, Cuenta, Descripcion) VALUES "
        "('GS', ' 521010001 ', 'GASTOS  '), ('GS', '111010002', NULL), ('GS', '211010001', 'PROV'), "
        "('CJ', '111020001 ', 'BANCO')");
    guardar("CUENTA_CAJA", "999", "MA_CUENTAS");
    f.CargarCfg();
    QTableWidget* gastos = f.MSFlexGrid4;
    // The header row plus the three 'GS' rows.
    ASSERT_EQ(gastos->rowCount(), 4);
    EXPECT_EQ(gastos->item(0, 0)->text(), QStringLiteral("Cuenta"));
    EXPECT_EQ(gastos->item(1, 0)->text(), QStringLiteral("521010001"));
    EXPECT_EQ(gastos->item(1, 1)->text(), QStringLiteral("GASTOS"));
    EXPECT_EQ(gastos->item(2, 1)->text(), QString());
    EXPECT_EQ(gastos->item(3, 0)->text(), QStringLiteral("211010001"));
    EXPECT_EQ(f.MSFlexGrid2->rowCount(), 2) << "no advance account: the one empty row";
    EXPECT_EQ(f.MSFlexGrid2->item(1, 0), nullptr);
    // The value expected is not the 'CJ' account inserted above, so the cash account comes from
    // the first cash row the view returns.
    EXPECT_EQ(f.TxtCtaCaja->text(), QStringLiteral("111010001")) << "the first cash row, as stored";

    // With every cash row gone, the box falls back to CUENTA_CAJA, stored under MA_CUENTAS.
    mirada_.execute("DELETE FROM V_TA_CUENTASCOMISION WHERE Tipo = 'CJ'");
    f.CargarCfg();
    EXPECT_EQ(f.TxtCtaCaja->text(), QStringLiteral("999")) << "without a cash row the setting stays";
    EXPECT_EQ(f.MSFlexGrid4->rowCount(), 4) << "a second load starts the grids afresh";
}

// The electronic-invoice tab follows its own box. The IIBB tab shows when either the online box or
// the AGIP box is "SI".
TEST_F(CargarCfgTest, PestanasSegunSusCasillas) {
    const struct {
        const char* fce;
        const char* online;
        const char* agip;
        bool tabFce;
        bool tabIibb;
    } casos[] = {{"NO", "NO", "NO", false, false},
                 {"SI", "NO", "NO", true, false},
                 {"NO", "SI", "NO", false, true},
                 {"NO", "NO", "SI", false, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.fce) + c.online + c.agip);
        guardar("UsaFCElectronica", c.fce);
        guardar("UsaIIBBRetPercOnLine", c.online);
        guardar("UsaIIBBRetPercAGIP", c.agip);
        f.CargarCfg();
        EXPECT_EQ(f.tabEmpresaVisible(3), c.tabFce);
        EXPECT_EQ(f.tabEmpresaVisible(2), c.tabIibb);
    }
}

TEST_F(CargarCfgTest, ElMensajeDelCajeroSaleDeValorAux) {
    // The text is stored in the key's auxiliary value, with CR LF line breaks; the box shows plain
    // newlines.
    guardar("TPV_MENSAJECAJERO", "VALOR", "DATOS", "Linea 1\r\nLinea 2");
    f.CargarCfg();
    EXPECT_EQ(f.rtf("TPV_MENSAJECAJERO")->toPlainText(), QStringLiteral("Linea 1\nLinea 2"));
}

TEST_F(CargarCfgTest, ElAvisoNuncaMuestraUnaClave) {
    guardar("COT_PASS", "secreto1");
    guardar("web_password", "secreto2");
    f.txt("COT_PASS")->setText("secreto0");
    // The notice paints and lets the event loop run at most every 50 ms: a clock that moves 50 ms at each
    // reading shows every line it is given.
    QDateTime reloj = QDateTime::currentDateTime();
    // The lambda holds reloj by reference and moves it forward on every reading, so each throttle
    // check finds 50 ms elapsed.
    core::setClock([&reloj] { return reloj = reloj.addMSecs(50); });
    QStringList lineas;
    // At each event-processing call, the hook collects the text of the notice's LblCtrol labels
    // while its window exists.
    ui_.setProcessEventsHook([&] {
        if (QWidget* v = kv::gCartel().ventana())
            for (QLabel* l : v->findChildren<QLabel*>("LblCtrol")) lineas << l->text();
    });
    f.CargarCfg();
    f.CargarCfg();
    ASSERT_FALSE(lineas.isEmpty());
    EXPECT_TRUE(lineas.contains("Cargando datos"));
    EXPECT_TRUE(lineas.contains("Cargando Grupos de Depositos...."));
    for (const QString& l : lineas) EXPECT_FALSE(l.contains("secreto")) << l.toStdString();
    EXPECT_EQ(f.txt("COT_PASS")->text(), QStringLiteral("secreto1"));
    // The notice window is closed once the load ends.
    EXPECT_EQ(kv::gCartel().ventana(), nullptr) << "closed at the end";
}

// The load lays the grids out before it fills them, and fills the deposit groups' lists: a second load
// shows the same rows, none twice.
TEST_F(CargarCfgTest, LasGrillasYListasSeLlenanTrasDisponerse) {
    // The test loads twice and expects the same counts both times, so each load clears its grids
    // and lists before filling them.
    guardar("STOCK_GRUPO2_DEPOSITOS", "1");
    const int depositos = filas("SELECT IDDEPOSITO FROM V_TA_DEPOSITO").size();
    ASSERT_GT(depositos, 0);
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        f.CargarCfg();
        EXPECT_EQ(f.MSFlexGrid3->rowCount(), 10) << "sales imputations";
        EXPECT_EQ(f.MSFlexGrid5->rowCount(), 4) << "purchase imputations";
        EXPECT_EQ(f.MSFlexGrid6->item(0, 1)->text(), QStringLiteral("Proceso"));
        EXPECT_EQ(f.MSFlexGrid1->rowCount(), kv::ListaReportes().size());
        EXPECT_EQ(f.lst_GRUPO[1]->count(), depositos);
        // With STOCK_GRUPO2_DEPOSITOS set to 1, exactly one deposit is selected in this list.
        EXPECT_EQ(f.lst_GRUPO[1]->selectedItems().size(), 1);
    }
}

// A failing step asks the operator: Ignore goes on with the next steps, any other answer leaves.
TEST_F(CargarCfgTest, UnErrorPreguntaYSigueOSale) {
    // A directory in place of the header file makes the budget step fail.
    QDir(db_.folder()).mkdir("DADOZOV.ENC"); // cannot be read as a file
    guardar("TPV_MENSAJECAJERO", "", "DATOS", "hola");
    // With this answer the load goes on, so the later step fills the cashier's message box with
    // "hola".
    ui_.queueMessageAnswer(5);
    f.CargarCfg();
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.contains("CagarCfg")) << ui_.messages()[0].text.toStdString();
    EXPECT_EQ(f.rtf("TPV_MENSAJECAJERO")->toPlainText(), QStringLiteral("hola"));

    // A fresh form starts with the cashier's box empty, so the box shows whether the steps after
    // the failure ran.
    FormularioConfiguracion otro;
    // With this answer the load leaves: the generic pass before the failure has run, and the steps
    // after it have not.
    ui_.queueMessageAnswer(3);
    otro.CargarCfg();
    EXPECT_EQ(ui_.messages().size(), 2);
    EXPECT_EQ(otro.rtf("TPV_MENSAJECAJERO")->toPlainText(), QString()) << "the later steps were skipped";
    EXPECT_EQ(otro.txt("NOMBRE")->text(), QStringLiteral("EMPRESA DEMO S.A.")) << "the pass before ran";
    // The notice is closed even when the load leaves early.
    EXPECT_EQ(kv::gCartel().ventana(), nullptr);
}

} // namespace
