/*
 * Checks the program's start against a test database: the connection sequence run from a parameter
 * line, the login form, the user check, the statistics connection, elapsed time and the access
 * record. BaseConDatos installs a login presenter that answers each login form from the
 * respuestas_ queue and keeps a copy of the form as the sequence filled it in mostrados_. Tests
 * then read the globals the sequence sets, the messages recorded by ui_ and the rows written to
 * the database. The user-check, statistics and access fixtures call conectar() to open gDB()
 * directly and then call the function under test.
 */
#include "app/Acceso.h"
#include "app/Consultas.h"
#include "app/Inicio.h"
#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/Programa.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/qinw/QinWConsulta.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/qinw/QinWIni.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/Archivos.h"
#include "support/ProgramDb.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <deque>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A complete line of "@Name=value;" fields. With it the sequence connects without showing the
// login form, as the first test checks.
const QString kDemo =
    QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;");

// What the person does in the login form.
struct Respuesta {
    // When false the presenter sets only Aceptar and returns, so every box keeps what the sequence
    // put in it.
    bool aceptar = true;
    // The user and the password are written into the form even when empty. Only the database and
    // the server can be left as filled.
    QString usuario;
    QString clave;
    QString base;     // empty: leave the box as filled
    QString servidor; // empty: leave the box as filled
};

// Defaults of "" for base and servidor leave those two boxes as the sequence prefilled them.
Respuesta acepta(const char* usuario, const char* clave, const char* base = "", const char* servidor = "") {
    return {true, QString::fromUtf8(usuario), QString::fromUtf8(clave), QString::fromUtf8(base),
            QString::fromUtf8(servidor)};
}
// Only aceptar is read for a refusal, so the other fields stay empty.
Respuesta cancela() { return {false, {}, {}, {}, {}}; }

// Gives each test the program's test database and a scripted login form. Tests queue their answers
// in respuestas_ and read the forms actually shown from mostrados_.
class BaseConDatos : public testsupport::ProgramDb {
protected:
    // The tests open gDB() themselves, either through the sequence or through conectar().
    BaseConDatos() : ProgramDb(Apertura::SoloLaBase) {}

    void SetUp() override {
        // The form is copied before the answer is applied, so mostrados_ holds what the sequence
        // prefilled. For example, the line's password "MALA" can be read back from the first shown
        // form.
        setPresentadorAcceso([this](LoginPrompt& acceso) {
            mostrados_.push_back(acceso);
            // A gtest ASSERT here only returns from the lambda. An unexpected form is recorded as
            // a fatal failure and left with its Aceptar untouched.
            ASSERT_FALSE(respuestas_.empty()) << "an unexpected login form";
            // Answers are taken in order, oldest first, one per form shown.
            const Respuesta r = respuestas_.front();
            respuestas_.pop_front();
            acceso.Aceptar = r.aceptar;
            if (!r.aceptar) return;
            // What Conectar does with the boxes.
            acceso.TxtUserId = r.usuario;
            acceso.TxtUserPassword = r.clave;
            // Without a base or server in the answer, the prefilled values stay. This is how a
            // test can switch databases only when it names one.
            if (!r.base.isEmpty()) acceso.TxtDbName = r.base;
            if (!r.servidor.isEmpty()) acceso.TxtServidor = r.servidor;
            // Sets the globals that Conectar sets, so the sequence sees the typed user as logged
            // in.
            gUsuarioLogeado = r.usuario;
            gPassword = r.clave;
        });
    }
    // The presenter captures this fixture. Clearing it stops a later test from reaching a
    // destroyed queue.
    void TearDown() override { setPresentadorAcceso({}); }

    // Passes false with the given line and an empty connection string. The 3 matches the three
    // rejected forms after which TresIntentosRechazadosTerminanElPrograma expects the end.
    // ConUltimoValorLaLineaSaleDelIni instead calls with true, taking the values from the INI.
    void iniciar(const QString& linea) {
        QString cadena;
        VerificaConexion(false, linea, cadena, 3);
    }
    // Opens gDB() on the test database without the sequence.
    void conectar() {
        gDB().gDBName = QStringLiteral("DEMO.db");
        gDB().gServidor = QStringLiteral("sqlite");
        // The SQL login is the database name, the same value the sequence sets (see the first
        // test's gUsuario).
        gDB().gUsuario = QStringLiteral("DEMO.db");
        abrir(gDB(), db_);
    }

    // Answers for the login forms, consumed front first. Running out causes a failure inside the
    // presenter.
    std::deque<Respuesta> respuestas_;
    // One entry per form shown, in order.
    std::vector<LoginPrompt> mostrados_;
};

// ---- the sequence -----------------------------------------------------------------

using VerificaConexionTest = BaseConDatos;

