// Opening the connection: the connection strings, the login prompt, the
// administrator check and the connection-error question.

#include "data/Globals.h"
#include "platform/qinw/QinWIni.h"
#include "platform/qinw/QinWUtil.h"
#include "support/BasesInterrumpidas.h"
#include "support/ProgramDb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <functional>
#include <map>
#include <vector>

namespace {

// Fixture for tests that run `OpenServerADODB` on the shared `kv::gDB()` object against the
// program database of `testsupport::ProgramDb`, built with `Apertura::SoloLaBase`; `db_` gives
// that file's path, folder and connection string, and `ui_` queues answers and records the
// messages and dialogs shown.
class OpeningTest : public testsupport::ProgramDb {
protected:
    OpeningTest() : ProgramDb(Apertura::SoloLaBase) {}
    // Points the shared `kv::gDB()` object at the fixture's file, with server "sqlite" and the
    // DEMO login, and returns that same object. Tests then change single fields before opening,
    // and later tests call `kv::resetSharedObjects` between rounds so one round's fields do not
    // leak into the next.
    kv::DB_Dll& prepared() {
        kv::DB_Dll& db = kv::gDB();
        db.gServidor = "sqlite";
        db.gDBName = db_.path();
        db.gUsuario = "DEMO";
        db.gUserPassWord = "DEMO";
        return db;
    }

    // The login form's part: answers the prompt and records what it was shown.
    void answerPrompt(bool aceptar, const QString& db, const QString& server, int platform = 0) {
        kv::setLoginPromptHook([=, this](kv::LoginPrompt& p) {
            shown = p;
            p.TxtDbName = db;
            p.TxtServidor = server;
            p.TxtUserId = "ignorado";
            p.TxtUserPassword = "ignorado";
            p.CboPlataformaDB = platform;
            p.Aceptar = aceptar;
            ++prompts;
        });
    }

