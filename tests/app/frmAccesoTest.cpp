/*
 * Tests the login dialog frmAcceso against the demo database in the program folder. They cover
 * loading the BASES.TXT list into the boxes, running a command while waiting on it, connecting and
 * registering connections, writing the desktop shortcut, moving between boxes with the keyboard,
 * and the whole start through FrmConfiguracionPro. The fixture swaps the station launcher for a
 * stub that records each launch in lanzados_ and starts nothing. Each test can swap the
 * login-prompt presenter; TearDown clears it. Messages go to the scripted interaction ui_, whose
 * answers must be queued before the click that asks.
 */
#include "app/Acceso.h"
#include "app/FrmConfiguracionPro.h"
#include "app/Parametros.h"
#include "app/frmAcceso.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/core/AppError.h"
#include "platform/core/AtomicFile.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Archivos.h"
#include "support/Entorno.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kv;
using testsupport::escribir;
using testsupport::leer;

namespace {

using testsupport::Entorno;

// One call the launcher stub received: the program and its arguments, kept in the order they came.
struct Lanzamiento {
    QString programa;
    QStringList argumentos;
};

// The demo database in the program folder; the form connects to it by itself.
class FormularioAccesoTest : public testsupport::ProgramDb {
protected:
    FormularioAccesoTest() : ProgramDb(Apertura::SoloLaBase) {}

    void SetUp() override {
        // The stub reports success without running anything, so the tests read in lanzados_ what
        // would have started, such as ODBC.exe or the web address.
        station::setLauncher([this](const QString& programa, const QStringList& argumentos) {
            lanzados_.push_back({programa, argumentos});
            return true;
        });
    }
    // Presenters set by the tests capture locals such as mostrados by reference, so the lambda is
    // cleared before those locals are gone.
    void TearDown() override { setPresentadorAcceso({}); }
    // BASES.TXT in the database folder is the list file the dialog reads on load and writes when
    // it connects or registers.
    QString bases() const { return QDir(db_.folder()).filePath(QStringLiteral("BASES.TXT")); }
    // Encrypts with the same utility the dialog uses for the fourth field of a BASES.TXT line, so
    // expected lines can be built byte for byte and compared with what leer returns.
    QByteArray cifrada(const char* texto) const {
        return qinw::util().Encriptar(QString::fromUtf8(texto)).toLatin1();
    }
    // Sets only the user, password, database and server boxes; the port and the platform choice
    // keep whatever they held.
    static void llenar(frmAcceso& f, const QString& usuario, const QString& clave, const QString& base,
                       const QString& servidor) {
        f.TxtUserId->setText(usuario);
        f.TxtUserPassword->setText(clave);
        f.TxtDbName->setText(base);
        f.TxtServidor->setText(servidor);
    }