// The line's user and password pass the check directly. Everything the start sets is checked: the
// open connection with a 45 s timeout and read-uncommitted isolation, the reporting string built
// from the SQL login, the station section cut to 50 characters, the lookup file, no audit rows and
// the progress notice closed.
TEST_F(VerificaConexionTest, ConLaLineaDelUsuarioConectaSinPreguntar) {
    iniciar(kDemo);
    EXPECT_TRUE(mostrados_.empty());
    EXPECT_TRUE(ui_.messages().isEmpty()) << textos().join(u'\n').toStdString();
    const DB_Dll& db = gDB();
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn->state(), ado::adStateOpen);
    EXPECT_EQ(db.gServidor, QStringLiteral("sqlite"));
    EXPECT_EQ(db.gDBName, QStringLiteral("DEMO.db"));
    EXPECT_EQ(db.gUsuario, QStringLiteral("DEMO.db"));
    EXPECT_EQ(db.gUserPassWord, QStringLiteral("DEMO.db"));
    EXPECT_TRUE(db.gEsAdmin);
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("ADMIN"));
    EXPECT_EQ(gPassword, QStringLiteral("ADMIN"));
    EXPECT_EQ(gCaja, QStringLiteral("1"));
    EXPECT_EQ(gParametroAdicional, QString());
    // No statistics database exists here, so the default of 45 s applies, as
    // SinBaseDeEstadisticasSeUsan45Segundos also shows.
    EXPECT_EQ(gTimeOut, 45);
    EXPECT_EQ(db.gCnn->commandTimeout(), 45);
    EXPECT_EQ(db.gCnn->isolationLevel(), ado::adXactReadUncommitted);
    EXPECT_EQ(gConexionReportes, QStringLiteral("DSN=DEMO.db; UID=DEMO.db; PWD=DEMO.db"));
    EXPECT_EQ(gArchivoAyuda,
              QDir(station::programFolder()).filePath(QStringLiteral("htmlhelp/zudarozivav.chm")));
    EXPECT_EQ(SeccionPuesto,
              (qinw::estacion().NombrePC() + u'|' + qinw::estacion().UsuarioWindows()).toUpper().left(50));
    EXPECT_EQ(gFlatToolbars, 1);
    const qinw::QinWConsulta& consulta = qinw::consulta();
    EXPECT_TRUE(consulta.Habilitada);
    EXPECT_EQ(consulta.CadenaConexion, db.gConnString);
    EXPECT_EQ(QFileInfo(consulta.ArchivoConsultas).absoluteFilePath(),
              QFileInfo(QDir(db_.folder()).filePath(QStringLiteral("consultas.qzx"))).absoluteFilePath());
    // The lookup file is written at eleven records of 1202 bytes each.
    EXPECT_EQ(QFileInfo(consulta.ArchivoConsultas).size(), 11 * 1202);
    EXPECT_EQ(gCartel().ventana(), nullptr) << "the progress notice is closed";
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM V_MV_CPTEACCIONES")).isEmpty());
}

// Names and values are trimmed of blanks, and @UsuarioLogeado with an empty value does not
// override @Usuario. In "@Caja = 3=" the text after the second "=" is dropped, so the result is
// "3".
TEST_F(VerificaConexionTest, LosValoresDeLaLinea) {
    iniciar(QStringLiteral(
        "@ParametroAdicional = Logo ; @Menu=M1; @Server=sqlite; @DbName=DEMO.db; @Usuario=ADMIN;"
        " @UsuarioLogeado=  ; @Password=ADMIN; @Caja = 3=;"));
    EXPECT_EQ(gParametroAdicional, QStringLiteral("Logo"));
    EXPECT_EQ(gMenu, QStringLiteral("M1"));
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("ADMIN"));
    EXPECT_EQ(gCaja, QStringLiteral("3"));
}