    // The prompt exactly as the opening code filled it, before the hook's answers; only meaningful
    // once `prompts` is above zero.
    kv::LoginPrompt shown;
    // Number of times the prompt was shown; tests that open in a loop reset it each round.
    int prompts = 0;
};

// With the first argument false and an empty third argument, the string is built from `gServidor`,
// `gDBName`, `gUsuario` and `gUserPassWord`. The "sqlite" server lets this SQLOLEDB-style string
// open the fixture's file, so `gOpenFlag` and the connection state can be checked.
TEST_F(OpeningTest, BuildsTheSqlServerString) {
    kv::DB_Dll& db = prepared();
    db.OpenServerADODB(false, 3, {}, false, false);
    EXPECT_TRUE(db.gOpenFlag);
    // Exact text, including the blank in "Database =" and the 5-second timeout; any change in the
    // order of items or their spelling breaks this.
    EXPECT_EQ(db.gConnString, "PROVIDER=SQLOLEDB;Server=sqlite;Database =" + db_.path() +
                                  ";UId=DEMO;Pwd=DEMO;Connect Timeout=5;");
    EXPECT_EQ(db.gProveedor, "SQLOLEDB");
    EXPECT_EQ(db.gCnn->state(), ado::adStateOpen);

    // A separate object with no user or password: `gExtended` is appended as written after the
    // timeout item, so it must carry its own trailing semicolon.
    kv::DB_Dll other;
    other.gServidor = "sqlite";
    other.gDBName = db_.path();
    other.gExtended = "Application Name=KV000MN;";
    other.OpenServerADODB(false, 3, {}, false, false);
    EXPECT_TRUE(other.gConnString.endsWith(";Connect Timeout=5;Application Name=KV000MN;"));
    EXPECT_TRUE(other.gOpenFlag);
}

TEST_F(OpeningTest, AValueCannotAddItemsToTheString) {
    kv::DB_Dll& db = prepared();
    // A password holding a semicolon, an item name and quotes. Traced: a;Server=otro;"b" is
    // wrapped in double quotes with each inner quote doubled, giving "a;Server=otro;""b""", so
    // ";Server=otro" stays inside the Pwd item.
    db.gUserPassWord = "a;Server=otro;\"b\"";
    db.OpenServerADODB(false, 3, {}, false, false);
    EXPECT_TRUE(db.gConnString.contains(";Pwd=\"a;Server=otro;\"\"b\"\"\";"));
    EXPECT_TRUE(db.gOpenFlag);
}

// With the fourth argument true, the expected string is the Oracle form: `gDBName` as Data Source,
// no server and no `gExtended`. It does not open here, and with the fifth argument false no
// message is shown.
TEST_F(OpeningTest, BuildsTheOracleString) {
    kv::DB_Dll& db = kv::gDB();
    db.gServidor = "srv#1";
    db.gDBName = "XE";
    db.gUsuario = "u";
    db.gUserPassWord = "p";
    db.gExtended = "X=1;";
    db.OpenServerADODB(false, 3, {}, true, false);
    EXPECT_EQ(db.gConnString, "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;");
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A non-empty third argument is taken as the whole connection string; the object's fields are not
// used to build it.
TEST_F(OpeningTest, AGivenStringIsUsedUnchanged) {
    kv::DB_Dll& db = kv::gDB();
    const QString given = "PROVIDER=SQLOLEDB;Server=sqlite;Database =" + db_.path() + ";";
    db.OpenServerADODB(false, 3, given, false, false);
    EXPECT_EQ(db.gConnString, given);
    EXPECT_TRUE(db.gOpenFlag);
}

// With the first argument true, the prompt comes first even though a string is given. The form is
// prefilled from the object's old database and server, the logged-in user and password, and
// platform 0, and its answers replace the given string.
TEST_F(OpeningTest, ThePromptReplacesTheGivenStringAndSetsTheLogin) {
    kv::gUsuarioLogeado = "ADMIN";
    kv::gPassword = "clave";
    kv::DB_Dll& db = kv::gDB();
    db.gDBName = "VIEJA";
    db.gServidor = "viejo";
    answerPrompt(true, db_.path(), "sqlite");
    db.OpenServerADODB(true, 3, "PROVIDER=SQLOLEDB;Server=otro;Database =x;", false, false);
    ASSERT_EQ(prompts, 1);
    EXPECT_EQ(shown.TxtDbName, "VIEJA");
    EXPECT_EQ(shown.TxtServidor, "viejo");
    EXPECT_EQ(shown.TxtUserId, "ADMIN");
    EXPECT_EQ(shown.TxtUserPassword, "clave");
    EXPECT_EQ(shown.CboPlataformaDB, 0);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gDBName, db_.path());
    // The login ends up as the database name, not the user typed in the form. This matches
    // `sqlLoginFor`'s fallback to the name when the workstation keeps no login for it.
    EXPECT_EQ(db.gUsuario, db_.path());
    EXPECT_EQ(db.gUserPassWord, db_.path());
    EXPECT_EQ(db.gProveedor, "SQLOLEDB");
    EXPECT_TRUE(db.gConnString.startsWith("PROVIDER=SQLOLEDB;Server=sqlite;Database ="));
}

// Writes a login and an encrypted password under LoginSQL in KV000mn.INI for the name EMPRESA.
// `sqlLoginFor` and `sqlPasswordFor` read them back, and the password, which holds a quote, comes
// back decrypted exactly as written. A name with no entries, OTRA, gets itself back as both login
// and password.
TEST_F(OpeningTest, TheSqlLoginOfTheWorkstationReplacesTheDatabaseName) {
    const qinw::QinWIni ini;
    ini.GrabarClaveIni("KV000mn.INI", "LoginSQL", "Usuario_EMPRESA", "sa");
    ini.GrabarClaveIni("KV000mn.INI", "LoginSQL", "Password_EMPRESA", qinw::QinWUtil().Encriptar("s3cr'eta"));
    EXPECT_EQ(kv::sqlLoginFor("EMPRESA"), "sa");
    EXPECT_EQ(kv::sqlPasswordFor("EMPRESA"), "s3cr'eta");
    EXPECT_EQ(kv::sqlLoginFor("OTRA"), "OTRA");
    EXPECT_EQ(kv::sqlPasswordFor("OTRA"), "OTRA");
}

// Platform 1 marks the server with a leading '#'. A server typed with or without it ends up as
// "#ORA", with the mark never doubled. User and password are the database name, as no workstation
// login exists for XE.
TEST_F(OpeningTest, ChoosingOracleInThePrompt) {
    kv::DB_Dll& db = kv::gDB();
    for (const QString& server : {QStringLiteral("ORA"), QStringLiteral("#ORA")}) {
        answerPrompt(true, "XE", server, 1);
        db.OpenServerADODB(true, 3, {}, true, false);
        EXPECT_EQ(db.gServidor, "#ORA");
        EXPECT_EQ(db.gProveedor, "OraOLEDB.Oracle.1");
        EXPECT_EQ(db.gConnString, "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=XE;Password=XE;");
        EXPECT_FALSE(db.gOpenFlag);
    }
}

// A refused prompt leaves the connection closed. With the hook cleared to an empty function nobody
// accepts the prompt, so the second call opens nothing either.
TEST_F(OpeningTest, RefusingThePromptOpensNothing) {
    kv::DB_Dll& db = prepared();
    answerPrompt(false, db_.path(), "sqlite");
    db.OpenServerADODB(true);
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn->state(), ado::adStateClosed);
    kv::setLoginPromptHook({});
    db.OpenServerADODB(true);
    EXPECT_FALSE(db.gOpenFlag);
}

