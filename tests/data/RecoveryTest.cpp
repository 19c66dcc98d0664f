// Lost-connection recovery, for real through the file database's fault
// injection: silent reconnections, the questions, the reconnection dialog and
// the end of the program.

#include "data/Transaccion.h"
#include "data/frmReconectar.h"
#include "platform/core/Text.h"
#include "support/ProgramDb.h"
#include "support/ServidorDePrueba.h"
#include "support/TextoEntero.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <functional>

#include <sys/stat.h>

namespace {

const QString kCrlf = "\r\n";

class RecoveryTest : public testsupport::ProgramDb {
protected:
    RecoveryTest() : ProgramDb(Apertura::SoloLaBase) {}
    void SetUp() override { abrirComoInicio(); }

    QString statementQuestion() const {
        const kv::DB_Dll& db = kv::gDB();
        return kCrlf + kCrlf + kCrlf + "Se perdio la conexion con la base de datos " + db.gDBName + kCrlf +
               " Servidor " + db.gServidor + kCrlf + kCrlf + "Elija SI para reintentar conectarse" + kCrlf +
               "Elija NO para cerrar la aplicacion" + kCrlf + kCrlf + kCrlf;
    }

    static QString recordsetQuestion() {
        return "SE PERDIÓ LA CONEXION CON EL SERVIDOR. (sqlite) " + kCrlf + kCrlf +
               "¿Querés que intentemos reconectar (Sí) " + kCrlf + "o cerrar la aplicación (No)?";
    }