// The line's wrong password gives the first message, titled "Atencion!". Each of the three refused
// forms then adds "Usuario o Clave incorrecta", and the last is followed by the critical message
// and an end with code 1.
TEST_F(VerificaConexionTest, TresIntentosRechazadosTerminanElPrograma) {
    respuestas_ = {acepta("ADMIN", "MALA1"), acepta("ADMIN", "MALA2"), acepta("OTRO", "X")};
    EXPECT_THROW(iniciar(QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=MALA;")),
                 ui::ProgramEnded);
    EXPECT_EQ(ui_.endedWith(), 1);
    EXPECT_EQ(
        textos(),
        (QStringList{
            QStringLiteral("El usuario o clave en la base de datos es incorrecto!\nIntentelo nuevamente"),
            QStringLiteral("Usuario o Clave incorrecta"),
            QStringLiteral("Usuario o Clave incorrecta"),
            QStringLiteral("Usuario o Clave incorrecta"),
            QStringLiteral("Demasiados intentos para iniciar sesion!\n"
                           "Comuniquese con el administrador de sistemas"),
        }));
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Atencion!"));
    EXPECT_EQ(ui_.messages()[1].title, QStringLiteral("Atencion"));
    EXPECT_EQ(ui_.messages()[1].flags & ui::kIconMask, ui::kInformation);
    EXPECT_EQ(ui_.messages()[4].flags & ui::kIconMask, ui::kCritical);
    // The first form shows the line's values. The second shows "MALA1", so each new form reopens
    // with what was typed into the last one.
    ASSERT_EQ(mostrados_.size(), 3u);
    EXPECT_EQ(mostrados_[0].TxtDbName, QStringLiteral("DEMO.db"));
    EXPECT_EQ(mostrados_[0].TxtServidor, QStringLiteral("sqlite"));
    EXPECT_EQ(mostrados_[0].TxtUserId, QStringLiteral("ADMIN"));
    EXPECT_EQ(mostrados_[0].TxtUserPassword, QStringLiteral("MALA"));
    EXPECT_EQ(mostrados_[0].CboPlataformaDB, 0);
    EXPECT_EQ(mostrados_[1].TxtUserPassword, QStringLiteral("MALA1"));
    const QStringList auditoria = filas(
        QStringLiteral("SELECT TC, IdComprobante, IdComplemento, Tipo_accion, Usuario, SYSTEMUSER, Proceso "
                       "FROM V_MV_CPTEACCIONES"));
    // The audit row's process is the executable name plus a trailing space.
    const QString proceso = NombreEjecutable() + u' ';
    // Only the three form attempts are audited, each with the user typed. The line's own failure
    // writes no row.
    EXPECT_EQ(auditoria, (QStringList{"||0|A|ADMIN|Intento de inicio de sesion fallido|" + proceso,
                                      "||0|A|ADMIN|Intento de inicio de sesion fallido|" + proceso,
                                      "||0|A|OTRO|Intento de inicio de sesion fallido|" + proceso}));
    EXPECT_EQ(gCartel().ventana(), nullptr);
}

TEST_F(VerificaConexionTest, UnIntentoAceptadoSigueConElUsuario) {
    // "admin"/"admin" is accepted for ADMIN because the user check ignores letter case in the
    // password (see TablaDeCasos). The logged user keeps the case as typed.
    respuestas_ = {acepta("ADMIN", "MALA"), acepta("admin", "admin")};
    iniciar(QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=;"));
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("admin"));
    // The one refused form leaves one audit row.
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM V_MV_CPTEACCIONES")), QStringList{"1"});
    EXPECT_EQ(gDB().gDBName, QStringLiteral("DEMO.db"));
}

// A cancelled login form ends the program with code 0, not 1, and writes no audit row.
TEST_F(VerificaConexionTest, DejarElFormularioTerminaElPrograma) {
    respuestas_ = {cancela()};
    EXPECT_THROW(iniciar(QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=NADIE;")), ui::ProgramEnded);
    EXPECT_EQ(ui_.endedWith(), 0);
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM V_MV_CPTEACCIONES")).isEmpty());

    // Without a parameter string the opener asks for the connection first: leaving its form is a
    // user's end too, not a failure.
    testsupport::reiniciarPrograma();
    mostrados_.clear();
    respuestas_ = {cancela()};
    EXPECT_THROW(iniciar(QStringLiteral(" ")), ui::ProgramEnded);
    EXPECT_EQ(mostrados_.size(), 1u);
    EXPECT_EQ(ui_.endedWith(), 0);
}

// A blank line opens the form with an empty database box. The answer supplies base and server, and
// the box number defaults to "1".
TEST_F(VerificaConexionTest, SinLineaPideLaConexionEnElFormulario) {
    respuestas_ = {acepta("ADMIN", "ADMIN", "DEMO.db", "sqlite")};
    iniciar(QStringLiteral(" "));
    ASSERT_EQ(mostrados_.size(), 1u);
    EXPECT_EQ(mostrados_[0].TxtDbName, QString());
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gDB().gDBName, QStringLiteral("DEMO.db"));
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("ADMIN"));
    EXPECT_EQ(gCaja, QStringLiteral("1"));
}

// The SQL password, in any letter case, asks for the user's stored password.
TEST_F(VerificaConexionTest, LaClaveSqlPideLaClaveGuardada) {
    for (const char* clave : {"DEMO.db", "demo.DB"}) {
        SCOPED_TRACE(clave);
        // Each case starts from a fresh program, so the line is read again.
        testsupport::reiniciarPrograma();
        mostrados_.clear();
        iniciar(QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=") +
                QString::fromLatin1(clave) + u';');
        EXPECT_TRUE(mostrados_.empty());
        EXPECT_EQ(gPassword, QStringLiteral("ADMIN"));
    }
    // The database name as user has no row: the SQL password is its own.
    testsupport::reiniciarPrograma();
    iniciar(QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=demo.db;@Password=Demo.Db;"));
    EXPECT_TRUE(mostrados_.empty());
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("demo.db"));
}

// "* *" is the program's own state for "take the stored password", set only after the given password
// matched the SQL password; the same text from outside is an ordinary, wrong password.
TEST_F(VerificaConexionTest, LaMarcaDeClaveGuardadaDesdeAfueraEsUnaClaveComun) {
    respuestas_ = {cancela()};
    EXPECT_THROW(iniciar(QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=* *;")),
                 ui::ProgramEnded);
    EXPECT_EQ(mostrados_.size(), 1u);
    // The marker text is not swapped for the stored password.
    EXPECT_NE(gPassword, QStringLiteral("ADMIN"));
}

// The drivers end a statement's text at a NUL character: a user name holding one, from the parameter
// string or typed in the form, is refused with the data layer's reason and the login goes on.
TEST_F(VerificaConexionTest, UnUsuarioConCaracterNuloSeRechazaYElIngresoSigue) {
    // The NUL sits inside the user name, so "ADMIN" is split around it.
    const QString nulo = QStringLiteral("AD") + QChar(u'\0') + QStringLiteral("MIN");
    Respuesta conNulo = acepta("", "ADMIN");
    conNulo.usuario = nulo;
    respuestas_ = {conNulo, acepta("ADMIN", "ADMIN")};
    iniciar(QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=") + nulo +
            QStringLiteral(";@Password=ADMIN;"));
    EXPECT_FALSE(ui_.endedWith().has_value());
    EXPECT_EQ(mostrados_.size(), 2u);
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("ADMIN"));
    EXPECT_TRUE(gDB().gOpenFlag);
    const QStringList vistos = textos();
    // The line's user produces the NUL reason and then the line's failure message. The first
    // form's user produces the NUL reason and then "Usuario o Clave incorrecta". The second form
    // succeeds, so nothing more is shown.
    ASSERT_EQ(vistos.size(), 4) << vistos.join(u'\n').toStdString();
    EXPECT_TRUE(vistos[0].contains(QStringLiteral("carácter nulo"))) << vistos[0].toStdString();
    EXPECT_EQ(vistos[1],
              QStringLiteral("El usuario o clave en la base de datos es incorrecto!\nIntentelo nuevamente"));
    EXPECT_TRUE(vistos[2].contains(QStringLiteral("carácter nulo"))) << vistos[2].toStdString();
    EXPECT_EQ(vistos[3], QStringLiteral("Usuario o Clave incorrecta"));
    // The rejected name from the line is not prefilled into the user box.
    EXPECT_EQ(mostrados_[0].TxtUserId, QString());
    EXPECT_EQ(gCartel().ventana(), nullptr);
}

// The database name as user is accepted with the database name as password. With any other
// password it asks through the form.
TEST_F(VerificaConexionTest, ElNombreDeLaBaseComoUsuarioSoloConLaClaveSql) {
    iniciar(QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=demo.db;@Password=DEMO.db;"));
    EXPECT_TRUE(mostrados_.empty());
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("demo.db"));

    testsupport::reiniciarPrograma();
    respuestas_ = {cancela()};
    EXPECT_THROW(
        iniciar(QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=DEMO.db;@Password=cualquiera;")),
        ui::ProgramEnded);
    EXPECT_EQ(mostrados_.size(), 1u);
}

TEST_F(VerificaConexionTest, SinBaseDeDatosTerminaElPrograma) {
    ui_.queueMessageAnswer(7); // the opener's "try again?" answered No
    EXPECT_THROW(iniciar(QStringLiteral("@Server=sqlite;@DbName=NOESTA.db;@Usuario=ADMIN;@Password=ADMIN;")),
                 ui::ProgramEnded);
    EXPECT_EQ(ui_.endedWith(), 1);
    // A missing database is not created by the failed attempt.
    EXPECT_FALSE(QFile::exists(QDir(db_.folder()).filePath(QStringLiteral("NOESTA.db"))));
    EXPECT_EQ(gCartel().ventana(), nullptr);
}

// A link that drops for one operation anywhere after the opening (the schema reads of the user check
// included) is reconnected without showing the raw failure, as everywhere else; only the owner of a
// transaction (the access record's) asks, as it does after every loss. The start goes on to the
// logged-in user.
TEST_F(VerificaConexionTest, UnCorteDeUnaOperacionSeReconectaSinMostrarElError) {
    // ProgramEnded is swallowed so that both the counting run and each loss run complete and leave
    // state to check.
    const auto correr = [&] {
        try {
            iniciar(kDemo);
        } catch (const ui::ProgramEnded&) {}
    };
    // Counts the database operations in one full start, so loss points can be placed among them.
    const int total = testsupport::operacionesDe(correr);
    ASSERT_GT(total, 2);
    // Operation 0 opens the connection: a failure there is a connection that could not be opened.
    for (int k : testsupport::puntosDePerdida(total, 1)) {
        if (k == 0) continue;
        testsupport::reiniciarPrograma();
        // Reruns the start with a dropped link at operation k, answering core::kNo to any
        // question. Each message it showed is then checked.
        for (const ui::MessageShown& m : testsupport::conPerdidaEn(k, core::kNo, correr)) {
            // Neither the driver's raw text nor its error number may reach the person.
            EXPECT_FALSE(m.text.contains(QStringLiteral("Communication link failure")) ||
                         m.text.contains(QStringLiteral("-2147467259")))
                << "operation " << k << ": " << m.title.toStdString() << " | " << m.text.toStdString();
        }
        // After every loss point the connection is open and the line's user is logged in.
        EXPECT_TRUE(gDB().gOpenFlag) << "operation " << k;
        EXPECT_EQ(gUsuarioLogeado, QStringLiteral("ADMIN")) << "operation " << k;
    }
}

// A valid file of another program: one message at the connection, then the login form to choose
// the company's database, and the start goes on there.
TEST_F(VerificaConexionTest, UnaBaseQueNoEsDelSistemaSeRechazaUnaSolaVez) {
    // A valid SQLite file holding a single CLIENTES table.
    const QString esquema = QDir(db_.folder()).filePath(QStringLiteral("otra.sql"));
    testsupport::escribir(esquema, "CREATE TABLE CLIENTES (CODIGO VARCHAR(10));\n");
    ASSERT_EQ(ado::createFileDatabase(QDir(db_.folder()).filePath(QStringLiteral("OTRA.db")), {esquema}),
              QString());
    // Answers the single message the foreign database raises. The form then chooses DEMO.db.
    ui_.queueMessageAnswer(core::kYes);
    respuestas_ = {acepta("ADMIN", "ADMIN", "DEMO.db", "sqlite")};
    iniciar(QStringLiteral("@Server=sqlite;@DbName=OTRA.db;@Usuario=ADMIN;@Password=ADMIN;"));
    ASSERT_EQ(ui_.messages().size(), 1) << textos().join(u'\n').toStdString();
    EXPECT_TRUE(ui_.messages()[0].text.contains(QStringLiteral("no es una base de datos del sistema")));
    EXPECT_EQ(mostrados_.size(), 1u);
    EXPECT_EQ(gDB().gDBName, QStringLiteral("DEMO.db"));
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("ADMIN"));
}

TEST_F(VerificaConexionTest, OtraBaseElegidaEnElFormularioReconecta) {
    // A copy of the test database under another name, so the form's choice is a system database.
    ASSERT_TRUE(QFile::copy(db_.path(), QDir(db_.folder()).filePath(QStringLiteral("OTRA.db"))));
    respuestas_ = {acepta("ADMIN", "ADMIN", "OTRA.db", "sqlite")};
    iniciar(QStringLiteral("@Server=sqlite;@DbName=DEMO.db;@Usuario=ADMIN;@Password=MALA;"));
    EXPECT_EQ(mostrados_.size(), 1u);
    // The database name, the SQL login and the reporting string all follow the database chosen in
    // the form.
    EXPECT_EQ(gDB().gDBName, QStringLiteral("OTRA.db"));
    EXPECT_EQ(gDB().gUsuario, QStringLiteral("OTRA.db"));
    EXPECT_EQ(gConexionReportes, QStringLiteral("DSN=OTRA.db; UID=OTRA.db; PWD=OTRA.db"));
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("ADMIN"));
}