// Calling the opening on an already open object must reopen it without showing any message.
TEST_F(OpeningTest, OpeningAnOpenObjectReopensIt) {
    kv::DB_Dll& db = prepared();
    db.OpenServerADODB(false, 3, {}, false);
    db.OpenServerADODB(false, 3, {}, false);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn->state(), ado::adStateOpen);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// Each case gives the logged-in user, the fourth and fifth arguments, and the expected `gEsAdmin`.
// In these cases the flag ends false only when both arguments are true and the user is not an
// administrator. The admin user matches with blanks and lower case, CAJERO is stored with
// Administrador 0, and NADIE has no row.
TEST_F(OpeningTest, TheAdministratorCheck) {
    struct Case {
        QString user;
        bool validaAdmin;
        bool muestraError;
        bool expected;
    };
    const Case cases[] = {
        {"ADMIN", true, true, true},  {" admin ", true, true, true}, {"CAJERO", true, true, false},
        {"NADIE", true, true, false}, {"CAJERO", false, true, true}, {"CAJERO", true, false, true},
    };
    // Opens once with the fixture's own string to add the non-administrator user for system
    // kv000mn. It then drops the shared objects so each case starts from an object that `prepared`
    // fills anew.
    kv::gDB().OpenServerADODB(false, 3, db_.connectionString(), false, false);
    kv::gDB().EjecutaConsultaSQL(
        "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, Administrador) VALUES ('CAJERO', 'kv000mn', 0)");
    kv::resetSharedObjects();
    for (const Case& c : cases) {
        kv::gUsuarioLogeado = c.user;
        kv::DB_Dll& db = prepared();
        // Starts from the opposite of the expected value, so a check that never wrote the flag
        // would fail.
        db.gEsAdmin = !c.expected;
        db.OpenServerADODB(false, 3, {}, c.validaAdmin, c.muestraError);
        EXPECT_TRUE(db.gOpenFlag);
        EXPECT_EQ(db.gEsAdmin, c.expected) << qPrintable(c.user);
        kv::resetSharedObjects();
    }
}

// After TA_USUARIOS is dropped, the admin check, asked for with both arguments true, leaves
// `gEsAdmin` at whatever it held, true or false.
TEST_F(OpeningTest, WithoutAUserTableTheFlagStays) {
    kv::DB_Dll& db = prepared();
    db.OpenServerADODB(false, 3, {}, false, false);
    db.EjecutaConsultaSQL("DROP TABLE TA_USUARIOS");
    for (bool before : {true, false}) {
        db.gEsAdmin = before;
        db.OpenServerADODB(false, 3, {}, true, true);
        EXPECT_EQ(db.gEsAdmin, before);
    }
}

// A file that does not exist, opened with the default arguments, must show exactly one question,
// and the queued No ends the opening. The text is assembled from the first error of `gCnn`, with
// its description passed through `ado::maskSecrets`. It ends with the hints, which name `gDBName`.
TEST_F(OpeningTest, TheConnectionErrorQuestion) {
    kv::DB_Dll& db = prepared();
    db.gDBName = db_.folder() + "/NO_EXISTE.db";
    ui_.queueMessageAnswer(core::kNo);
    db.OpenServerADODB();
    EXPECT_FALSE(db.gOpenFlag);
    ASSERT_EQ(ui_.messages().size(), 1);
    const ui::MessageShown& m = ui_.messages()[0];
    EXPECT_EQ(m.title, " Error de Conexion a Base de Datos");
    EXPECT_EQ(m.flags, ui::kYesNo | ui::kCritical);
    const ado::ErrorItem& e = db.gCnn->errors()[0];
    EXPECT_EQ(m.text, " Estado de Sql: " + e.sqlState + "\rNumero de Error: " + QString::number(e.number) +
                          "\rDescripcion: " + ado::maskSecrets(e.description) +
                          "\rCodigo Nativo: " + QString::number(e.nativeError) +
                          "\r\r\nNombre de Proceso: KVCONFIG\r\r\n\r\n"
                          "1. Verifique el Usuario, contraseña y base de datos\r\n"
                          "2. Verifique la ruta del archivo: una ruta relativa se toma desde la carpeta del "
                          "programa\r\n"
                          "3. Verifique que el archivo de base de datos " +
                          db.gDBName +
                          " exista y que el usuario pueda leerlo y escribirlo\r\n\r\n\r\n"
                          " - Desea Intentarlo Nuevamente??? ");
    // Pins the description's start so the message is the missing-file one and not some other
    // failure.
    EXPECT_TRUE(e.description.startsWith("No existe el archivo de base de datos"))
        << e.description.toStdString();
}