    int rowsOf(const QString& clave) {
        return columna("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE = '" + clave + "'").size();
    }
};

// ---- statements ------------------------------------------------------------------------

struct StatementLoss {
    const char* name;
    int failures; // operations that fail: the statement, then reconnections
    std::vector<int> answers;
    int questions;
    bool ends;
};

class StatementLossTest : public RecoveryTest, public ::testing::WithParamInterface<StatementLoss> {};

TEST_P(StatementLossTest, ReconnectsAndRunsTheStatementAgain) {
    const StatementLoss& c = GetParam();
    for (int answer : c.answers) ui_.queueMessageAnswer(answer);
    ado::injectConnectionLoss(c.failures);
    const auto run = [] {
        kv::gDB().EjecutaConsultaSQL(
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','REC','1')");
    };
    if (c.ends) {
        EXPECT_THROW(run(), ui::ProgramEnded);
    } else {
        run();
        EXPECT_EQ(rowsOf("REC"), 1);
        EXPECT_TRUE(kv::gDB().gOpenFlag);
    }
    ASSERT_EQ(ui_.messages().size(), c.questions);
    for (const ui::MessageShown& m : ui_.messages()) {
        EXPECT_EQ(m.text, statementQuestion());
        EXPECT_EQ(m.title, "AVISO AL OPERADOR");
        EXPECT_EQ(m.flags, ui::kYesNo | ui::kCritical);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatementLossTest,
    ::testing::Values(StatementLoss{"OneSilentReconnection", 1, {}, 0, false},
                      StatementLoss{"SilentAttemptsFirst", 4, {}, 0, false},
                      StatementLoss{"ThenTheQuestion", 5, {core::kYes}, 1, false},
                      StatementLoss{"EachYesIsOneAttempt", 6, {core::kYes, core::kYes}, 2, false},
                      StatementLoss{"NoEndsTheProgram", 5, {core::kNo}, 1, true}),
    [](const ::testing::TestParamInfo<StatementLoss>& info) { return std::string(info.param.name); });

TEST_F(RecoveryTest, ATransactionStatementIsNotRunAgain) {
    ado::injectConnectionLoss(1);
    kv::gDB().EjecutaConsultaSQL(
        "BEGIN TRANSACTION\r\nINSERT INTO TA_CONFIGURACION (GRUPO, CLAVE) VALUES ('DATOS','REC')\r\nCOMMIT "
        "TRANSACTION");
    ASSERT_FALSE(kv::gDB().gCnn->errors().empty());
    EXPECT_EQ(kv::gDB().gCnn->errors()[0].nativeError, ado::native::kLostConnection);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(RecoveryTest, ThreeReconnectionsThatDoNotHelpEndTheStatementSilently) {
    int runs = 0;
    testsupport::interceptarSentencias([&](ado::Connection& cn, const QString&, long*) -> ado::RecordsetPtr {
        ++runs;
        cn.errors().clear();
        cn.errors().append({ado::err::kProvider, "Communication link failure", "server", "08S01", 11});
        throw ado::Error(ado::err::kProvider, "Communication link failure", "server", 11);
    });
    kv::gDB().EjecutaConsultaSQL("UPDATE TA_USUARIOS SET Grupo = 'X'");
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// ---- recordsets --------------------------------------------------------------------------

TEST_F(RecoveryTest, ARecordsetReconnectsOnceSilently) {
    ado::injectConnectionLoss(1);
    ado::RecordsetPtr rs;
    kv::gDB().AbrirRecordset("SELECT NOMBRE FROM TA_USUARIOS", rs);
    EXPECT_EQ(rs->state(), ado::adStateOpen);
    EXPECT_FALSE(rs->eof());
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(RecoveryTest, NoToTheQuestionEndsTheProgram) {
    ado::injectConnectionLoss(2);
    ui_.queueMessageAnswer(core::kNo);
    ado::RecordsetPtr rs;
    EXPECT_THROW(kv::gDB().AbrirRecordset("SELECT NOMBRE FROM TA_USUARIOS", rs), ui::ProgramEnded);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, recordsetQuestion());
    EXPECT_EQ(ui_.messages()[0].title, "Conexión a la base de datos");
    EXPECT_EQ(ui_.messages()[0].flags, ui::kYesNo | ui::kCritical);
}

struct Attempt {
    int progress;
    bool retryEnabled;
    QString label;
};

TEST_F(RecoveryTest, TheDialogTriesInSeriesOfTenUntilTheServerAnswers) {
    // The opening, the silent reconnection and ten attempts of the first series fail.
    ado::injectConnectionLoss(12);
    ui_.queueMessageAnswer(core::kYes);
    std::vector<Attempt> attempts;
    ui_.setSleepHook([&](int ms) {
        EXPECT_EQ(ms, 500);
        auto* form = qobject_cast<kv::frmReconectar*>(formularioReconectar());
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        attempts.push_back(
            {form->prgIntentos->value(), form->CmdReintentar->isEnabled(), form->lblMensaje->text()});
    });
    ado::RecordsetPtr rs;
    kv::gDB().AbrirRecordset("SELECT NOMBRE FROM TA_USUARIOS", rs);

    ASSERT_EQ(attempts.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(attempts[i].progress, (i + 1) * 10);
        EXPECT_EQ(attempts[i].retryEnabled, i == 9);
        EXPECT_EQ(attempts[i].label, "Intentando reconectar con el servidor...\nAbrirRecordset");
    }
    EXPECT_EQ(ui_.sleptMilliseconds(), 5000);
    EXPECT_EQ(formularioReconectar(), nullptr);
    EXPECT_EQ(rs->state(), ado::adStateOpen);
    EXPECT_FALSE(rs->eof());
}

// The title bar shows the form's title whole: a title bar holds, beside the title in the manager's bold
// letters, an icon and up to three buttons about as wide as the bar is high (20 px under openbox, the
// lowest of the managers the program is tried under). The message shows whole, above the bar and the
// buttons, whatever routine it names.
void formularioEntero(const kv::frmReconectar& form) {
    QFont negrita = QApplication::font();
    negrita.setBold(true);
    EXPECT_GE(form.width(), QFontMetrics(negrita).horizontalAdvance(form.windowTitle()) + 4 * 20)
        << "the title \"" << form.windowTitle().toStdString() << "\" is cut in a title bar";
    EXPECT_EQ(testsupport::recorteDelTexto(*form.lblMensaje), QString());
    EXPECT_EQ(testsupport::fueraDeLaPantalla(form), QString());
    const QRect mensaje = form.lblMensaje->geometry();
    for (const QWidget* w :
         {static_cast<const QWidget*>(form.prgIntentos), static_cast<const QWidget*>(form.CmdReintentar),
          static_cast<const QWidget*>(form.cmdCancelar)}) {
        EXPECT_GT(w->y(), mensaje.bottom()) << w->objectName().toStdString();
        // The bar is designed a pixel wider than the form.
        if (w != form.prgIntentos) {
            EXPECT_TRUE(form.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    }
}

TEST_F(RecoveryTest, ElFormularioMuestraEnteroSuTituloYSuMensaje) {
    ado::injectConnectionLoss(3);
    ui_.queueMessageAnswer(core::kYes);
    int vistos = 0;
    ui_.setSleepHook([&](int) {
        auto* form = qobject_cast<kv::frmReconectar*>(formularioReconectar());
        ASSERT_NE(form, nullptr);
        ++vistos;
        formularioEntero(*form);
    });
    ado::RecordsetPtr rs;
    kv::gDB().AbrirRecordset("SELECT NOMBRE FROM TA_USUARIOS", rs);
    EXPECT_GT(vistos, 0);

    // A routine named at length, and a form as it loads.
    kv::frmReconectar form;
    formularioEntero(form);
    form.MostrarMensaje(QStringLiteral("Intentando reconectar con el servidor...\n") +
                        QStringLiteral("FrmConfiguracionPro.CmdAceptar_Click - GrabarCfg - Guardar menú del "
                                       "tipo de negocio y permisos de cada usuario"));
    formularioEntero(form);
}

TEST_F(RecoveryTest, ReintentarStartsANewSeries) {
    ado::injectConnectionLoss(1000);
    ui_.queueMessageAnswer(core::kYes);
    std::vector<int> progress;
    ui_.setSleepHook([&](int) {
        auto* form = qobject_cast<kv::frmReconectar*>(formularioReconectar());
        ASSERT_NE(form, nullptr);
        progress.push_back(form->prgIntentos->value());
        if (progress.size() == 10) form->CmdReintentar->click();
        if (progress.size() == 13) form->Reintentar = true; // a press early in a series
        if (progress.size() == 15) ado::injectConnectionLoss(0);
    });
    ado::RecordsetPtr rs;
    kv::gDB().AbrirRecordset("SELECT NOMBRE FROM TA_USUARIOS", rs);
    EXPECT_EQ(progress, std::vector<int>({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 10, 20, 30, 10, 20}));
    EXPECT_EQ(rs->state(), ado::adStateOpen);
}

TEST_F(RecoveryTest, CerrarSistemaEndsTheProgram) {
    ado::injectConnectionLoss(1000);
    ui_.queueMessageAnswer(core::kYes);
    ui_.setSleepHook([&](int) {
        auto* form = qobject_cast<kv::frmReconectar*>(formularioReconectar());
        ASSERT_NE(form, nullptr);
        form->cmdCancelar->click();
    });
    ado::RecordsetPtr rs;
    EXPECT_THROW(kv::gDB().AbrirRecordset("SELECT NOMBRE FROM TA_USUARIOS", rs), ui::ProgramEnded);
    EXPECT_EQ(ui_.sleepCalls(), 1);
    EXPECT_EQ(formularioReconectar(), nullptr);
    ado::injectConnectionLoss(0);
}

TEST_F(RecoveryTest, OtherErrorsGoStraightToTheErrorBox) {
    ado::RecordsetPtr rs;
    ui_.queueMessageAnswer(core::kRetry);
    ui_.queueMessageAnswer(core::kIgnore);
    kv::gDB().AbrirRecordset("SELECT * FROM NO_EXISTE", rs);
    ASSERT_EQ(ui_.messages().size(), 2);
    EXPECT_EQ(rs->state(), ado::adStateClosed);

    // A query the file database refuses with the provider's unspecified error
    // is no lost connection: it is shown, not reconnected for ever.
    ui_.queueMessageAnswer(core::kAbort);
    kv::gDB().AbrirRecordset("SELECT 1 UNION SELECT 1, 2", rs);
    ASSERT_EQ(ui_.messages().size(), 3);
    EXPECT_TRUE(ui_.messages()[2].text.contains("AbrirRecordset"));
}

// ---- lookups --------------------------------------------------------------------------------

TEST_F(RecoveryTest, LookupsReconnectAndAskWhenTheServerStaysAway) {
    ado::injectConnectionLoss(1);
    EXPECT_TRUE(kv::gDB().ExisteEnTabla("TA_USUARIOS", "ADMIN", "NOMBRE"));
    EXPECT_TRUE(ui_.messages().isEmpty());

    // The query, the first and the second reconnection fail: the question comes.
    ado::injectConnectionLoss(3);
    ui_.queueMessageAnswer(core::kYes);
    EXPECT_TRUE(kv::gDB().ExisteEnTabla("TA_USUARIOS", "ADMIN", "NOMBRE"));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, statementQuestion());
    EXPECT_EQ(ui_.messages()[0].title, "AVISO AL OPERADOR");

    ado::injectConnectionLoss(3);
    ui_.queueMessageAnswer(core::kNo);
    EXPECT_THROW(kv::gDB().ExisteEnTabla("TA_USUARIOS", "ADMIN", "NOMBRE"), ui::ProgramEnded);
}

// ---- connection check and silent reconnection --------------------------------------------------

TEST_F(RecoveryTest, TheConnectionCheckReopensAClosedConnection) {
    kv::DB_Dll& db = kv::gDB();
    EXPECT_TRUE(db.AsegurarConexion());
    db.gCnn->close();
    db.gOpenFlag = false;
    EXPECT_TRUE(db.AsegurarConexion());
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn->state(), ado::adStateOpen);
}

// A lost connection while the check opens: the silent reconnection opens it and the check goes on
// without asking.
TEST_F(RecoveryTest, TheConnectionCheckReconnectsSilentlyWhenTheOpenIsLost) {
    kv::DB_Dll& db = kv::gDB();
    db.gCnn->close();
    db.gOpenFlag = false;
    ado::injectConnectionLoss(1);
    EXPECT_TRUE(db.AsegurarConexion());
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn->state(), ado::adStateOpen);
    EXPECT_TRUE(ui_.messages().empty());
}

TEST_F(RecoveryTest, SilentReconnection) {
    kv::DB_Dll& db = kv::gDB();
    const QString built = db.gConnString;
    ASSERT_TRUE(built.contains("Connect Timeout=5;"));

    db.gConnString = "PROVIDER=SQLOLEDB;Server=sqlite;Database =" + db_.path() + ";UId=DEMO;Pwd=DEMO;";
    EXPECT_TRUE(db.ReintentaConectar());
    EXPECT_EQ(db.gCnn->connectionString(), db.gConnString + ";Connect Timeout=5");
    EXPECT_EQ(db.gCnn->commandTimeout(), 10);

    db.gConnString = "PROVIDER=SQLOLEDB;Server=sqlite;Database =" + db_.path() + ";connect timeout=7;";
    EXPECT_TRUE(db.ReintentaConectar());
    EXPECT_EQ(db.gCnn->connectionString(), db.gConnString);

    // Without a string of its own it reuses the connection's.
    db.gConnString.clear();
    EXPECT_TRUE(db.ReintentaConectar());
    EXPECT_TRUE(db.gConnString.isEmpty());

    kv::DB_Dll fresh;
    EXPECT_FALSE(fresh.ReintentaConectar());
    EXPECT_FALSE(fresh.gOpenFlag);
}

// ---- transactions ------------------------------------------------------------------------------------

TEST_F(RecoveryTest, ALossInsideATransactionFailsAllOfItAndNothingRunsInAutocommit) {
    kv::DB_Dll& db = kv::gDB();
    const auto insert = [&](const char* clave) {
        db.EjecutaConsultaSQL(
            QString("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','%1','1')")
                .arg(clave));
        return db.gCnn->errors().empty() ? 0L : db.gCnn->errors()[0].nativeError;
    };
    db.EjecutaConsultaSQL("BEGIN TRANSACTION");
    EXPECT_EQ(insert("REC_A"), 0);
    ado::injectConnectionLoss(1);
    EXPECT_EQ(insert("REC_B"), ado::native::kLostConnection) << "no silent reconnection inside";
    EXPECT_TRUE(db.TransaccionFallida());
    EXPECT_EQ(insert("REC_C"), 3930) << "refused, never sent in autocommit";
    ado::RecordsetPtr rs;
    db.AbrirRecordset("SELECT * FROM TA_CONFIGURACION", rs);
    EXPECT_TRUE(!rs || rs->state() == ado::adStateClosed);
    EXPECT_FALSE(db.ExisteEnTabla("TA_CONFIGURACION", "REC_A", "CLAVE"));
    // The commit is refused, and closes the only level.
    db.EjecutaConsultaSQL("COMMIT TRANSACTION");
    ASSERT_FALSE(db.gCnn->errors().empty());
    EXPECT_EQ(db.gCnn->errors()[0].nativeError, 3930);
    EXPECT_FALSE(db.TransaccionFallida());
    EXPECT_TRUE(ui_.messages().isEmpty()) << "the owner asks, not the statement";

    // After it statements run again, in autocommit.
    EXPECT_EQ(insert("REC_D"), 0);
    EXPECT_EQ(columna("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'REC%'"), QStringList{"REC_D"});
}

TEST_F(RecoveryTest, ARecordsetLostInsideATransactionLeavesQuietlyForTheOwner) {
    kv::DB_Dll& db = kv::gDB();
    int preguntas = 0;
    ui_.queueMessageAnswer(core::kYes);
    int corridas = 0;
    const auto fin = db.EjecutarTransaccion("Prueba", [&] {
        ++corridas;
        db.EjecutaConsultaSQL("BEGIN TRANSACTION");
        db.EjecutaConsultaSQL(
            "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','REC_A','1')");
        if (corridas == 1) ado::injectConnectionLoss(1);
        ado::RecordsetPtr rs;
        db.AbrirRecordset("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'REC_A'", rs, db.gCnn,
                          ado::adOpenDynamic, ado::adLockOptimistic);
        if (rs && rs->state() == ado::adStateOpen) {
            rs->fields("VALOR").setValue("2");
            rs->update();
        }
        db.EjecutaConsultaSQL(db.gCnn->errors().empty() ? "COMMIT TRANSACTION" : "ROLLBACK TRANSACTION");
    });
    for (const ui::MessageShown& m : ui_.messages()) preguntas += m.title == "AVISO AL OPERADOR";
    EXPECT_EQ(fin, kv::DB_Dll::FinTransaccion::Hecha);
    EXPECT_EQ(corridas, 2);
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(columna("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'REC_A'"), QStringList{"2"});
}

// The database file replaced under its name after the login (a link to a device, a pipe, another
// database): the save's first write finds the name leading to another file, and the owner meets a lost
// link as after any other. The operator is asked as always, No leaves nothing in the file that was open
// or in the one put in its place, and the program goes on without waiting on what stands there now.
TEST_F(RecoveryTest, UnaBaseReemplazadaTrasElIngresoEsUnaPerdidaYNoGrabaNada) {
    struct Reemplazo {
        const char* nombre;
        std::function<bool(const QString& ruta, const QString& otra)> hacer;
    };
    const Reemplazo reemplazos[] = {
        {"a link to /dev/zero",
         [](const QString& ruta, const QString&) { return QFile::link("/dev/zero", ruta); }},
        {"a named pipe",
         [](const QString& ruta, const QString&) {
             return ::mkfifo(QFile::encodeName(ruta).constData(), 0644) == 0;
         }},
        {"another database file",
         [](const QString& ruta, const QString& otra) { return QFile::copy(otra, ruta); }},
    };
    kv::DB_Dll& db = kv::gDB();
    const QString otra = QDir(db_.folder()).filePath("otra.db");
    ASSERT_TRUE(QFile::copy(db_.path(), otra));
    const QString aparte = db_.path() + ".aparte";
    for (const Reemplazo& r : reemplazos) {
        SCOPED_TRACE(r.nombre);
        const qsizetype antes = ui_.messages().size();
        if (!db.gOpenFlag) {
            ASSERT_TRUE(db.ReintentaConectar());
        }
        ui_.queueMessageAnswer(core::kNo);
        const bool confirmada = kv::EjecutarEnTransaccion(db, "Prueba", [&](kv::Transaccion&) {
            db.EjecutarOLanzar("SELECT COUNT(*) FROM TA_CONFIGURACION");
            if (!QFileInfo::exists(aparte)) {
                EXPECT_TRUE(QFile::rename(db_.path(), aparte));
                EXPECT_TRUE(r.hacer(db_.path(), otra));
            }
            db.EjecutarOLanzar(
                "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','REC_A','1')");
        });
        EXPECT_FALSE(confirmada);
        ASSERT_EQ(ui_.messages().size(), antes + 1);
        EXPECT_EQ(ui_.messages().back().title, "AVISO AL OPERADOR");
        EXPECT_TRUE(ui_.messages().back().text.startsWith("Se perdió la conexión con la base de datos"))
            << ui_.messages().back().text.toStdString();
        // The file that was open, read by the test's own connection, which still holds it; and the one put
        // in its place.
        EXPECT_TRUE(filas("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE = 'REC_A'").isEmpty());
        if (QFileInfo(db_.path()).isFile()) {
            ado::Connection puesta;
            puesta.open(
                QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=u;Pwd=p;").arg(db_.path()));
            EXPECT_TRUE(
                testsupport::filasDe(puesta, "SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE = 'REC_A'")
                    .isEmpty());
        }
        // The file put back under its name.
        if (db.gCnn && db.gCnn->state() != ado::adStateClosed) db.gCnn->close();
        db.gOpenFlag = false;
        ASSERT_TRUE(QFile::remove(db_.path()));
        ASSERT_TRUE(QFile::rename(aparte, db_.path()));
    }
}

// ---- the owner's runner: steps refused alone, refused reads, lost links ---------------------------------

TEST_F(RecoveryTest, UnPasoRechazadoSeDeshaceSoloYElRestoSeConfirma) {
    kv::DB_Dll& db = kv::gDB();
    const auto insertar = [&](const char* clave) {
        db.EjecutarOLanzar(
            QString("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','%1','1')")
                .arg(clave));
    };
    QStringList incompletos;
    const bool confirmada = kv::EjecutarEnTransaccion(
        db, "Prueba",
        [&](kv::Transaccion& t) {
            insertar("REC_A");
            EXPECT_FALSE(t.PasoAparte("Paso malo", [&] {
                insertar("REC_B");
                db.EjecutarOLanzar("INSERT INTO NO_EXISTE (A) VALUES (1)");
            }));
            EXPECT_TRUE(t.PasoAparte("Paso bueno", [&] { insertar("REC_C"); }));
            EXPECT_EQ(db.ProfundidadTransaccion(), 1) << "going back to a savepoint keeps the transaction";
        },
        &incompletos);
    EXPECT_TRUE(confirmada);
    EXPECT_EQ(columna("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'REC%' ORDER BY CLAVE"),
              (QStringList{"REC_A", "REC_C"}));
    ASSERT_EQ(incompletos.size(), 1);
    EXPECT_TRUE(incompletos[0].startsWith("Paso malo: ")) << incompletos[0].toStdString();
    EXPECT_TRUE(incompletos[0].contains("NO_EXISTE", Qt::CaseInsensitive)) << incompletos[0].toStdString();
    EXPECT_EQ(db.ProfundidadTransaccion(), 0);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A loss inside a step is no refusal of the step: the owner asks, and No leaves nothing of any step.
TEST_F(RecoveryTest, UnaPerdidaDentroDeUnPasoEsDeTodaLaTransaccion) {
    kv::DB_Dll& db = kv::gDB();
    ui_.queueMessageAnswer(core::kNo);
    QStringList incompletos{"previo"};
    const bool confirmada = kv::EjecutarEnTransaccion(
        db, "Prueba",
        [&](kv::Transaccion& t) {
            db.EjecutarOLanzar(
                "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','REC_A','1')");
            t.PasoAparte("Paso", [&] {
                ado::injectConnectionLoss(1);
                db.EjecutarOLanzar(
                    "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','REC_B','1')");
            });
        },
        &incompletos);
    EXPECT_FALSE(confirmada);
    EXPECT_TRUE(incompletos.isEmpty());
    EXPECT_TRUE(columna("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'REC%'").isEmpty());
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].title, "AVISO AL OPERADOR");
    // The words say what No does: the operator goes back, nothing is stored.
    EXPECT_TRUE(ui_.messages()[0].text.endsWith("Elija NO para volver sin grabar"))
        << ui_.messages()[0].text.toStdString();
}

// The one error a refused owner leaves with: the database's reason first, then the words that nothing of
// it was stored, once, however deep the owner that raised it; its numbers stay the database's, so that
// whoever shows it still tells a conversion or a constraint by them.
TEST_F(RecoveryTest, UnDuenoRechazadoDiceQueNoGraboNada) {
    kv::DB_Dll& db = kv::gDB();
    for (const bool anidado : {false, true}) {
        SCOPED_TRACE(anidado ? "nested owner" : "owner");
        const auto cuerpo = [&](kv::Transaccion&) {
            db.EjecutarOLanzar(
                "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','REC_A','1')");
            db.EjecutarOLanzar("INSERT INTO NO_EXISTE (A) VALUES (1)");
        };
        try {
            kv::EjecutarEnTransaccion(db, "Prueba", [&](kv::Transaccion& t) {
                if (anidado)
                    kv::EjecutarEnTransaccion(db, "Interno", cuerpo);
                else
                    cuerpo(t);
            });
            ADD_FAILURE() << "the refusal reaches the owner";
        } catch (const ado::Error& e) {
            EXPECT_EQ(e.nativeError(), ado::native::kMissingObject);
            EXPECT_TRUE(e.description().contains("NO_EXISTE", Qt::CaseInsensitive))
                << e.description().toStdString();
            EXPECT_TRUE(e.description().endsWith(kv::NadaGrabado())) << e.description().toStdString();
            EXPECT_EQ(e.description().count(kv::NadaGrabado()), 1);
        }
        EXPECT_TRUE(columna("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'REC%'").isEmpty());
    }
    // An error of the program's own, not the database's, says the same.
    try {
        kv::EjecutarEnTransaccion(db, "Prueba",
                                  [&](kv::Transaccion&) { throw core::AppError(-1, "Falta algo."); });
    } catch (const ado::Error&) {
        ADD_FAILURE() << "stays the program's error";
    } catch (const core::AppError& e) {
        EXPECT_EQ(e.number(), -1);
        EXPECT_EQ(e.description(), "Falta algo." + core::kCrLf + core::kCrLf + kv::NadaGrabado());
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

struct LecturaRechazada {
    const char* nombre;
    std::function<void(kv::DB_Dll&)> leer;
};

class LecturaRechazadaTest : public RecoveryTest, public ::testing::WithParamInterface<LecturaRechazada> {};

// A read the database refuses inside an owner's transaction (here a table an older database lacks) is not a
// lost link: the body stops there, the owner gets one error naming what it was doing and the database's
// reason, nothing is stored, nobody is asked anything and the body runs once.
TEST_P(LecturaRechazadaTest, FallaLaTransaccionUnaVezSinPreguntar) {
    kv::DB_Dll& db = kv::gDB();
    int corridas = 0;
    QString error;
    try {
        kv::EjecutarEnTransaccion(db, "Crear ejercicio", [&](kv::Transaccion&) {
            ++corridas;
            db.EjecutarOLanzar(
                "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','REC_A','1')");
            GetParam().leer(db);
            db.EjecutarOLanzar(
                "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','REC_B','1')");
        });
        ADD_FAILURE() << "the refusal reaches the owner";
    } catch (const core::AppError& e) {
        error = e.description();
    }
    EXPECT_EQ(corridas, 1);
    EXPECT_TRUE(error.contains("Crear ejercicio")) << error.toStdString();
    EXPECT_TRUE(error.contains("NO_EXISTE", Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_TRUE(columna("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'REC%'").isEmpty());
    EXPECT_EQ(db.ProfundidadTransaccion(), 0);
    EXPECT_FALSE(db.TransaccionFallida());
    EXPECT_TRUE(db.gOpenFlag);
}

INSTANTIATE_TEST_SUITE_P(
    Lecturas, LecturaRechazadaTest,
    ::testing::Values(
        LecturaRechazada{"Recordset",
                         [](kv::DB_Dll& db) {
                             ado::RecordsetPtr rs;
                             db.AbrirRecordset("SELECT * FROM NO_EXISTE", rs);
                             // What a caller would do next with a closed recordset must not be reached.
                             rs->fields("A").value();
                         }},
        LecturaRechazada{"ExisteEnTabla", [](kv::DB_Dll& db) { db.ExisteEnTabla("NO_EXISTE", "1", "A"); }},
        LecturaRechazada{"DatosTabla", [](kv::DB_Dll& db) { db.DatosTabla("NO_EXISTE", "1", "B", "A"); }},
        LecturaRechazada{"BuscaMaximo", [](kv::DB_Dll& db) { db.BuscaMaximo("NO_EXISTE", "A"); }}),
    [](const ::testing::TestParamInfo<LecturaRechazada>& info) { return std::string(info.param.nombre); });

class LecturaEnFallidaTest : public RecoveryTest, public ::testing::WithParamInterface<LecturaRechazada> {};

// A read that meets its owner's transaction failed raises instead of answering blank, so that the body
// decides nothing from values it never read: a lost link as a lost link (whoever catches it on the way
// tells it by the error alone) and the owner asks; a transaction an inner rollback undid as SQL Server's
// 3930, and nothing is stored.
TEST_P(LecturaEnFallidaTest, LaLecturaDetieneElCuerpo) {
    kv::DB_Dll& db = kv::gDB();
    for (const bool perdida : {true, false}) {
        SCOPED_TRACE(perdida ? "lost link" : "inner rollback");
        const qsizetype antes = ui_.messages().size();
        if (perdida) ui_.queueMessageAnswer(core::kNo); // the owner's question: leave
        bool siguio = false;
        bool enlacePerdido = false;
        long nativo = 0;
        try {
            db.EjecutarTransaccion("Prueba", [&] {
                db.EjecutarOLanzar("BEGIN TRANSACTION");
                db.EjecutarOLanzar(
                    "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','REC_A','1')");
                if (perdida) {
                    ado::injectConnectionLoss(1);
                } else {
                    db.EjecutarOLanzar("BEGIN TRANSACTION");
                    db.EjecutarOLanzar("ROLLBACK TRANSACTION");
                }
                try {
                    GetParam().leer(db);
                } catch (const core::AppError& e) {
                    enlacePerdido = db.linkLost(e);
                    if (const auto* a = dynamic_cast<const ado::Error*>(&e)) nativo = a->nativeError();
                    throw;
                }
                siguio = true;
            });
        } catch (const core::AppError& e) {
            EXPECT_FALSE(perdida) << e.description().toStdString();
        }
        ado::injectConnectionLoss(0);
        EXPECT_FALSE(siguio);
        EXPECT_EQ(enlacePerdido, perdida);
        if (!perdida) {
            EXPECT_EQ(nativo, 3930);
        }
        EXPECT_EQ(ui_.messages().size() - antes, perdida ? 1 : 0);
        EXPECT_TRUE(columna("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'REC%'").isEmpty());
        EXPECT_FALSE(db.TransaccionFallida());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lecturas, LecturaEnFallidaTest,
    ::testing::Values(LecturaRechazada{"Recordset",
                                       [](kv::DB_Dll& db) {
                                           ado::RecordsetPtr rs;
                                           db.AbrirRecordset("SELECT * FROM TA_CONFIGURACION", rs);
                                       }},
                      LecturaRechazada{
                          "ExisteEnTabla",
                          [](kv::DB_Dll& db) { db.ExisteEnTabla("TA_CONFIGURACION", "REC_A", "CLAVE"); }},
                      LecturaRechazada{"DatosTabla",
                                       [](kv::DB_Dll& db) {
                                           db.DatosTabla("TA_CONFIGURACION", "REC_A", "VALOR", "CLAVE");
                                       }}),
    [](const ::testing::TestParamInfo<LecturaRechazada>& info) { return std::string(info.param.nombre); });

// The provider's number alone is also its generic failure (a full disk, a statement it could not run): with
// the link up, an error that carries it, whole or cut to the program's error, fails its owner once, with
// nothing stored and nobody asked. Only the database's own state or number tells a lost link.
TEST_F(RecoveryTest, ElErrorGenericoDelProveedorConElEnlaceArribaNoEsUnaPerdida) {
    kv::DB_Dll& db = kv::gDB();
    const struct {
        const char* caso;
        std::function<void()> lanzar;
        bool perdida;
    } casos[] = {
        {"copia sin el estado", [] { throw core::AppError(ado::err::kProvider, "Unspecified error"); },
         false},
        {"falla genérica",
         [] {
             throw ado::Error(ado::err::kProvider, "SQL logic error", "x", ado::native::kSqliteBase + 1,
                              "HY000");
         },
         false},
        {"disco lleno",
         [] {
             throw ado::Error(ado::err::kProvider, "database or disk is full", "x",
                              ado::native::kSqliteBase + 13, "HY000");
         },
         false},
        {"enlace caído",
         [] {
             throw ado::Error(ado::err::kProvider, "Communication link failure", "x",
                              ado::native::kLostConnection, "08S01");
         },
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        try {
            c.lanzar();
        } catch (const core::AppError& e) {
            EXPECT_EQ(kv::DB_Dll::isLostConnection(e), c.perdida);
            EXPECT_EQ(db.linkLost(e), c.perdida);
        }
        if (c.perdida) continue;
        int corridas = 0;
        bool fallo = false;
        try {
            kv::EjecutarEnTransaccion(db, "Crear ejercicio", [&](kv::Transaccion&) {
                ++corridas;
                db.EjecutarOLanzar(
                    "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS','REC_A','1')");
                c.lanzar();
            });
        } catch (const core::AppError&) {
            fallo = true;
        }
        EXPECT_TRUE(fallo);
        EXPECT_EQ(corridas, 1);
        EXPECT_TRUE(ui_.messages().isEmpty());
        EXPECT_TRUE(columna("SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'REC%'").isEmpty());
        EXPECT_EQ(db.ProfundidadTransaccion(), 0);
    }
    // A closed link makes the bare number a loss again.
    db.gCnn->close();
    EXPECT_TRUE(db.linkLost(core::AppError(ado::err::kProvider, "Unspecified error")));
}

// The transaction statements of a step: its savepoint and the way back to it leave the level as it is.
struct Depth {
    const char* name;
    std::vector<const char*> texts;
    int depth;
};

class TransactionDepthTest : public RecoveryTest, public ::testing::WithParamInterface<Depth> {};

// The data layer follows the transaction statements of the texts it sends, and only those.
TEST_P(TransactionDepthTest, FollowsTheTransactionStatements) {
    kv::DB_Dll& db = kv::gDB();
    for (const char* text : GetParam().texts) db.EjecutaConsultaSQL(QString::fromUtf8(text));
    EXPECT_EQ(db.ProfundidadTransaccion(), GetParam().depth);
    if (db.ProfundidadTransaccion() > 0) db.EjecutaConsultaSQL("ROLLBACK TRANSACTION");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransactionDepthTest,
    ::testing::Values(
        Depth{"Begin", {"BEGIN TRANSACTION"}, 1},
        Depth{"BeginInABatch", {"begin tran\r\nUPDATE TA_USUARIOS SET Grupo = Grupo"}, 1},
        Depth{"Nested",
              {"BEGIN TRANSACTION", "BEGIN TRANSACTION \r\r\rUPDATE TA_USUARIOS SET Grupo = Grupo"},
              2},
        Depth{"InnerCommit", {"BEGIN TRANSACTION", "BEGIN TRANSACTION", "COMMIT TRANSACTION"}, 1},
        Depth{"Committed", {"BEGIN TRANSACTION", "COMMIT TRANSACTION"}, 0},
        Depth{"WordsInLiterals",
              {"BEGIN TRANSACTION", "UPDATE TA_USUARIOS SET Grupo = 'COMMIT' WHERE Nombre = 'ROLLBACK'",
               "SELECT 'BEGIN TRANSACTION' -- COMMIT"},
              1},
        Depth{"RoutineBody", {"CREATE TRIGGER T ON X FOR INSERT AS BEGIN ROLLBACK TRANSACTION END"}, 0},
        Depth{"Savepoint",
              {"BEGIN TRANSACTION", "SAVE TRANSACTION kv_paso1", "ROLLBACK TRANSACTION kv_paso1"},
              1},
        Depth{"RollbackThenStatement",
              {"BEGIN TRANSACTION", "ROLLBACK TRANSACTION\r\nINSERT INTO X VALUES (1)"},
              0},
        Depth{"FailedStatementKeepsTheLevel",
              {"BEGIN TRANSACTION", "INSERT INTO NO_EXISTE (A) VALUES (1)"},
              1}),
    [](const ::testing::TestParamInfo<Depth>& info) { return std::string(info.param.name); });

// ---- the form ------------------------------------------------------------------------------------

TEST(ReconnectForm, HasItsControlsAndFlags) {
    kv::frmReconectar form;
    EXPECT_EQ(form.windowTitle(), "Intentando reconectar con el servidor…");
    EXPECT_EQ(form.lblMensaje->objectName(), "lblMensaje");
    EXPECT_EQ(form.lblMensaje->text(), "Intentando reconectar con el servidor…");
    EXPECT_EQ(form.prgIntentos->objectName(), "prgIntentos");
    EXPECT_EQ(form.prgIntentos->maximum(), 100);
    EXPECT_EQ(form.prgIntentos->value(), 0);
    EXPECT_EQ(form.CmdReintentar->text(), "Reintentar");
    EXPECT_FALSE(form.CmdReintentar->isEnabled());
    EXPECT_EQ(form.cmdCancelar->text(), "Cerrar Sistema");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);

    form.CmdReintentar->setEnabled(true);
    form.CmdReintentar->click();
    EXPECT_TRUE(form.Reintentar);
    EXPECT_FALSE(form.Cancelar);
    form.cmdCancelar->click();
    EXPECT_TRUE(form.Cancelar);
}

TEST(ReconnectForm, TakesTheProgramsTheme) {
    kv::frmReconectar::setThemer([](QWidget& w) { w.setProperty("themed", true); });
    kv::frmReconectar form;
    EXPECT_TRUE(form.property("themed").toBool());
    kv::frmReconectar::setThemer({});
}

} // namespace
