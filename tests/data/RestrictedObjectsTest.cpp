// The restricted-object rewrite for users who are not administrators, and
// where statements and recordsets apply it.

#include "data/Globals.h"
#include "support/ProgramDb.h"

namespace {

// One row of the rewrite table: the role and confidentiality switches, the SQL handed in and the
// exact text expected back; name becomes the generated test name.
struct RewriteCase {
    const char* name;
    bool admin;
    // Copied into the process-wide kv::gSSConfidencialidad; with it false, MV_ASIENTOS keeps its
    // name while V_TA_CAJAS is still renamed, as the cases below show.
    bool confidencialidad;
    QString input;
    QString expected;
};

class RewriteTest : public ::testing::TestWithParam<RewriteCase> {};

// Each case uses a fresh DB_Dll for the role flag but sets a global for confidentiality, so the
// outcome depends on both.
TEST_P(RewriteTest, RewritesTheNamesOfRestrictedObjects) {
    const RewriteCase& c = GetParam();
    kv::DB_Dll db;
    db.gEsAdmin = c.admin;
    kv::gSSConfidencialidad = c.confidencialidad;
    EXPECT_EQ(db.SS_TSinonimos(c.input), c.expected);
    // Resetting the globals keeps this case's confidentiality setting from leaking into the next
    // case or fixture; EXPECT_EQ does not abort, so this line always runs.
    kv::resetGlobals();
}

// A single marker outside quotes strips every marker and switches off all rewriting, so even
// SS_MA_CUENTAS goes back to MA_CUENTAS. Otherwise a name is renamed, case-insensitively, only
// when followed by a blank or a dot: at the end, or before a line break, comma or ')', it stays.
// The diary cost-centre table gets its own name with an extra underscore. Braces only rename
// MA_CUENTAS. Quoted text, doubled quotes included, is never touched.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewriteTest,
    ::testing::Values(
        RewriteCase{"AdminMarkerRemoved", true, true, "SELECT * FROM @Admin_MA_CUENTAS m",
                    "SELECT * FROM MA_CUENTAS m"},
        RewriteCase{"AdminUnchanged", true, true, "SELECT * FROM MA_CUENTAS m", "SELECT * FROM MA_CUENTAS m"},
        RewriteCase{"BlankBothSides", false, true, "SELECT c.CODIGO FROM ma_cuentas c WHERE c.IMPUTABLE = 1",
                    "SELECT c.CODIGO FROM SS_MA_CUENTAS c WHERE c.IMPUTABLE = 1"},
        RewriteCase{"AtTheEnd", false, true, "SELECT * FROM MA_CUENTAS", "SELECT * FROM MA_CUENTAS"},
        RewriteCase{"BeforeLineBreak", false, true, "SELECT * FROM MA_CUENTAS\r\nWHERE 1=1",
                    "SELECT * FROM MA_CUENTAS\r\nWHERE 1=1"},
        RewriteCase{"BeforeCommaOrParen", false, true, "SELECT * FROM MA_CUENTAS,V_TA_CAJAS) x",
                    "SELECT * FROM MA_CUENTAS,V_TA_CAJAS) x"},
        RewriteCase{"ParenAndDotForms", false, true,
                    "SELECT MA_CUENTAS.CODIGO FROM (V_TA_CAJAS.X,V_TA_DEPOSITO.Y",
                    "SELECT SS_MA_CUENTAS.CODIGO FROM (SS_V_TA_CAJAS.X,SS_V_TA_DEPOSITO.Y"},
        RewriteCase{"BraceOnlyForAccounts", false, true, "{MA_CUENTAS.CODIGO} {V_TA_CAJAS.CODIGO}",
                    "{SS_MA_CUENTAS.CODIGO} {V_TA_CAJAS.CODIGO}"},
        RewriteCase{"DiaryTablesKeptApart", false, true,
                    "SELECT * FROM AC_CUENTASDIARIO a, AC_CUENTASDIARIO_CCOSTO c WHERE 1=1",
                    "SELECT * FROM SS_AC_CUENTASDIARIO a, SS_AC_CUENTAS_DIARIO_CCOSTO c WHERE 1=1"},
        RewriteCase{"CostCentreDiaryWithComma", false, true, "SELECT x FROM t,AC_CUENTASDIARIO_CCOSTO.y",
                    "SELECT x FROM t,SS_AC_CUENTAS_DIARIO_CCOSTO.y"},
        RewriteCase{"OneMarkerKeepsAccountsReal", false, true,
                    "SELECT * FROM MA_CUENTAS m JOIN @Admin_V_TA_CAJAS c ON 1=1 JOIN SS_MA_CUENTAS s ON 1=1",
                    "SELECT * FROM MA_CUENTAS m JOIN V_TA_CAJAS c ON 1=1 JOIN MA_CUENTAS s ON 1=1"},
        RewriteCase{"CapitalMarker", false, true, "SELECT * FROM @ADMIN_MV_ASIENTOS a WHERE 1=1",
                    "SELECT * FROM MV_ASIENTOS a WHERE 1=1"},
        RewriteCase{"EntriesWithoutConfidentialityUntouched", false, false,
                    "SELECT * FROM mv_asientos a JOIN V_TA_CAJAS c ON 1=1",
                    "SELECT * FROM mv_asientos a JOIN V_TA_CAJAS c ON 1=1"},
        RewriteCase{"OthersWithoutConfidentialityRewritten", false, false, "SELECT * FROM V_TA_CAJAS c",
                    "SELECT * FROM SS_V_TA_CAJAS c"},
        RewriteCase{"EntriesWithConfidentiality", false, true, "SELECT * FROM MV_ASIENTOS a",
                    "SELECT * FROM SS_MV_ASIENTOS a"},
        RewriteCase{"FamiliesAndDeposits", false, true, "SELECT * FROM V_TA_FAMILIAS f, V_TA_DEPOSITO d ",
                    "SELECT * FROM SS_V_TA_FAMILIAS f, SS_V_TA_DEPOSITO d "},
        // Values are stored as typed: what a quoted text holds is never rewritten, nor taken as a marker.
        RewriteCase{"NameInsideAValueStays", false, true,
                    "SELECT * FROM MA_CUENTAS m WHERE m.NOMBRE = 'ver MA_CUENTAS aqui' ",
                    "SELECT * FROM SS_MA_CUENTAS m WHERE m.NOMBRE = 'ver MA_CUENTAS aqui' "},
        RewriteCase{"MarkerInsideAValueStays", true, true, "UPDATE T SET A = 'a@Admin_b', B = N'@ADMIN_'",
                    "UPDATE T SET A = 'a@Admin_b', B = N'@ADMIN_'"},
        RewriteCase{"MarkerInsideAValueKeepsNothingReal", false, true,
                    "SELECT * FROM MA_CUENTAS m WHERE m.NOMBRE = '@Admin_'",
                    "SELECT * FROM SS_MA_CUENTAS m WHERE m.NOMBRE = '@Admin_'"},
        RewriteCase{
            "QuoteDoubledInsideAValue", false, true,
            "SELECT * FROM V_TA_CAJAS c WHERE c.N = 'it''s V_TA_CAJAS ' AND c.M = ' MA_CUENTAS '",
            "SELECT * FROM SS_V_TA_CAJAS c WHERE c.N = 'it''s V_TA_CAJAS ' AND c.M = ' MA_CUENTAS '"}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

// Runs against a real opened database, so these tests check where the rewrite is applied, not only
// the string transformation.
class StatementFilterTest : public testsupport::ProgramDb {
protected:
    StatementFilterTest() : ProgramDb(Apertura::SoloLaBase) {}
    void SetUp() override {
        abrirComoInicio(false);
        // Set after opening, so every test here also renames MV_ASIENTOS, as in the
        // EntriesWithConfidentiality case.
        kv::gSSConfidencialidad = true;
    }
};

// EjecutaConsultaSQL takes the text by reference and hands back what it ran. Plain DELETE and
// INSERT come back unchanged, and a SELECT only loses its marker. A DROP-then-CREATE batch is
// renamed unless it also holds DELETE, even inside a trailing comment, or holds a marker.
TEST_F(StatementFilterTest, StatementsRewriteOnlyCreateAndDropBatches) {
    struct Case {
        QString input;
        QString handedBack;
    };
    const Case cases[] = {
        {"DELETE FROM MA_CUENTAS WHERE CODIGO = 'X'", "DELETE FROM MA_CUENTAS WHERE CODIGO = 'X'"},
        {"INSERT INTO AUX_ERR (Proceso) SELECT CODIGO FROM MA_CUENTAS WHERE 1=0",
         "INSERT INTO AUX_ERR (Proceso) SELECT CODIGO FROM MA_CUENTAS WHERE 1=0"},
        {"SELECT * FROM @Admin_MA_CUENTAS WHERE 1=0", "SELECT * FROM MA_CUENTAS WHERE 1=0"},
        {"DROP VIEW V_PRUEBA\r\nCREATE VIEW V_PRUEBA AS SELECT * FROM MV_ASIENTOS WHERE 1=1",
         "DROP VIEW V_PRUEBA\r\nCREATE VIEW V_PRUEBA AS SELECT * FROM SS_MV_ASIENTOS WHERE 1=1"},
        {"DROP VIEW V_PRUEBA\r\nCREATE VIEW V_PRUEBA AS SELECT * FROM MV_ASIENTOS WHERE 1=1 -- DELETE",
         "DROP VIEW V_PRUEBA\r\nCREATE VIEW V_PRUEBA AS SELECT * FROM MV_ASIENTOS WHERE 1=1 -- DELETE"},
        {"DROP VIEW V_PRUEBA\r\nCREATE VIEW V_PRUEBA AS SELECT * FROM MV_ASIENTOS m JOIN @admin_V_TA_CAJAS c "
         "ON 1=1",
         "DROP VIEW V_PRUEBA\r\nCREATE VIEW V_PRUEBA AS SELECT * FROM MV_ASIENTOS m JOIN V_TA_CAJAS c ON "
         "1=1"},
    };
    for (const Case& c : cases) {
        QString sql = c.input;
        kv::gDB().EjecutaConsultaSQL(sql);
        EXPECT_EQ(sql, c.handedBack);
    }
    // None of these statements, including the failing DROP of a view that may not exist, leaves a
    // message for the user.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// Both roles must store the quoted text byte for byte, marker and table name included, and raise
// no connection error.
TEST_F(StatementFilterTest, ValuesAreStoredAsTyped) {
    for (bool admin : {true, false}) {
        kv::gDB().gEsAdmin = admin;
        // Emptying the table first means the column read below sees only this iteration's row.
        kv::gDB().EjecutaConsultaSQL("DELETE FROM AUX_ERR");
        QString sql = "INSERT INTO AUX_ERR (Proceso) VALUES ('a@Admin_b MA_CUENTAS ')";
        kv::gDB().EjecutaConsultaSQL(sql);
        EXPECT_TRUE(kv::gDB().gCnn->errors().empty());
        EXPECT_EQ(columna("SELECT Proceso FROM AUX_ERR"), QStringList{"a@Admin_b MA_CUENTAS "}) << admin;
    }
}

// The drivers end a statement's text at a NUL character: such a value is refused with a message that
// says why, nothing is stored and nothing ends the program.
TEST_F(StatementFilterTest, AValueHoldingANulCharacterIsRefusedWithAClearMessage) {
    // SQLValue quotes the value, but the embedded NUL would cut the text short, so the statement
    // must be refused before it runs.
    const QString value = QStringLiteral("ana") + QChar(u'\0') + QStringLiteral("x");
    kv::gDB().EjecutaConsultaSQL("INSERT INTO AUX_ERR (Proceso) VALUES (" + kv::gDB().SQLValue(value) + ")");
    const ado::Errors& errors = kv::gDB().gCnn->errors();
    // The refusal is recorded as exactly one error on the connection rather than as a thrown
    // failure.
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors[0].description.contains("carácter nulo")) << errors[0].description.toStdString();
    EXPECT_TRUE(columna("SELECT Proceso FROM AUX_ERR").isEmpty());

    ado::RecordsetPtr rs;
    // The recordset path reports through a message box; queuing Ignore answers it so the test can
    // check the program keeps running.
    ui_.queueMessageAnswer(core::kIgnore);
    kv::gDB().AbrirRecordset("SELECT * FROM TA_USUARIOS WHERE NOMBRE = " + kv::gDB().SQLValue(value), rs);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.contains("carácter nulo"));
    EXPECT_FALSE(ui_.endedWith().has_value());
}

// The DROP names a view that is not the one being created, yet the CREATE still runs.
// sqlite_master shows the stored view text reading SS_MA_CUENTAS, so the renamed batch is what
// reached the database.
TEST_F(StatementFilterTest, TheRewrittenBatchRunsOnTheRestrictedView) {
    QString sql = "DROP VIEW V_NADA\r\nCREATE VIEW V_PRUEBA AS SELECT CODIGO FROM MA_CUENTAS WHERE 1=1";
    kv::gDB().EjecutaConsultaSQL(sql);
    EXPECT_EQ(columna("SELECT sql FROM sqlite_master WHERE name = 'V_PRUEBA'").value(0),
              "CREATE VIEW V_PRUEBA AS SELECT CODIGO FROM SS_MA_CUENTAS WHERE 1=1");
}

// Unlike statements, AbrirRecordset renames every query it opens and writes the result back into
// the caller's string. The open recordset's source is that renamed text and it returns rows. The
// INSERT ... SELECT after it shows EjecutaConsultaSQL leaving the same table name alone.
TEST_F(StatementFilterTest, RecordsetsRewriteEveryQuery) {
    QString sql = "SELECT CODIGO FROM MA_CUENTAS WHERE 1=1";
    ado::RecordsetPtr rs;
    kv::gDB().AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, "SELECT CODIGO FROM SS_MA_CUENTAS WHERE 1=1");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->state(), ado::adStateOpen);
    EXPECT_FALSE(rs->eof());
    EXPECT_EQ(rs->source(), sql);

    QString statement = "INSERT INTO AUX_ERR (Proceso) SELECT CODIGO FROM MA_CUENTAS WHERE 1=0";
    kv::gDB().EjecutaConsultaSQL(statement);
    EXPECT_EQ(statement, "INSERT INTO AUX_ERR (Proceso) SELECT CODIGO FROM MA_CUENTAS WHERE 1=0");
    EXPECT_TRUE(kv::gDB().gCnn->errors().empty());
}

// The code is read with columna so the lookup uses a row that exists in the real table.
TEST_F(StatementFilterTest, ExistenceTestsReadTheRestrictedView) {
    ado::RecordsetPtr rs;
    const QString code = columna("SELECT CODIGO FROM MA_CUENTAS").value(0);
    ASSERT_FALSE(code.isEmpty());
    // ExisteEnTabla builds its own SELECT with a with(nolock) hint and renames the table in it.
    // The recordset it fills shows which name was queried.
    EXPECT_TRUE(kv::gDB().ExisteEnTabla("MA_CUENTAS", code, "CODIGO", &rs));
    EXPECT_TRUE(rs->source().contains("FROM SS_MA_CUENTAS with(nolock)"));
    // A marked name bypasses the rewrite, so the lookup reads the real table and still finds the
    // same code.
    EXPECT_TRUE(kv::gDB().ExisteEnTabla("@Admin_MA_CUENTAS", code, "CODIGO", &rs));
    EXPECT_TRUE(rs->source().contains("FROM MA_CUENTAS with(nolock)"));
}

} // namespace