// A database of another program (a valid file without the settings table) is refused at the opening with
// one question, whose Yes goes back to the login form, instead of failing at every setting afterwards.
TEST_F(OpeningTest, ADatabaseThatIsNotTheSuitesIsRefusedOnce) {
    // Builds a valid database holding only a CLIENTES table; `ado::createFileDatabase` returns an
    // empty text on success.
    const QString esquema = db_.folder() + "/otra.sql";
    QFile f(esquema);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CREATE TABLE CLIENTES (CODIGO VARCHAR(10));\n");
    f.close();
    const QString otra = db_.folder() + "/OTRA.db";
    ASSERT_EQ(ado::createFileDatabase(otra, {esquema}), QString());

    // Each answer runs with fresh shared objects and its own scripted operator, installed only for
    // the loop body by `ScopedInteraction`. That way each round counts its messages alone.
    for (const int respuesta : {core::kNo, core::kYes}) {
        kv::resetSharedObjects();
        ui::ScriptedInteraction operador;
        const ui::ScopedInteraction alcance(operador);
        prompts = 0;
        kv::DB_Dll& db = prepared();
        db.gDBName = otra;
        operador.queueMessageAnswer(respuesta);
        answerPrompt(true, db_.path(), "sqlite");
        db.OpenServerADODB();
        ASSERT_EQ(operador.messages().size(), 1) << respuesta;
        const ui::MessageShown& m = operador.messages()[0];
        EXPECT_EQ(m.title, " Error de Conexion a Base de Datos");
        // Checks that the error number and native code appear in the text as these values; the
        // test does not rely on what they stand for.
        EXPECT_TRUE(m.text.contains("Numero de Error: -2147467259\r")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("Codigo Nativo: 208\r")) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains("La base de datos \"" + otra +
                                    "\" no es una base de datos del sistema: no tiene la tabla de "
                                    "configuración TA_CONFIGURACION."))
            << m.text.toStdString();
        // No ends the opening with the connection closed and no prompt. Yes goes back to the login
        // form once, and its answer, the fixture's file, opens.
        if (respuesta == core::kNo) {
            EXPECT_FALSE(db.gOpenFlag);
            EXPECT_EQ(db.gCnn->state(), ado::adStateClosed);
            EXPECT_EQ(prompts, 0);
        } else {
            EXPECT_EQ(prompts, 1);
            EXPECT_TRUE(db.gOpenFlag);
            EXPECT_EQ(db.gDBName, db_.path());
            EXPECT_EQ(db.gCnn->state(), ado::adStateOpen);
        }
    }
}