    std::vector<Lanzamiento> lanzados_;
};

TEST_F(FormularioAccesoTest, SinArchivoLaListaEstaVaciaYLasAyudasNoSonTexto) {
    frmAcceso f;
    EXPECT_EQ(f.objectName(), QStringLiteral("frmAcceso"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Control de Acceso"));
    EXPECT_EQ(f.lstBases->count(), 0);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_EQ(f.TxtUserId->text(), QString());
    EXPECT_EQ(f.TxtUserId->placeholderText(), QStringLiteral("Ingrese el usuario"));
    EXPECT_EQ(f.TxtDbName->placeholderText(), QStringLiteral("ingrese el nombre de la base de datos"));
    EXPECT_EQ(f.TxtServidor->placeholderText(), QStringLiteral("ingrese el nombre del servidor e instancia"));
    // The hints too long for their boxes read whole as the boxes' tooltips.
    EXPECT_EQ(f.TxtDbName->toolTip(), f.TxtDbName->placeholderText());
    EXPECT_EQ(f.TxtServidor->toolTip(), f.TxtServidor->placeholderText());
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1433"));
    EXPECT_EQ(f.Label8->cursor().shape(), Qt::UpArrowCursor);
    EXPECT_EQ(f.CboPlataformaDB->itemText(0), QStringLiteral("SQL Server"));
    EXPECT_EQ(f.CboPlataformaDB->itemText(1), QStringLiteral("ORACLE"));
}

TEST_F(FormularioAccesoTest, ElegirUnaEntradaLlenaLasCajas) {
    // Lines are name, database, database, encrypted field, server[:port]; the middle line has a
    // blank name and is left out of the list, which is why two items are counted.
    escribir(bases(), "MIBASE / SRV01,mibase,mibase," + cifrada("mibase") +
                          ",srv01:1500\r\n , ,x,x,x\r\nOTRA / SRV2,otra,otra," + cifrada("otra") +
                          ",srv2\r\n");
    frmAcceso f;
    ASSERT_EQ(f.lstBases->count(), 2);
    EXPECT_EQ(f.lstBases->item(1)->text(), QStringLiteral("OTRA / SRV2"));
    // The first entry is picked on load.
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("SRV01"));
    // The port 1500 is taken from the ":1500" after the first entry's server.
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1500"));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("mibase"));
    llenar(f, QStringLiteral("ANA"), QStringLiteral("x"), f.TxtDbName->text(), f.TxtServidor->text());
    // Moving down picks the second entry: its server srv2 has no port, so TxtPuerto keeps 1500,
    // and the typed user and password are emptied.
    QTest::keyClick(f.lstBases, Qt::Key_Down);
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("srv2"));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("otra"));
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1500")) << "the last port set stays";
    EXPECT_EQ(f.TxtUserId->text(), QString());
    EXPECT_EQ(f.TxtUserPassword->text(), QString());
}

TEST_F(FormularioAccesoTest, ClicOTeclaEnLaEntradaElegidaLaVuelveACopiar) {
    escribir(bases(), "MIBASE / SRV01,mibase,mibase," + cifrada("mibase") + ",srv01\r\n");
    frmAcceso f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_EQ(f.lstBases->count(), 1);
    // Centre of the only item, so the click lands on the entry that is already current and the
    // copy cannot come from a change of the current item.
    const QRect lugar = f.lstBases->visualItemRect(f.lstBases->item(0));
    const std::pair<const char*, std::function<void()>> acciones[] = {
        {"click", [&] { QTest::mouseClick(f.lstBases->viewport(), Qt::LeftButton, {}, lugar.center()); }},
        {"key", [&] { QTest::keyClick(f.lstBases, Qt::Key_Space); }},
    };
    for (const auto& [nombre, accion] : acciones) {
        // Each pass first overwrites the boxes with other values, so the checks below show that
        // the action copied the entry again.
        llenar(f, QStringLiteral("ANA"), QStringLiteral("x"), QStringLiteral("otra"), QStringLiteral("srv9"));
        accion();
        EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("mibase")) << nombre;
        EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("srv01")) << nombre;
        EXPECT_EQ(f.TxtUserId->text(), QString()) << nombre;
        EXPECT_EQ(f.TxtUserPassword->text(), QString()) << nombre;
    }
    // Enter in the list only copies the entry: no button of the form is the default one.
    QTest::keyClick(f.lstBases, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.Aceptar);
}

TEST_F(FormularioAccesoTest, EjecutarUnComandoEsperaAQueTermine) {
    frmAcceso f;
    const QString marca = QDir(db_.folder()).filePath(QStringLiteral("hecho"));
    QString error;
    // The command sleeps and then writes the marker file; the file existing right after the call
    // returns shows that the call waited for the process to end.
    EXPECT_TRUE(f.EjecutarCmdRegDB(QStringLiteral("sh -c \"sleep 0.2; echo x > '%1'\"").arg(marca), error));
    EXPECT_TRUE(QFileInfo::exists(marca)) << "it returns once the command ended";
    // processEventsCalls counts the event pumps run through the scripted interaction while the
    // call waited.
    EXPECT_GT(ui_.processEventsCalls(), 0) << "it waits through the interaction's event pump";
    EXPECT_EQ(error, QString());
    // A program that does not exist and an empty command both fail with the same error text.
    for (const QString& comando : {QStringLiteral("/no/existe/programa"), QString()}) {
        error.clear();
        EXPECT_FALSE(f.EjecutarCmdRegDB(comando, error)) << comando.toStdString();
        EXPECT_EQ(error, QStringLiteral("Error al ejecutar el comando"));
    }
}

