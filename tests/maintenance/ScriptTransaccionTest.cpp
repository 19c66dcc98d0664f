/*
 * Tests GActualizarDatoScript, which runs a list of statements as one transaction on the program's
 * connection, along with RegistraErrorSQL, RegistraAccionCpte and FechaServidor. Each test starts
 * from the ProgramDb fixture with a fresh PRUEBA table. It then reads the outcome three ways: rows
 * through filas on the same connection, operator messages through the fixture's ui_, and logged
 * failures through AUX_ERR. The cases are a full commit, a rollback that is logged and shown,
 * silenced duplicate-key and constraint errors, empty input, audit rows in V_MV_CPTEACCIONES, and
 * a lost connection at each operation of the script, answered either way.
 */
#include "config/Programa.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "maintenance/ScriptTransaccion.h"
#include "platform/core/Clock.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/ProgramDb.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Runs on the program's own database, so every table read here is the one GActualizarDatoScript
// wrote to.
class ScriptTransaccionTest : public testsupport::ProgramDb {
protected:
    // ID is the primary key so that inserting an ID twice fails with the duplicate-key error the
    // silencing tests rely on.
    void SetUp() override {
        gDB().EjecutaConsultaSQL(
            QStringLiteral("CREATE TABLE PRUEBA (ID INT PRIMARY KEY, NOMBRE VARCHAR(20))"));
    }

    // Rows read on the program's own connection, the one the transaction runs on.
    QStringList filas(const QString& sql) { return testsupport::filasDe(*gDB().gCnn, sql); }

    // Collects the four outputs of GActualizarDatoScript; numero starts at -1 so a call that never
    // writes it would show in the checks.
    struct Resultado {
        bool huboError = false;
        long numero = -1;
        QString script;
        QString texto;
    };
    // Always passes false as the constraint-silencing flag; only CadaBanderaSilenciaSoloSuError
    // calls GActualizarDatoScript directly to vary it.
    Resultado correr(const QStringList& sentencias, bool ignorarDuplicados = false, bool mostrar = true) {
        Resultado r;
        GActualizarDatoScript(sentencias, r.huboError, r.numero, ignorarDuplicados, false, r.script, r.texto,
                              mostrar);
        return r;
    }
};