// Every file the opening refuses is left byte for byte as it was, with nothing left beside it: a database
// of another program in each journal mode (the opening must not switch it to its own) and with the
// journal or the log of a writer that died, a database without tables, a 0-byte file (SQLite would make
// it a database at the first write) and a text file.
TEST_F(OpeningTest, ARefusedFileIsLeftAsItWas) {
    // Builds another program's database in the given journal mode with one row. It then removes
    // the schema script so the folder holds only the database and whatever SQLite keeps beside it.
    const auto otraBase = [&](const QString& carpeta, const QString& modo) {
        EXPECT_TRUE(QDir().mkpath(carpeta));
        const QString esquema = carpeta + "/otra.sql";
        QFile f(esquema);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("PRAGMA journal_mode=" + modo +
                 ";\nCREATE TABLE CLIENTES (CODIGO VARCHAR(10));\nINSERT INTO CLIENTES VALUES ('A');\n")
                    .toUtf8());
        f.close();
        const QString ruta = carpeta + "/OTRA.db";
        EXPECT_EQ(ado::createFileDatabase(ruta, {esquema}), QString());
        QFile::remove(esquema);
        return ruta;
    };
    // Writes raw bytes as OTRA.db; the file is closed when `f` leaves scope, before the folder is
    // read.
    const auto archivo = [](const QString& carpeta, const QByteArray& bytes) {
        const QString ruta = carpeta + "/OTRA.db";
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    };
    // Each case's name is also its folder under `db_.folder()`, so no case sees another's files.
    const std::vector<std::pair<QString, std::function<QString(const QString&)>>> casos = {
        {"delete", [&](const QString& c) { return otraBase(c, "DELETE"); }},
        {"truncate", [&](const QString& c) { return otraBase(c, "TRUNCATE"); }},
        {"persist", [&](const QString& c) { return otraBase(c, "PERSIST"); }},
        {"memory", [&](const QString& c) { return otraBase(c, "MEMORY"); }},
        {"off", [&](const QString& c) { return otraBase(c, "OFF"); }},
        {"wal", [&](const QString& c) { return otraBase(c, "WAL"); }},
        {"sin tablas",
         [&](const QString& c) {
             const QString ruta = c + "/OTRA.db";
             EXPECT_EQ(ado::createFileDatabase(ruta, {}), QString());
             return ruta;
         }},
        // A writer of the other program died in the middle of its work: the journal it left would be
        // rolled back into the file, the log copied into it, by a connection that may write.
        {"diario pendiente",
         [&](const QString& c) {
             // `copiarInterrumpida` copies the source to OTRA.db and leaves the given work
             // interrupted in the way `Interrupcion::Diario` names. The 400 rows of 600 hex
             // characters give that work many pages. The source folder is then removed so only
             // OTRA.db and its leftovers remain.
             const QString fuente = otraBase(c + "/fuente", "DELETE");
             const QString ruta = c + "/OTRA.db";
             EXPECT_TRUE(testsupport::copiarInterrumpida(
                 fuente, ruta, testsupport::Interrupcion::Diario,
                 {"CREATE TABLE PEDIDOS (N INTEGER, TEXTO TEXT)",
                  "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 400) "
                  "INSERT INTO PEDIDOS SELECT i, hex(randomblob(300)) FROM r",
                  "UPDATE CLIENTES SET CODIGO = 'B'"}));
             QDir(c + "/fuente").removeRecursively();
             return ruta;
         }},
        {"registro pendiente",
         [&](const QString& c) {
             const QString fuente = otraBase(c + "/fuente", "DELETE");
             const QString ruta = c + "/OTRA.db";
             EXPECT_TRUE(testsupport::copiarInterrumpida(
                 fuente, ruta, testsupport::Interrupcion::Registro,
                 {"CREATE TABLE PEDIDOS (N INTEGER)", "INSERT INTO PEDIDOS VALUES (1)",
                  "UPDATE CLIENTES SET CODIGO = 'B'"}));
             QDir(c + "/fuente").removeRecursively();
             return ruta;
         }},
        {"0 bytes", [&](const QString& c) { return archivo(c, {}); }},
        {"texto", [&](const QString& c) { return archivo(c, "CODIGO;NOMBRE\r\n1;Uno\r\n"); }},
    };
    // What the folder holds: each file's name and bytes. The index a reader of a log keeps beside it
    // (its "-shm" file) is shared memory, not data.
    const auto contenido = [](const QString& carpeta) {
        // Maps each file name to a SHA-256 of its bytes, counting hidden and system files.
        // Comparing two maps catches changed bytes, a file created beside the database, and a
        // leftover journal or log that was removed.
        std::map<QString, QByteArray> out;
        for (const QFileInfo& i : QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (i.fileName().endsWith("-shm")) continue;
            QFile f(i.filePath());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            out[i.fileName()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }
        return out;
    };
    for (const auto& [caso, crear] : casos) {
        SCOPED_TRACE(caso.toStdString());
        const QString carpeta = db_.folder() + "/" + caso;
        ASSERT_TRUE(QDir().mkpath(carpeta));
        const QString ruta = crear(carpeta);
        // The snapshot is taken before the opening. The shared objects are dropped again before
        // the second snapshot, so anything written when the connection closes is also caught.
        const auto antes = contenido(carpeta);
        kv::resetSharedObjects();
        ui::ScriptedInteraction operador;
        const ui::ScopedInteraction alcance(operador);
        kv::DB_Dll& db = prepared();
        db.gDBName = ruta;
        operador.queueMessageAnswer(core::kNo);
        db.OpenServerADODB();
        EXPECT_EQ(operador.messages().size(), 1);
        EXPECT_FALSE(db.gOpenFlag);
        kv::resetSharedObjects();
        EXPECT_EQ(contenido(carpeta), antes);
    }
}