TEST_F(FormularioAccesoTest, ConectarSinArchivoRegistraLaConexion) {
    // An empty ODBC.exe in the program folder; connecting when there is no BASES.TXT launches it
    // through the stub with a Server=...;DB=...; argument.
    escribir(QDir(db_.folder()).filePath(QStringLiteral("ODBC.exe")), "");
    frmAcceso f;
    // The spaces around " DEMO.db " are trimmed: the line written and the launch argument both
    // hold DEMO.db.
    llenar(f, QStringLiteral("ADMIN"), QStringLiteral("clave"), QStringLiteral(" DEMO.db "),
           QStringLiteral("sqlite"));
    QTest::mouseClick(f.bcAceptar, Qt::LeftButton);
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("ADMIN"));
    EXPECT_EQ(gPassword, QStringLiteral("clave"));
    // The name is the database and server in capitals joined by " / ", and the fourth field
    // encrypts the database name rather than the typed password "clave".
    EXPECT_EQ(leer(bases()), "DEMO.DB / SQLITE,DEMO.db,DEMO.db," + cifrada("DEMO.db") + ",sqlite\r\n");
    EXPECT_TRUE(ui_.messages().isEmpty()) << textos().join(u'\n').toStdString();
    ASSERT_EQ(lanzados_.size(), 1u);
    EXPECT_EQ(lanzados_[0].programa, QDir(db_.folder()).filePath(QStringLiteral("ODBC.exe")));
    EXPECT_EQ(lanzados_[0].argumentos, QStringList{QStringLiteral("Server=sqlite;DB=DEMO.db;")});
    EXPECT_FALSE(gDB().gOpenFlag) << "the program's connection is not touched";
    EXPECT_EQ(f.lstBases->count(), 1);
}

TEST_F(FormularioAccesoTest, ConectarConArchivoNoRegistraNada) {
    // With a file already present, the same connect leaves its bytes as they were; "00" is only
    // filler in the fourth field.
    const QByteArray antes = "OTRA / SRV2,otra,otra,00,srv2\r\n";
    escribir(bases(), antes);
    frmAcceso f;
    llenar(f, QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), QStringLiteral("DEMO.db"),
           QStringLiteral("sqlite"));
    QTest::mouseClick(f.bcAceptar, Qt::LeftButton);
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(leer(bases()), antes);
}