// The second run keeps the first run's connection, box and user, and ignores every value in the
// new line. It still writes the lookup file again once it is missing.
TEST_F(VerificaConexionTest, LaSegundaCorridaNoVuelveALeerLaLinea) {
    iniciar(kDemo);
    QFile::remove(qinw::consulta().ArchivoConsultas);
    iniciar(QStringLiteral("@Server=sqlite;@DbName=OTRA.db;@Usuario=X;@Caja=9;"));
    EXPECT_EQ(gDB().gDBName, QStringLiteral("DEMO.db"));
    EXPECT_EQ(gCaja, QStringLiteral("1"));
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("ADMIN"));
    EXPECT_TRUE(QFile::exists(qinw::consulta().ArchivoConsultas)) << "the lookup file is written again";
}

TEST_F(VerificaConexionTest, UnArchivoDeConsultasExistenteNoSeReescribe) {
    // An existing file under this name, even an empty one, is used as it is.
    testsupport::escribir(QDir(db_.folder()).filePath(QStringLiteral("CONSULTAS.QZX")), QByteArray());
    iniciar(kDemo);
    EXPECT_EQ(QFileInfo(qinw::consulta().ArchivoConsultas).size(), 0);
}

// A link at the lookup file's name that leads nowhere, or to itself, is neither written through nor taken
// for a missing file: it is said as what it is, left as it is, and the start goes on. The wizard and the
// way back to the settings form run the sequence again: the same link is not said again.
TEST_F(VerificaConexionTest, UnEnlaceRotoEnElArchivoDeConsultasSeDiceUnaVezYElInicioSigue) {
    const QString ruta = QDir(db_.folder()).filePath(QStringLiteral("consultas.qzx"));
    // One link whose target does not exist, and one link that points at itself.
    const struct {
        const char* caso;
        QString destino;
        QString dice;
    } casos[] = {
        {"roto", QDir(db_.folder()).filePath(QStringLiteral("no/existe.qzx")),
         QStringLiteral("es un enlace simbólico que no lleva a ningún archivo: se deja como está.")},
        {"en bucle", ruta,
         QStringLiteral("es un enlace simbólico que vuelve sobre sí mismo (un ciclo de enlaces) y no lleva a "
                        "ningún archivo: se deja como está.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // QFile::link does not replace an existing entry, so the previous case's link is removed
        // first.
        QFile::remove(ruta);
        const qsizetype antes = textos().size();
        ASSERT_TRUE(QFile::link(c.destino, ruta));
        // Two starts per case: the link is reported in the first and not again in the second.
        EXPECT_NO_THROW(iniciar(kDemo));
        EXPECT_NO_THROW(iniciar(kDemo));
        const QStringList dichos = textos().mid(antes);
        // Exactly one message across both runs.
        ASSERT_EQ(dichos.size(), 1) << dichos.join(u'|').toStdString();
        EXPECT_EQ(dichos[0], QStringLiteral("El archivo de consultas ") + ruta + u' ' + c.dice);
        // The link still points where it did, so nothing was written through it or over it.
        EXPECT_EQ(QFile::symLinkTarget(ruta), QFileInfo(c.destino).absoluteFilePath()) << "left as it was";
    }
    // Gone, it is missing: written anew, as the start writes it.
    QFile::remove(ruta);
    EXPECT_NO_THROW(iniciar(kDemo));
    // With the link removed the path is simply missing, so the start writes the full eleven-record
    // file.
    EXPECT_EQ(QFileInfo(ruta).size(), 11 * kLargoRegistroConsulta);
}

// A "#"-prefixed server builds the Oracle provider string into cadena and is stored without the
// "#". The 7 queued answer ends the program after the failed open.
TEST_F(VerificaConexionTest, ServidorOracleArmaSuCadena) {
    QString cadena;
    ui_.queueMessageAnswer(7);
    EXPECT_THROW(VerificaConexion(
                     false, QStringLiteral("@Server=#ORA1;@DbName=ORADB;@Usuario=U;@Password=P;"), cadena, 3),
                 ui::ProgramEnded);
    EXPECT_EQ(cadena, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORADB;User Id=U;Password=P;"));
    EXPECT_EQ(gDB().gServidor, QStringLiteral("ORA1"));

    testsupport::reiniciarPrograma();
    // A connection string passed in is left as given; it is not rebuilt from the line.
    QString dada = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=OTRA;");
    ui_.queueMessageAnswer(7);
    EXPECT_THROW(VerificaConexion(false, QStringLiteral("@Server=#ORA1;@DbName=ORADB;@Usuario=U;"), dada, 3),
                 ui::ProgramEnded);
    EXPECT_EQ(dada, QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=OTRA;"));
}

TEST_F(VerificaConexionTest, ConUltimoValorLaLineaSaleDelIni) {
    const qinw::QinWUtil& u = qinw::util();
    const qinw::QinWEstacion& e = qinw::estacion();
    // The section is the upper-cased station name and user joined by "|", followed by
    // "BaseDeDatos".
    const QString seccion =
        (e.NombrePC() + u'|' + e.UsuarioWindows()).toUpper() + QStringLiteral("BaseDeDatos");
    const QString ini = QStringLiteral("KV000mn.INI");
    qinw::iniFile().GrabarClaveIni(ini, seccion, QStringLiteral("Servidor"), QStringLiteral("sqlite"));
    qinw::iniFile().GrabarClaveIni(ini, seccion, QStringLiteral("DbName"), QStringLiteral("DEMO.db"));
    // The user is stored encrypted as "AD|MIN" and comes back as logged user "ADMIN", so the "|"
    // does not reach the login.
    qinw::iniFile().GrabarClaveIni(ini, seccion, QStringLiteral("Usuario"),
                                   u.Encriptar(QStringLiteral("AD|MIN")));
    qinw::iniFile().GrabarClaveIni(ini, seccion, QStringLiteral("UserPassWord"),
                                   u.Encriptar(QStringLiteral("ADMIN")));
    QString cadena;
    // Passing true makes the blank line fall back to the INI values, and no form is shown.
    VerificaConexion(true, QStringLiteral(" "), cadena, 3);
    EXPECT_TRUE(mostrados_.empty());
    EXPECT_EQ(gDB().gDBName, QStringLiteral("DEMO.db"));
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("ADMIN"));
    EXPECT_EQ(gPassword, QStringLiteral("ADMIN"));
}

// ---- elapsed time ---------------------------------------------------------------

TEST(SegundosTranscurridos, CruzaLaMedianocheYDesprecianLoMinimo) {
    struct Caso {
        double inicio;
        double ahora;
        double segundos;
    };
    // Examples: 86390 to 10 crosses midnight, giving 86400 − 86390 + 10 = 20. A gain of 0.005 s is
    // treated as none, giving 0. A clock 0.005 s earlier reads as a midnight crossing, giving
    // 86399.995.
    const Caso casos[] = {
        {100.0, 130.5, 30.5}, {86390.0, 10.0, 20.0},       {500.0, 500.005, 0.0},
        {500.0, 500.0, 0.0},  {500.005, 500.0, 86399.995},
    };
    for (const Caso& caso : casos)
        EXPECT_NEAR(SegundosTranscurridos(caso.inicio, caso.ahora), caso.segundos, 1e-6) << caso.inicio;
    // Timer gives seconds since midnight, within [0, 86400).
    const double ahora = Timer();
    EXPECT_GE(ahora, 0.0);
    EXPECT_LT(ahora, 86400.0);
}

// ---- the user check -------------------------------------------------------------

class UsuarioValidoTest : public BaseConDatos {
protected:
    void SetUp() override {
        BaseConDatos::SetUp();
        const qinw::QinWUtil& u = qinw::util();
        // ANA is a plain user of system KOVO. PEPE is an administrator of system OTRO. NULO has a
        // NULL Administrador. All passwords are stored encrypted.
        ejecutar(QStringLiteral(
                     "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Password, Administrador) VALUES "
                     "('ANA', 'KOVO', '%1', 0), ('PEPE', 'OTRO', '%1', 1), ('NULO', 'kv000mn', '%2', NULL)")
                     .arg(u.Encriptar(QStringLiteral("Secreta")), u.Encriptar(QStringLiteral("x"))));
        conectar();
    }
};

TEST_F(UsuarioValidoTest, TablaDeCasos) {
    struct Caso {
        const char* usuario;
        const char* clave;
        bool valido;
        const char* logeado; // gUsuarioLogeado afterwards ("antes": unchanged)
        bool admin;          // gEsAdmin afterwards (it starts true)
    };
    // The cases show several rules. The password compares without regard to case. The user is
    // trimmed for the lookup but logged as typed. ANA with a wrong password is still logged as
    // ANA. PEPE's row is refused and leaves both globals unchanged. A NULL Administrador counts as
    // not an administrator. The database name works as a user only with the database name as
    // password.
    const Caso casos[] = {
        {"ANA", "secreta", true, "ANA", false},
        {"ANA", "otra", false, "ANA", false},
        {"  ANA ", "Secreta", true, "  ANA ", false},
        {"ADMIN", "ADMIN", true, "ADMIN", true},
        {"PEPE", "Secreta", false, "antes", true},
        {"NULO", "x", true, "NULO", false},
        {"O'BRIEN", "x", false, "antes", true},
        {"demo.DB", "DEMO.db", true, "demo.DB", true},
        {"DEMO.db", "", false, "DEMO.db", true},
        // A group row is not a user, whatever its password.
        {"ADMINISTRADORES", "", false, "antes", true},
    };
    for (const Caso& caso : casos) {
        gUsuarioLogeado = QStringLiteral("antes");
        gDB().gEsAdmin = true;
        EXPECT_EQ(UsuarioValido(QString::fromUtf8(caso.usuario), QString::fromUtf8(caso.clave)), caso.valido)
            << caso.usuario;
        EXPECT_EQ(gUsuarioLogeado, QString::fromUtf8(caso.logeado)) << caso.usuario;
        EXPECT_EQ(gDB().gEsAdmin, caso.admin) << caso.usuario;
    }
    // Not even the apostrophe in O'BRIEN raises a message.
    EXPECT_TRUE(ui_.messages().isEmpty()) << textos().join(u'\n').toStdString();
}

TEST_F(UsuarioValidoTest, LaClaveSqlDelPuestoReemplazaAlNombreDeLaBase) {
    // The station's LoginSQL entry for this database replaces the database name as the SQL
    // password.
    qinw::iniFile().GrabarClaveIni(QStringLiteral("KV000mn.INI"), QStringLiteral("LoginSQL"),
                                   QStringLiteral("Password_DEMO.db"),
                                   qinw::util().Encriptar(QStringLiteral("s3creta")));
    EXPECT_TRUE(UsuarioValido(QStringLiteral("DEMO.db"), QStringLiteral("s3creta")));
    // Once the station's SQL password is set, the database name no longer works as the password.
    EXPECT_FALSE(UsuarioValido(QStringLiteral("DEMO.db"), QStringLiteral("DEMO.db")));
}

// ---- the statistics connection ----------------------------------------------------

class EstadisticasTest : public BaseConDatos {
protected:
    void SetUp() override {
        BaseConDatos::SetUp();
        conectar();
    }
    QString rutaEstadisticas() const {
        // The statistics database is looked for next to the test database, under this fixed name.
        return QDir(db_.folder()).filePath(QStringLiteral("QZ_ESTADISTICAS"));
    }
    QStringList timeOut() {
        ado::Connection c;
        // A separate connection opened straight onto the statistics file, so reads and writes
        // bypass gDBEstadisticas().
        c.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =") + rutaEstadisticas() + u';');
        QStringList r;
        ado::RecordsetPtr rs =
            c.execute(QStringLiteral("SELECT GRUPO, VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT'"));
        for (; !rs->eof(); rs->moveNext()) r << rs->fields(0).toString() + u'|' + rs->fields(1).toString();
        return r;
    }
    void guardar(const QString& valor) {
        ado::Connection c;
        c.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =") + rutaEstadisticas() + u';');
        c.execute(
            QStringLiteral(
                "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('BaseDeDatos', 'TimeOut', '") +
            valor + QStringLiteral("')"));
    }
};

// Without the file, the timeout is 45 s, nothing is opened or created, and nothing is said.
TEST_F(EstadisticasTest, SinBaseDeEstadisticasSeUsan45Segundos) {
    gTimeOut = 10;
    VerificaConexionQZ();
    EXPECT_EQ(gTimeOut, 45);
    EXPECT_FALSE(gDBEstadisticas().gOpenFlag);
    EXPECT_FALSE(QFile::exists(rutaEstadisticas()));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// With the file present but no TimeOut row, a row holding 0 is written and 45 s is used.
TEST_F(EstadisticasTest, SinValorSeGuardaCeroYSeUsan45) {
    ASSERT_TRUE(QFile::copy(db_.path(), rutaEstadisticas()));
    VerificaConexionQZ();
    EXPECT_TRUE(gDBEstadisticas().gOpenFlag);
    EXPECT_EQ(gDBEstadisticas().gDBName, QStringLiteral("QZ_ESTADISTICAS"));
    EXPECT_EQ(gDBEstadisticas().gServidor, QStringLiteral("sqlite"));
    EXPECT_EQ(gTimeOut, 45);
    EXPECT_EQ(timeOut(), QStringList{"BaseDeDatos|0"});
}

TEST_F(EstadisticasTest, ValorGuardado) {
    ASSERT_TRUE(QFile::copy(db_.path(), rutaEstadisticas()));
    struct Caso {
        const char* guardado;
        int segundos;
    };
    // "12.5" gives 12 and "40000" gives 45. Each stored value is read without adding a row.
    for (const Caso& caso : {Caso{"30", 30}, Caso{"12.5", 12}, Caso{"40000", 45}}) {
        ado::Connection c;
        c.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =") + rutaEstadisticas() + u';');
        // Clears the previous case's row, so exactly the one row from guardar is present.
        c.execute(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'"));
        guardar(QString::fromLatin1(caso.guardado));
        VerificaConexionQZ();
        EXPECT_EQ(gTimeOut, caso.segundos) << caso.guardado;
        EXPECT_EQ(timeOut().size(), 1) << "nothing more is written";
    }
}

// ---- the access record -------------------------------------------------------------

class ControlAccesoTest : public BaseConDatos {
protected:
    void SetUp() override {
        BaseConDatos::SetUp();
        conectar();
        setNombreEjecutable(QStringLiteral("KVVENTAS"));
        // The menu entry runs KVVENTAS.exe under the title "Ventas Mostrador". Task X601 is
        // granted to ANA only.
        ejecutar(
            QStringLiteral("INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, PROCESO, HABILITADO) VALUES "
                           "('KOVO', 'D60', 'X601', 'Ventas Mostrador', 'SHELL:KVVENTAS.exe', 1)"));
        ejecutar(QStringLiteral(
            "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('ANA', 'KV000MN', 'X601')"));
    }
    QStringList accesos() {
        return filas(
            QStringLiteral("SELECT Maquina, Usuario, Formulario, Tarea, NombreUsuario FROM Control_Acceso"));
    }
    QString maquina() const { return qinw::estacion().NombrePC().trimmed().toUpper(); }
};

// The lowercase logged name finds ANA's task. The row stores the user upper-cased, the menu title
// upper-cased, and the name as logged. The entry time is written as "dd/MM/yy HH:mm".
TEST_F(ControlAccesoTest, LaTareaSaleDelMenuDelUsuario) {
    gUsuarioLogeado = QStringLiteral("ana");
    RegistraIngresoTarea(QString());
    EXPECT_EQ(accesos(), QStringList{maquina() + QStringLiteral("|ANA|KVVENTAS|VENTAS MOSTRADOR|ana")});
    const QString ingreso = filas(QStringLiteral("SELECT Ingreso FROM Control_Acceso")).value(0);
    EXPECT_TRUE(QDateTime::fromString(ingreso, QStringLiteral("dd/MM/yy HH:mm")).isValid())
        << ingreso.toStdString();
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// The program's name is matched as written: "_" in it is no wildcard for another program's task.
TEST_F(ControlAccesoTest, ElNombreDelProgramaNoEsUnPatron) {
    setNombreEjecutable(QStringLiteral("KV_ENTAS"));
    gUsuarioLogeado = QStringLiteral("ana");
    // With an ordinary SQL login and no matching task, the task column is empty.
    gDB().gUsuario = QStringLiteral("otro");
    RegistraIngresoTarea(QString());
    EXPECT_EQ(accesos(), QStringList{maquina() + QStringLiteral("|ANA|KV_ENTAS||ana")});
}

TEST_F(ControlAccesoTest, SinPermisoLaTareaDependeDelLoginSql) {
    struct Caso {
        const char* login;
        const char* tarea;
    };
    // A user without the task gets the program's name as task when the SQL login is the database
    // name or "sa", and nothing otherwise.
    for (const Caso& caso : {Caso{"DEMO.db", "KVVENTAS"}, Caso{"sa", "KVVENTAS"}, Caso{"otro", ""}}) {
        ejecutar(QStringLiteral("DELETE FROM Control_Acceso"));
        gDB().gUsuario = QString::fromLatin1(caso.login);
        gUsuarioLogeado = QStringLiteral("PEPE");
        RegistraIngresoTarea(QString());
        EXPECT_EQ(accesos(), QStringList{maquina() + QStringLiteral("|PEPE|KVVENTAS|") +
                                         QString::fromLatin1(caso.tarea) + QStringLiteral("|PEPE")})
            << caso.login;
    }
}

TEST_F(ControlAccesoTest, SinUsuarioSeUsaElLoginSqlYDosLlamadasSonDosFilas) {
    // The argument is stored, upper-cased, as the form. With no logged user the SQL login takes
    // its place and becomes the logged user.
    RegistraIngresoTarea(QStringLiteral("kvcaja"));
    EXPECT_EQ(gUsuarioLogeado, QStringLiteral("DEMO.db"));
    RegistraIngresoTarea(QStringLiteral("kvcaja"));
    const QString fila = maquina() + QStringLiteral("|DEMO.DB|KVCAJA|KVVENTAS|DEMO.db");
    // No row is merged: each call adds its own.
    EXPECT_EQ(accesos(), (QStringList{fila, fila}));
}

TEST_F(ControlAccesoTest, UnApostrofoEnElUsuarioNoRompeNada) {
    gUsuarioLogeado = QStringLiteral("O'HARA");
    RegistraIngresoTarea(QString());
    // Stored without the apostrophe, as the suite's programs write their access rows.
    EXPECT_EQ(accesos(), QStringList{maquina() + QStringLiteral("|OHARA|KVVENTAS|KVVENTAS|OHARA")});
    EXPECT_TRUE(ui_.messages().isEmpty()) << textos().join(u'\n').toStdString();
}

TEST_F(ControlAccesoTest, ElMenuPrincipalNoEscribeFilaYEsteProgramaSi) {
    gUsuarioLogeado = QStringLiteral("ANA");
    setNombreEjecutable(QStringLiteral("KV000MN"));
    // The main menu's own name writes no access row.
    RegistraIngresoTarea(QString());
    EXPECT_TRUE(accesos().isEmpty());

    // With no executable name the row is written for KVCONFIG.
    setNombreEjecutable({});
    RegistraIngresoTarea(QString());
    ASSERT_EQ(accesos().size(), 1);
    EXPECT_TRUE(accesos()[0].contains(QStringLiteral("|ANA|KVCONFIG|"))) << accesos()[0].toStdString();
}

} // namespace