// The suite's own database left by a writer that died opens as any database would after it: the
// unfinished work rolled back, the logged work kept.
TEST_F(OpeningTest, TheSuitesDatabaseLeftByADeadWriterOpensRecovered) {
    // Work that creates RELLENO and fills it with 400 rows, so after the interruption the table's
    // presence tells whether the work was kept.
    const QStringList trabajo = {
        "CREATE TABLE RELLENO (TEXTO TEXT)",
        "WITH RECURSIVE r(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM r WHERE i < 400) "
        "INSERT INTO RELLENO SELECT hex(randomblob(300)) FROM r"};
    // `queda` is whether RELLENO should exist after opening: 0 for an interrupted journal, whose
    // work is rolled back, and 1 for a log, whose work is kept. It also names the file and the
    // trace.
    for (const auto& [interrupcion, queda] : {std::pair{testsupport::Interrupcion::Diario, 0},
                                              std::pair{testsupport::Interrupcion::Registro, 1}}) {
        SCOPED_TRACE(queda);
        const QString ruta = db_.folder() + "/INTERRUMPIDA" + QString::number(queda) + ".db";
        ASSERT_TRUE(testsupport::copiarInterrumpida(db_.path(), ruta, interrupcion, trabajo));
        kv::resetSharedObjects();
        ui::ScriptedInteraction operador;
        const ui::ScopedInteraction alcance(operador);
        kv::DB_Dll& db = prepared();
        db.gDBName = ruta;
        db.OpenServerADODB();
        EXPECT_TRUE(operador.messages().empty());
        ASSERT_TRUE(db.gOpenFlag);
        EXPECT_EQ(db.gCnn->tables().contains("RELLENO", Qt::CaseInsensitive), queda == 1);
        kv::resetSharedObjects();
    }
}

// The first argument is false, so no prompt comes first. The missing file's question answered Yes
// then shows the prompt once, and its answer opens the fixture's file and replaces `gDBName`.
TEST_F(OpeningTest, YesAsksForTheConnectionAgain) {
    kv::DB_Dll& db = prepared();
    db.gDBName = db_.folder() + "/NO_EXISTE.db";
    ui_.queueMessageAnswer(core::kYes);
    answerPrompt(true, db_.path(), "sqlite");
    db.OpenServerADODB(false, 3, {}, false, true);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn->state(), ado::adStateOpen);
    EXPECT_EQ(db.gDBName, db_.path());
}

// The provider names are plain texts, checked on an object that is never opened.
TEST_F(OpeningTest, TheProviderNames) {
    kv::DB_Dll db;
    EXPECT_EQ(db.pSQLOLEDB(), "SQLOLEDB");
    EXPECT_EQ(db.pJETOLEDB40(), "Microsoft.Jet.OLEDB.4.0");
    EXPECT_EQ(db.pJETOLEDB35(), "Microsoft.Jet.OLEDB.3.51");
}

// With no string, `OpenLocalADODB` asks for a file through a dialog. The queued empty answer
// stands for a cancelled dialog, so the connection stays closed. Given a string, it opens with
// that string and stores it in `gConnString`.
TEST_F(OpeningTest, ALocalFileDatabase) {
    kv::DB_Dll& db = kv::gDB();
    ui_.queueFile(std::nullopt);
    db.OpenLocalADODB();
    ASSERT_EQ(ui_.dialogs().size(), 1);
    EXPECT_EQ(ui_.dialogs()[0].title, "Buscar Base de Datos");
    EXPECT_EQ(ui_.dialogs()[0].filter, "Base de Datos de Microsoft Access |*.MDB");
    EXPECT_EQ(db.gCnn->state(), ado::adStateClosed);

    db.gDBName = db_.path();
    db.OpenLocalADODB(db_.connectionString());
    EXPECT_EQ(db.gCnn->state(), ado::adStateOpen);
    EXPECT_EQ(db.gConnString, db_.connectionString());
}

} // namespace