// A connection that does not open with the typed values is asked about with its detail first, as the
// program's own opening asks: Yes shows the login prompt, whose values are tried with the suite's SQL
// login; No ends with the notice. The program's connection is never touched.
TEST_F(FormularioAccesoTest, RegistrarUnaConexionExistenteOQueNoAbre) {
    const QByteArray antes = "DEMO.DB / SQLITE,DEMO.db,DEMO.db,00,sqlite\r\n";
    escribir(bases(), antes);
    gUsuarioLogeado = QStringLiteral("ADMIN");
    gPassword = QStringLiteral("clave-app");
    QList<LoginPrompt> mostrados;
    // The presenter records the prompt as shown, then answers with another file name that also
    // fails to open and confirms it, so a second failure question follows.
    setPresentadorAcceso([&mostrados](LoginPrompt& acceso) {
        mostrados << acceso;
        acceso.TxtDbName = QStringLiteral("TAMPOCO.db");
        acceso.Aceptar = true;
    });
    frmAcceso f;
    // The typed "demo.db" with "SQLite:1433" matches the entry "DEMO.DB / SQLITE", so the first
    // Registrar only gives the "ya existe" notice and shows no prompt.
    llenar(f, QString(), QString(), QStringLiteral("demo.db"), QStringLiteral("SQLite:1433"));
    QTest::mouseClick(f.CmdRegistrar, Qt::LeftButton);
    // Queued after the first click because it asks nothing: Yes to the failure for NOESTA.db opens
    // the prompt, No to the failure for TAMPOCO.db ends with the notice.
    ui_.queueMessageAnswer(core::kYes);
    ui_.queueMessageAnswer(core::kNo);
    llenar(f, QStringLiteral("ANA"), QStringLiteral("secreta"), QStringLiteral("NOESTA.db"),
           QStringLiteral("sqlite"));
    QTest::mouseClick(f.CmdRegistrar, Qt::LeftButton);
    const QStringList vistos = textos();
    ASSERT_EQ(vistos.size(), 4) << vistos.join(u'\n').toStdString();
    EXPECT_EQ(vistos[0], QStringLiteral("La conexion que intenta registrar ya existe "));
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Atencion"));
    // The prompt shows the connection being registered and the program's user, as the opening's does.
    ASSERT_EQ(mostrados.size(), 1);
    EXPECT_EQ(mostrados[0].TxtDbName, QStringLiteral("NOESTA.db"));
    EXPECT_EQ(mostrados[0].TxtServidor, QStringLiteral("sqlite"));
    EXPECT_EQ(mostrados[0].TxtUserId, QStringLiteral("ADMIN"));
    EXPECT_EQ(mostrados[0].TxtUserPassword, QStringLiteral("clave-app"));
    // Messages 1 and 2 are the two failure questions: the first for the typed file, the second for
    // the one the prompt returned.
    for (int i : {1, 2}) {
        const ui::MessageShown& pregunta = ui_.messages()[i];
        EXPECT_TRUE(pregunta.text.startsWith(QStringLiteral(" Estado de Sql: ")))
            << pregunta.text.toStdString();
        EXPECT_TRUE(pregunta.text.contains(QStringLiteral("\rDescripcion: ")));
        EXPECT_TRUE(pregunta.text.contains(QStringLiteral("\rCodigo Nativo: ")));
        // The file database has no instance and no SQL login: the hints name the file tried.
        EXPECT_TRUE(pregunta.text.contains(
            QStringLiteral("el archivo de base de datos %1 exista").arg(i == 1 ? "NOESTA.db" : "TAMPOCO.db")))
            << pregunta.text.toStdString();
        EXPECT_FALSE(pregunta.text.contains(QStringLiteral("KOVOQIN")));
        EXPECT_TRUE(pregunta.text.endsWith(QStringLiteral(" - Desea Intentarlo Nuevamente??? ")));
        // The typed password "secreta" must not appear in the error detail.
        EXPECT_FALSE(pregunta.text.contains(QStringLiteral("secreta")));
        EXPECT_EQ(pregunta.title, QStringLiteral(" Error de Conexion a Base de Datos"));
        EXPECT_EQ(pregunta.flags, ui::kYesNo | ui::kCritical);
    }
    EXPECT_EQ(vistos[3], QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR sqlite VERIFIQUE EL NOMBRE DE "
                                        "USUARIO Y PASSWORD INGRESADO"));
    EXPECT_EQ(ui_.messages()[3].title, QStringLiteral("AVISO AL OPERADOR"));
    // Neither attempt changed BASES.TXT, and the failed SQLite opens left no database file behind.
    EXPECT_EQ(leer(bases()), antes);
    for (const char* archivo : {"NOESTA.db", "TAMPOCO.db"})
        EXPECT_FALSE(QFile::exists(QDir(db_.folder()).filePath(QString::fromLatin1(archivo))));
    EXPECT_FALSE(f.Aceptar) << "Registrar leaves the form open";
    EXPECT_FALSE(gDB().gOpenFlag) << "the program's connection is not touched";
}