// The blank middle entry sends nothing: both inserts are committed, numero is reset to 0, and
// neither a message nor an AUX_ERR row appears.
TEST_F(ScriptTransaccionTest, SinErroresConfirmaTodo) {
    const Resultado r =
        correr({QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (1, 'A')"), QStringLiteral("  "),
                QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (2, 'B')")});
    EXPECT_FALSE(r.huboError);
    EXPECT_EQ(r.numero, 0);
    // The script text is compared character for character, CR separators included, so any change
    // to how it is built breaks this check.
    EXPECT_EQ(r.script,
              QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO PRUEBA (ID, NOMBRE) VALUES (1, 'A')"
                             "\rINSERT INTO PRUEBA (ID, NOMBRE) VALUES (2, 'B')\r"));
    EXPECT_EQ(filas(QStringLiteral("SELECT ID FROM PRUEBA ORDER BY ID")), (QStringList{"1", "2"}));
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM AUX_ERR")).isEmpty());
}

TEST_F(ScriptTransaccionTest, UnErrorDeshaceTodoRegistraLaFallaYAvisa) {
    // Sets the logged-in user, which AUX_ERR must copy into its Usuario column.
    gUsuarioLogeado = QStringLiteral("ANA");
    const Resultado r = correr({QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (1, 'A')"),
                                QStringLiteral("INSERT INTO NO_EXISTE (ID) VALUES (2)")});
    EXPECT_TRUE(r.huboError);
    EXPECT_EQ(r.numero, ado::native::kMissingObject);
    // An unsilenced error text is "<number> : <description>" ending in CR LF; 208 is the number
    // AUX_ERR records for this failure.
    EXPECT_TRUE(r.texto.startsWith(QStringLiteral("208 : "))) << r.texto.toStdString();
    EXPECT_TRUE(r.texto.endsWith(QStringLiteral("\r\n")));
    // The first insert succeeded on its own but is undone along with the failing one, because both
    // ran in one transaction.
    EXPECT_TRUE(filas(QStringLiteral("SELECT ID FROM PRUEBA")).isEmpty())
        << "the first insert is rolled back";
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Aviso al Operador!"));
    EXPECT_EQ(ui_.messages()[0].text, r.texto);
    // Only the icon bits of the flags are compared, so other flag bits may change without failing
    // the test.
    EXPECT_EQ(ui_.messages()[0].flags & ui::kIconMask, ui::kCritical);
    const QStringList errores =
        filas(QStringLiteral("SELECT Proceso, Error, Descripcion, sql, PC, Usuario FROM AUX_ERR"));
    ASSERT_EQ(errores.size(), 1);
    // filas joins columns with '|'. The logged row holds the executable name, the number, the same
    // text the operator saw, the whole script, the PC name and the user.
    EXPECT_EQ(errores[0], QStringList({NombreEjecutable(), QStringLiteral("208"), r.texto, r.script,
                                       qinw::estacion().NombrePC(), QStringLiteral("ANA")})
                              .join(u'|'));
}

// ignorarDuplicados still reports the error and still rolls back the insert of ID 2. The only
// differences are that no message appears and the text is the bare description.
TEST_F(ScriptTransaccionTest, ClaveDuplicadaSilenciadaSeDeshaceSinMensaje) {
    gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (1, 'A')"));
    const Resultado r = correr({QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (2, 'B')"),
                                QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (1, 'otra')")},
                               true);
    EXPECT_TRUE(r.huboError);
    EXPECT_EQ(r.numero, ado::native::kDuplicateKey);
    EXPECT_FALSE(r.texto.isEmpty());
    EXPECT_FALSE(r.texto.contains(QStringLiteral("2627 : "))) << "the bare description";
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_EQ(filas(QStringLiteral("SELECT ID, NOMBRE FROM PRUEBA")), QStringList{"1|A"});
    // Even a silenced error leaves an AUX_ERR row: its number is 2627 and its description column
    // is empty.
    EXPECT_EQ(filas(QStringLiteral("SELECT Error, Descripcion FROM AUX_ERR")), QStringList{"2627|"});
}

TEST_F(ScriptTransaccionTest, ClaveDuplicadaSinSilenciarSeMuestraSiSePide) {
    gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (1, 'A')"));
    // With mostrar false the text keeps its "2627 : " prefix but nothing is shown; the same call
    // with mostrar true then shows exactly one message.
    Resultado r = correr({QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (1, 'B')")}, false, false);
    EXPECT_TRUE(r.huboError);
    EXPECT_TRUE(r.texto.startsWith(QStringLiteral("2627 : ")));
    EXPECT_TRUE(ui_.messages().isEmpty()) << "MostrarMensaje false shows nothing";
    r = correr({QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (1, 'B')")});
    EXPECT_EQ(ui_.messages().size(), 1);
}

// Each flag silences only its own error number and leaves the other error shown, in all four
// pairings below.
TEST_F(ScriptTransaccionTest, CadaBanderaSilenciaSoloSuError) {
    gDB().EjecutaConsultaSQL(
        QStringLiteral("CREATE TABLE CONTROLADA (ID INT PRIMARY KEY, N INT CHECK (N > 0))"));
    gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO CONTROLADA (ID, N) VALUES (1, 1)"));
    const QString duplicada = QStringLiteral("INSERT INTO CONTROLADA (ID, N) VALUES (1, 5)");
    const QString restriccion = QStringLiteral("INSERT INTO CONTROLADA (ID, N) VALUES (2, -1)");
    // silenciado is the expected outcome: no message and a text without the "<number> : " prefix.
    struct Caso {
        bool ignorarDuplicados;
        bool ignorarRestriccion;
        QString sentencia;
        long numero;
        bool silenciado;
    };
    const Caso casos[] = {
        {true, false, duplicada, ado::native::kDuplicateKey, true},
        {false, true, restriccion, ado::native::kConstraint, true},
        {true, false, restriccion, ado::native::kConstraint, false},
        {false, true, duplicada, ado::native::kDuplicateKey, false},
    };
    for (const Caso& caso : casos) {
        // Each case gets its own scripted interaction, so messages() counts only that case's
        // message.
        ui::ScriptedInteraction ui;
        ui::ScopedInteraction scope(ui);
        bool huboError = false;
        long numero = 0;
        QString script;
        QString texto;
        GActualizarDatoScript({caso.sentencia}, huboError, numero, caso.ignorarDuplicados,
                              caso.ignorarRestriccion, script, texto, true);
        const std::string nombre = caso.sentencia.toStdString();
        EXPECT_TRUE(huboError) << nombre;
        EXPECT_EQ(numero, caso.numero) << nombre;
        EXPECT_EQ(ui.messages().size(), caso.silenciado ? 0 : 1) << nombre;
        // The prefix is present exactly when the error is not silenced: for example "2627 : " in
        // the fourth case but not in the first.
        EXPECT_EQ(texto.startsWith(QString::number(caso.numero) + QStringLiteral(" : ")), !caso.silenciado)
            << nombre;
    }
    // All four inserts were rolled back, so only the row added before the loop remains; AUX_ERR
    // holds four rows because every failure is logged, silenced or not.
    EXPECT_EQ(filas(QStringLiteral("SELECT ID, N FROM CONTROLADA")), QStringList{"1|1"});
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), QStringList{"4"});
}

// Outputs are preset to sentinel values. Only huboError is reset, to false, while numero stays 77
// and script stays "sin tocar", showing that nothing was sent for an empty list or a list of
// blanks.
TEST_F(ScriptTransaccionTest, ListaVaciaOEnBlancoNoEnviaNada) {
    for (const QStringList& lista : {QStringList{}, QStringList{QStringLiteral(" "), QString()}}) {
        bool huboError = true;
        long numero = 77;
        QString script = QStringLiteral("sin tocar");
        QString texto;
        GActualizarDatoScript(lista, huboError, numero, false, false, script, texto, true);
        EXPECT_FALSE(huboError);
        EXPECT_EQ(numero, 77);
        EXPECT_EQ(script, QStringLiteral("sin tocar"));
    }
}

TEST_F(ScriptTransaccionTest, ErrorSqlRecortaLaDescripcionYCompletaLaRutina) {
    QString rutina;
    // An empty routine name is filled with the executable's name, and the 300-character
    // description is stored cut to 250.
    RegistraErrorSQL(QStringLiteral("SELECT 1"), rutina, 99, QString(300, u'x'));
    EXPECT_EQ(rutina, NombreEjecutable());
    const QStringList errores =
        filas(QStringLiteral("SELECT Proceso, Error, length(Descripcion), fecha FROM AUX_ERR"));
    ASSERT_EQ(errores.size(), 1);
    const QStringList campos = errores[0].split(u'|');
    EXPECT_EQ(campos.mid(0, 3), (QStringList{NombreEjecutable(), "99", "250"}));
    // The fecha column must parse in the two-digit-year dd/MM/yy HH:mm form.
    EXPECT_TRUE(QDateTime::fromString(campos[3], QStringLiteral("dd/MM/yy HH:mm")).isValid())
        << campos[3].toStdString();
}

// The action code comes from the flags: alta gives "A", modificacion alone gives "M", neither
// gives "B", and esError gives "ER" even when alta is set.
TEST_F(ScriptTransaccionTest, AccionDeAuditoria) {
    gUsuarioLogeado = QStringLiteral("O'HARA");
    gParametroAdicional = QStringLiteral("A");
    struct Caso {
        bool alta, modificacion, esError;
        const char* accion;
    };
    const Caso casos[] = {{true, true, false, "A"},
                          {false, true, false, "M"},
                          {false, false, false, "B"},
                          {true, true, true, "ER"}};
    for (const Caso& caso : casos) {
        // An empty complemento comes back as "0", and that is the IdComplemento stored.
        QString complemento;
        RegistraAccionCpte(QStringLiteral("7"), QStringLiteral("X-1"), complemento, caso.alta,
                           caso.modificacion, false, QStringLiteral("Intento de inicio de sesion fallido"),
                           QStringLiteral("  1.1.01 "), caso.esError);
        EXPECT_EQ(complemento, QStringLiteral("0"));
        const QStringList fila =
            filas(QStringLiteral("SELECT TC, IdComprobante, IdComplemento, Tipo_accion, Usuario, PC, "
                                 "SYSTEMUSER, Proceso, ProcesoLote, Cuenta FROM V_MV_CPTEACCIONES "
                                 "WHERE Tipo_accion = '") +
                  QString::fromLatin1(caso.accion) + u'\'');
        ASSERT_EQ(fila.size(), 1) << caso.accion;
        // TC "7" is stored right-aligned in four characters and the user's quote is kept. The
        // detail lands in SYSTEMUSER, Proceso is the executable name plus " " plus
        // gParametroAdicional, and the account is trimmed.
        EXPECT_EQ(fila[0], QStringList({"   7", "X-1", "0", caso.accion, "O'HARA",
                                        qinw::estacion().NombrePC(), "Intento de inicio de sesion fallido",
                                        NombreEjecutable() + " A", "", "1.1.01"})
                               .join(u'|'));
    }
}

TEST_F(ScriptTransaccionTest, AuditoriaRecortaDetalleYCuentaYGuardaLaHoraDelServidor) {
    QString complemento = QStringLiteral("12");
    // Two seconds of slack, since the stored time keeps whole seconds and can fall before a
    // millisecond-precise now().
    const QDateTime antes = core::now().addSecs(-2);
    RegistraAccionCpte(QString(), QString(), complemento, true, false, false, QString(300, u'd'),
                       QStringLiteral("CUENTA-DE-VEINTE-CARACTERES"), false);
    const QStringList fila = filas(
        QStringLiteral("SELECT IdComplemento, length(SYSTEMUSER), Cuenta, FECHAHORA FROM V_MV_CPTEACCIONES"));
    ASSERT_EQ(fila.size(), 1);
    const QStringList campos = fila[0].split(u'|');
    // Limits traced: the 300-character detail is stored as 255, the 27-character account as its
    // first 15, "CUENTA-DE-VEINT", and a numeric complemento "12" is kept as given.
    EXPECT_EQ(campos.mid(0, 3), (QStringList{"12", "255", "CUENTA-DE-VEINT"}));
    // FECHAHORA is read through a recordset so that its value arrives as a date-time rather than
    // as joined text.
    ado::RecordsetPtr rs = gDB().gCnn->execute(QStringLiteral("SELECT FECHAHORA FROM V_MV_CPTEACCIONES"));
    const QDateTime hora = rs->fields(0).value().toDateTime();
    EXPECT_TRUE(hora.isValid()) << campos[3].toStdString();
    EXPECT_LE(antes, hora);
}

TEST_F(ScriptTransaccionTest, ComplementoQueNoEsNumeroNoAgregaNadaALaSentencia) {
    // A complemento that is not a number is left out of the audit statement, so the DELETE inside
    // it never runs and row 1 survives.
    QString complemento = QStringLiteral("0); DELETE FROM PRUEBA; --");
    gDB().EjecutaConsultaSQL(QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (1, 'A')"));
    RegistraAccionCpte(QString(), QString(), complemento, true, false, false, QString(), QString(), false);
    EXPECT_EQ(filas(QStringLiteral("SELECT ID FROM PRUEBA")), QStringList{"1"});
}

TEST_F(ScriptTransaccionTest, FechaServidorEnSegundosEnteros) {
    // The server's clock is the program's here: one instant with milliseconds, whatever the machine's load.
    core::setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(10, 0, 7, 789)); });
    EXPECT_EQ(FechaServidor(), QDateTime(QDate(2026, 3, 2), QTime(10, 0, 7)));
}

} // namespace

// A connection lost at any operation of the script: the operator is asked; after a reconnection the
// whole script runs again, and leaving writes nothing of it.
TEST_F(ScriptTransaccionTest, ConexionPerdidaReintentaTodoElScriptONoGrabaNada) {
    // The two inserts whose operations are each made to fail in turn below.
    const QStringList sentencias = {QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (1, 'A')"),
                                    QStringLiteral("INSERT INTO PRUEBA (ID, NOMBRE) VALUES (2, 'B')")};
    // A loss armed after this many operations never fires, so the run completes and the remaining
    // count shows how many operations one script run takes.
    constexpr int kMuchas = 1 << 30;
    ado::injectConnectionLoss(1, kMuchas);
    correr(sentencias);
    const int operaciones = kMuchas - ado::operationsBeforeInjectedLoss();
    // Disarms the injection before the check, so these assertions and the later cleanup run on a
    // working connection.
    ado::injectConnectionLoss(0);
    // At least two operations are needed for the loop below to hit a loss at more than one point
    // in the script.
    ASSERT_GE(operaciones, 2);

    for (int respuesta : {core::kYes, core::kNo}) {
        for (int k = 0; k < operaciones; ++k) {
            SCOPED_TRACE(testing::Message()
                         << (respuesta == core::kYes ? "Sí" : "No") << " en la operación " << k);
            // Both tables are emptied first, so each k starts with no rows and no logged errors.
            gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM PRUEBA"));
            gDB().EjecutaConsultaSQL(QStringLiteral("DELETE FROM AUX_ERR"));
            ui::ScriptedInteraction ui;
            ui::ScopedInteraction alcance(ui);
            // Queues the operator's answer to the one question the lost connection raises.
            ui.queueMessageAnswer(respuesta);
            ado::injectConnectionLoss(1, k);
            const Resultado r = correr(sentencias);
            ado::injectConnectionLoss(0);

            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_EQ(ui.messages()[0].title, QStringLiteral("AVISO AL OPERADOR"));
            EXPECT_TRUE(ui.messages()[0].text.contains(QStringLiteral("No se grabó ninguno de sus cambios")));
            // Yes reconnects and runs the whole script again, so both rows exist once; No ends
            // with the lost-connection number and nothing written.
            if (respuesta == core::kYes) {
                EXPECT_FALSE(r.huboError);
                EXPECT_EQ(r.numero, 0);
                EXPECT_EQ(filas(QStringLiteral("SELECT ID FROM PRUEBA ORDER BY ID")),
                          (QStringList{"1", "2"}));
            } else {
                EXPECT_TRUE(r.huboError);
                EXPECT_EQ(r.numero, ado::native::kLostConnection);
                EXPECT_TRUE(filas(QStringLiteral("SELECT ID FROM PRUEBA")).isEmpty());
            }
            // A lost connection is never logged to AUX_ERR, and the program's transaction state is
            // back to no open, failed transaction either way.
            EXPECT_TRUE(filas(QStringLiteral("SELECT * FROM AUX_ERR")).isEmpty());
            EXPECT_EQ(gDB().ProfundidadTransaccion(), 0);
            EXPECT_FALSE(gDB().TransaccionFallida());
        }
    }
}