// Yes on the question and a confirmed prompt: the connection confirmed there is registered under the
// name typed first, with the suite's SQL login; a refused prompt ends with the notice. Either way the
// program's own connection stays open on its database.
TEST_F(FormularioAccesoTest, RegistrarTrasElIndicadorDeAcceso) {
    escribir(bases(), "");
    // The program's own connection is opened on the fixture database, and its connection string is
    // kept to check later that registering never replaces it.
    abrir(gDB(), db_);
    const QString conexion = gDB().gConnString;
    const QString demo = QFileInfo(db_.path()).fileName();
    // The refused pass runs first: the confirmed pass writes BASES.TXT, which would spoil the
    // refused pass's check that the file stays empty.
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma);
        // Messages from earlier passes are skipped, so each pass checks only its own.
        const auto antes = ui_.messages().size();
        setPresentadorAcceso([&](LoginPrompt& acceso) {
            acceso.TxtDbName = demo;
            acceso.Aceptar = confirma;
        });
        frmAcceso f;
        llenar(f, QStringLiteral("ANA"), QStringLiteral("secreta"), QStringLiteral("NOESTA.db"),
               QStringLiteral("sqlite"));
        // Yes to the failure question for NOESTA.db brings the prompt, which returns the demo file
        // that does open.
        ui_.queueMessageAnswer(core::kYes);
        QTest::mouseClick(f.CmdRegistrar, Qt::LeftButton);
        const QStringList vistos = textos().mid(antes);
        if (!confirma) {
            ASSERT_EQ(vistos.size(), 2) << vistos.join(u'\n').toStdString();
            EXPECT_TRUE(vistos[1].startsWith(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR sqlite")));
            EXPECT_EQ(leer(bases()), QByteArray());
        } else {
            // Confirmed: the only message is the failure question; the dialog now shows the demo
            // file, and the line keeps the name built from NOESTA.db and sqlite while storing the
            // demo file in both database fields.
            ASSERT_EQ(vistos.size(), 1) << vistos.join(u'\n').toStdString();
            EXPECT_EQ(f.TxtDbName->text(), demo);
            const QByteArray registro = leer(bases());
            EXPECT_TRUE(
                registro.startsWith("NOESTA.DB / SQLITE," + demo.toUtf8() + ',' + demo.toUtf8() + ','))
                << registro.toStdString();
            EXPECT_TRUE(registro.endsWith(",sqlite\r\n")) << registro.toStdString();
            EXPECT_FALSE(registro.contains("secreta"));
        }
        EXPECT_TRUE(gDB().gOpenFlag);
        EXPECT_EQ(gDB().gConnString, conexion) << "the program's connection is not touched";
        EXPECT_EQ(gDB().gCnn->state(), ado::adStateOpen);
    }
}

// The prompt's Oracle choice is tried as an Oracle connection (its driver, the database as data source),
// not again as SQL Server; a connection that still does not open registers nothing.
TEST_F(FormularioAccesoTest, RegistrarConOracleElegidoEnElIndicador) {
    escribir(bases(), "");
    // Drivers with names that can be recognised show in the messages which driver each attempt
    // used.
    ado::setOdbcDrivers(QStringLiteral("KV-SQLSERVER-PRUEBA"), QStringLiteral("KV-ORACLE-PRUEBA"));
    QList<LoginPrompt> mostrados;
    setPresentadorAcceso([&](LoginPrompt& acceso) {
        mostrados << acceso;
        acceso.TxtServidor = QStringLiteral("ora1");
        acceso.TxtDbName = QStringLiteral("ORCL");
        // Index 1 is the "ORACLE" item of CboPlataformaDB, as the first test reads.
        acceso.CboPlataformaDB = 1;
        acceso.Aceptar = true;
    });
    frmAcceso f;
    llenar(f, QStringLiteral("ANA"), QStringLiteral("secreta"), QStringLiteral("NOESTA"),
           QStringLiteral("srv1"));
    // Yes to the SQL Server failure brings the prompt; No to the Oracle failure that follows ends
    // with the notice, so three messages are shown.
    ui_.queueMessageAnswer(core::kYes);
    ui_.queueMessageAnswer(core::kNo);
    QTest::mouseClick(f.CmdRegistrar, Qt::LeftButton);
    // The usual drivers are put back before any ASSERT below can leave the test early.
    ado::setOdbcDrivers(QStringLiteral("FreeTDS"), QStringLiteral("Oracle"));
    const QStringList vistos = textos();
    ASSERT_EQ(vistos.size(), 3) << vistos.join(u'\n').toStdString();
    ASSERT_EQ(mostrados.size(), 1);
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("KV-SQLSERVER-PRUEBA"))) << vistos[0].toStdString();
    EXPECT_TRUE(vistos[1].contains(QStringLiteral("KV-ORACLE-PRUEBA"))) << vistos[1].toStdString();
    EXPECT_FALSE(vistos[1].contains(QStringLiteral("KV-SQLSERVER-PRUEBA"))) << vistos[1].toStdString();
    // After the Oracle attempt the server box holds the prompt's server with a leading '#'.
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("#ora1")) << "the server is marked as Oracle's";
    EXPECT_EQ(leer(bases()), QByteArray());
}

TEST_F(FormularioAccesoTest, AccesoDirectoSinClave) {
    QTemporaryDir casa;
    // HOME and XDG_CONFIG_HOME point into the temporary folder, so RutaAccesoDirecto resolves
    // inside it, as the next check shows.
    Entorno home("HOME", casa.path());
    Entorno xdg("XDG_CONFIG_HOME", casa.filePath(QStringLiteral(".config")));
    frmAcceso f;
    llenar(f, QStringLiteral("ANA"), QStringLiteral("secreta"), QStringLiteral("DEMO.db"),
           QStringLiteral("srv$1"));
    QTest::mouseClick(f.CmdLineaComando, Qt::LeftButton);
    const QString archivo = frmAcceso::RutaAccesoDirecto();
    EXPECT_TRUE(archivo.startsWith(casa.path()));
    const QByteArray contenido = leer(archivo);
    EXPECT_TRUE(contenido.startsWith("[Desktop Entry]\nType=Application\n"));
    // The '$' of srv$1 is written with two backslashes before it, and @Password is left empty
    // although "secreta" was typed.
    EXPECT_TRUE(
        contenido.contains("@server=srv\\\\$1; @dbname=DEMO.db; @usuario=ANA; @Password=; "
                           "@ParametroAdicional=; KVLNZ ; @UsuarioLogeado = ; @Caja=;"))
        << contenido.toStdString();
    EXPECT_FALSE(contenido.contains("secreta"));
    // The entry is written with the owner's execute bit set.
    EXPECT_TRUE(QFileInfo(archivo).permissions() & QFile::ExeOwner);
    // A second click finds the file and says "ya existe"; the content stays as written the first
    // time.
    QTest::mouseClick(f.CmdLineaComando, Qt::LeftButton);
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("Acceso directo creado correctamente en el escritorio."),
                                     QStringLiteral("El acceso directo ya existe.")}));
    EXPECT_EQ(ui_.messages()[1].title, QStringLiteral("Acceso Directo"));
    EXPECT_EQ(leer(archivo), contenido);
}

// What stands at the shortcut's name and is no file is no shortcut that exists: the writer refuses it as
// what it is, and leaves it as it is.
TEST_F(FormularioAccesoTest, LoQueNoEsUnArchivoEnElNombreDelAccesoDirectoSeDiceComoEs) {
    // Each case puts something that is not a regular file at the shortcut's path; the single
    // message must name the path and the kind and must not say "ya existe".
    const struct {
        const char* caso;
        bool (*hacer)(const QString& ruta);
        const char* dice;
    } casos[] = {
        {"tuberia", [](const QString& r) { return ::mkfifo(QFile::encodeName(r).constData(), 0644) == 0; },
         "tubería con nombre (FIFO)"},
        {"carpeta", [](const QString& r) { return QDir().mkpath(r); }, "carpeta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QTemporaryDir casa;
        Entorno home("HOME", casa.path());
        Entorno xdg("XDG_CONFIG_HOME", casa.filePath(QStringLiteral(".config")));
        frmAcceso f;
        llenar(f, QStringLiteral("ANA"), QString(), QStringLiteral("DEMO.db"), QStringLiteral("sqlite"));
        const QString archivo = frmAcceso::RutaAccesoDirecto();
        // The parent folder is made first so the FIFO or folder can be created at the exact path.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(archivo).absolutePath()));
        ASSERT_TRUE(c.hacer(archivo));
        const qsizetype antes = textos().size();
        QTest::mouseClick(f.CmdLineaComando, Qt::LeftButton);
        const QStringList dichos = textos().mid(antes);
        ASSERT_EQ(dichos.size(), 1) << dichos.join(u'|').toStdString();
        EXPECT_TRUE(dichos[0].contains(archivo)) << dichos[0].toStdString();
        EXPECT_TRUE(dichos[0].contains(QString::fromUtf8(c.dice))) << dichos[0].toStdString();
        EXPECT_FALSE(dichos[0].contains(QStringLiteral("ya existe"))) << dichos[0].toStdString();
    }
}

TEST_F(FormularioAccesoTest, AccesoDirectoQueNoSePuedeEscribirEsUnError) {
    QTemporaryDir casa;
    Entorno home("HOME", casa.path());
    Entorno xdg("XDG_CONFIG_HOME", casa.filePath(QStringLiteral(".config")));
    frmAcceso f;
    llenar(f, QStringLiteral("ANA"), QString(), QStringLiteral("DEMO.db"), QStringLiteral("sqlite"));
    // The hook fails only the "sync" step with a disk-full text; the empty string returned for
    // every other step lets those steps go on.
    core::setAtomicFaultHook([](const QString& paso) {
        return paso == QLatin1String("sync") ? QStringLiteral("No queda espacio en el dispositivo")
                                             : QString();
    });
    QTest::mouseClick(f.CmdLineaComando, Qt::LeftButton);
    // Cleared right after the click so the fault cannot reach any later write.
    core::setAtomicFaultHook({});
    // The failed write leaves no shortcut file, and the hook's text shows up inside the generic
    // error message.
    EXPECT_FALSE(QFile::exists(frmAcceso::RutaAccesoDirecto()));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.startsWith(QStringLiteral("Se ha producido un error: ")));
    EXPECT_TRUE(ui_.messages()[0].text.contains(QStringLiteral("No queda espacio en el dispositivo")));
}

// The shortcut's values cannot add lines to the desktop entry nor items to
// the parameter string.
TEST_F(FormularioAccesoTest, AccesoDirectoNoDejaSalirLosValoresDeSuCampo) {
    QTemporaryDir casa;
    Entorno home("HOME", casa.path());
    Entorno xdg("XDG_CONFIG_HOME", casa.filePath(QStringLiteral(".config")));
    frmAcceso f;
    // "; @Caja=99" in the database would add an item to the parameter string, so the field is
    // refused with the Base notice and nothing is written.
    llenar(f, QStringLiteral("ANA"), QString(), QStringLiteral("DEMO.db; @Caja=99"), QStringLiteral("srv"));
    QTest::mouseClick(f.CmdLineaComando, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(frmAcceso::RutaAccesoDirecto()));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, MensajeCampoNoTransportable(QStringLiteral("Base")));

    f.TxtDbName->setText(QStringLiteral("DEMO.db"));
    // The CR and LF are dropped, so "Exec=..." stays inside the @server value instead of starting
    // a line of its own.
    f.TxtServidor->setText(QStringLiteral("srv\nExec=/bin/sh -c malo\r"));
    QTest::mouseClick(f.CmdLineaComando, Qt::LeftButton);
    const QByteArray contenido = leer(frmAcceso::RutaAccesoDirecto());
    int lineasExec = 0;
    // Counts the lines that start with "Exec=", the entry's own one included; one means no line
    // was injected.
    for (const QByteArray& linea : contenido.split('\n')) lineasExec += linea.startsWith("Exec=") ? 1 : 0;
    EXPECT_EQ(lineasExec, 1) << contenido.toStdString();
    EXPECT_TRUE(contenido.contains("@server=srvExec=/bin/sh -c malo; @dbname=DEMO.db;"))
        << contenido.toStdString();
}

TEST_F(FormularioAccesoTest, EnterPasaDeCajaEnCajaYEscCancela) {
    frmAcceso f;
    f.show();
    f.TxtUserId->setFocus();
    // Enter moves focus from each box to the next and from the server box to Aceptar; reaching the
    // button presses nothing, as the checks after the loop show.
    const std::pair<QWidget*, QWidget*> pasos[] = {{f.TxtUserId, f.TxtUserPassword},
                                                   {f.TxtUserPassword, f.TxtDbName},
                                                   {f.TxtDbName, f.TxtServidor},
                                                   {f.TxtServidor, f.bcAceptar}};
    for (const auto& [desde, hasta] : pasos) {
        QTest::keyClick(desde, Qt::Key_Return);
        EXPECT_EQ(f.focusWidget(), hasta) << desde->objectName().toStdString();
    }
    EXPECT_FALSE(f.Aceptar);
    EXPECT_TRUE(f.isVisible());
    // Escape closes the dialog as rejected and leaves Aceptar false.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(FormularioAccesoTest, DobleClicConectaConLaEntrada) {
    escribir(bases(), "DEMO.DB / SQLITE,DEMO.db,DEMO.db,00,sqlite\r\n");
    frmAcceso f;
    // Calling the signal emits it straight away, as a double click on the only entry would, and
    // the dialog connects with that entry's values.
    f.lstBases->itemDoubleClicked(f.lstBases->item(0));
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("DEMO.db"));
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("sqlite"));
}

TEST_F(FormularioAccesoTest, LaDireccionAbreElSitio) {
    frmAcceso f;
    // Emitting linkActivated with the address launches it through the stub, with the address as
    // the only argument.
    emit f.Label8->linkActivated(kSitioWeb);
    ASSERT_EQ(lanzados_.size(), 1u);
    EXPECT_EQ(lanzados_[0].argumentos, QStringList{kSitioWeb});
}

// The whole start through the real login form: no parameter string, the
// person types the demo connection and user.
TEST_F(FormularioAccesoTest, ElFormularioPrincipalArrancaPorElFormularioDeAcceso) {
    int vistos = 0;
    QTimer temporizador;
    // Form_Load opens the login dialog modally and waits on it; polling every 10 ms finds it as
    // the active modal widget, fills in the demo connection and accepts it.
    QObject::connect(&temporizador, &QTimer::timeout, [&] {
        auto* f = qobject_cast<frmAcceso*>(QApplication::activeModalWidget());
        if (!f) return;
        ++vistos;
        llenar(*f, QStringLiteral("ADMIN"), QStringLiteral("ADMIN"), QStringLiteral("DEMO.db"),
               QStringLiteral("sqlite"));
        QTest::mouseClick(f->bcAceptar, Qt::LeftButton);
    });
    temporizador.start(10);
    FrmConfiguracionPro formulario;
    formulario.Form_Load();
    temporizador.stop();
    // Exactly one login dialog was seen and accepted during the load.
    EXPECT_EQ(vistos, 1);
    EXPECT_EQ(formulario.objectName(), QStringLiteral("FrmConfiguracionPro"));
    EXPECT_EQ(formulario.windowTitle(), QStringLiteral("Configuración del Sistema"));
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gDB().gCnn->state(), ado::adStateOpen);
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("ADMIN"));
    // With no BASES.TXT before the start, the accepted login writes its entry, as a plain connect
    // does.
    EXPECT_TRUE(leer(bases()).startsWith("DEMO.DB / SQLITE,DEMO.db,"));
    EXPECT_TRUE(ui_.messages().isEmpty()) << textos().join(u'\n').toStdString();
}

} // namespace
