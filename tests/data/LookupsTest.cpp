// Table lookups and maxima: their exact statement texts, and what they find
// on the demo database.

#include "data/LookupSql.h"
#include "support/ProgramDb.h"

namespace {

using kv::lookupsql::datosTabla;
using kv::lookupsql::existence;

// name becomes the test name through the lambda at the end of the instantiation. built is the
// builder's output, and expected is the exact text, spacing included.
struct TextCase {
    const char* name;
    QString built;
    QString expected;
};

class LookupTextTest : public ::testing::TestWithParam<TextCase> {};

// Compared character for character, so a changed double space fails. datosTabla appends its
// condition with AND and turns day/month/year text into an ISO stamp, or into the space-separated
// form when the file-database flag is set. maximo trims its condition and drops a blank one, while
// ultimoCodigo keeps the condition's spaces.
TEST_P(LookupTextTest, BuildsTheStatement) { EXPECT_EQ(GetParam().built, GetParam().expected); }

// A text code (8, or "8" as text) trims both the column and the value and doubles quotes. A date
// code (7) uses the trimmed value as given. Codes 3, 4 and 5 keep only the leading number, so
// 12abc gives 12 and abc gives 0, while 131 inserts the value untouched. A condition replaces the
// key comparison, and one that starts with where gets no second WHERE. The last flag selects the
// form without TOP and without trimming.
INSTANTIATE_TEST_SUITE_P(
    Texts, LookupTextTest,
    ::testing::Values(
        TextCase{"ExistsText", existence("MA_CUENTAS", " 1.1.01 ", "CODIGO", 8, "", false),
                 "SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(CODIGO)) ='1.1.01'"},
        TextCase{"ExistsQuoteDoubled", existence("TA_USUARIOS", "O'Brien", "NOMBRE", 8, "", false),
                 "SELECT TOP 1  * FROM TA_USUARIOS with(nolock)  WHERE LTRIM(RTRIM(NOMBRE)) ='O''Brien'"},
        TextCase{"ExistsTextCodeAsText", existence("T", "x", "C", QString("8"), "", false),
                 "SELECT TOP 1  * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='x'"},
        TextCase{"ExistsDate", existence("MV_EJERCICIOS", " '2024-01-01T00:00:00' ", "F", 7, "", false),
                 "SELECT TOP 1 * FROM MV_EJERCICIOS with(nolock)  WHERE F = '2024-01-01T00:00:00' "},
        TextCase{"ExistsLeadingNumber", existence("T", "12abc", "N", 3, "", false),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 12"},
        TextCase{"ExistsNoNumber", existence("T", "abc", "N", 5, "", false),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 0"},
        TextCase{"ExistsDecimalPoint", existence("T", "12.5", "N", 4, "", false),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 12.5"},
        TextCase{"ExistsLargeNumber", existence("T", "12345678.9", "N", 5, "", false),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 12345678.9"},
        TextCase{"ExistsSmallFraction", existence("T", "0.000012345", "N", 5, "", false),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 0.000012345"},
        TextCase{"ExistsOtherCode", existence("T", "X+1", "N", 131, "", false),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE N = X+1"},
        TextCase{"ExistsCondition", existence("T", "v", "C", 8, "A = 1", false),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE A = 1"},
        TextCase{"ExistsConditionWithWhere", existence("T", "v", "C", 8, " where A = 1", false),
                 "SELECT TOP 1 * FROM T with(nolock)   where A = 1"},
        TextCase{"StText", existence("T", " v ", "C", 8, "", true),
                 "SELECT * FROM T with(nolock)   WHERE C =' v '"},
        TextCase{"StNumber", existence("T", "7", "C", 3, "", true),
                 "SELECT * FROM T with(nolock)   WHERE C = 7"},
        TextCase{"StCondition", existence("T", "v", "C", 8, "A = 1", true),
                 "SELECT * FROM T with(nolock)   WHERE A = 1"},
        TextCase{"DataTrimmed", datosTabla("ta_usuarios", " ADMIN ", "nombre", 8, "", true),
                 "SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='ADMIN' "},
        TextCase{"DataCondition",
                 datosTabla("ta_usuarios", "ADMIN", "nombre", 8, "SISTEMA = 'kv000mn'", true),
                 "SELECT TOP 1 * FROM ta_usuarios with(nolock)  WHERE LTRIM(RTRIM(nombre)) ='ADMIN'  AND "
                 "SISTEMA = 'kv000mn'"},
        TextCase{"DataUntrimmed", datosTabla("T", " a'b ", "C", 8, "", false),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE C =' a''b ' "},
        TextCase{"DataQuoteCode", datosTabla("T", "x", "C", QString("'"), "", true),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE LTRIM(RTRIM(C)) ='x' "},
        TextCase{"DataDateText", datosTabla("T", "31/12/2024", "F", 7, "", true),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE F = '2024-12-31T00:00:00' "},
        TextCase{"DataDateTextOnTheFileDatabase", datosTabla("T", "31/12/2024 10:05", "F", 7, "", true, true),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE F = '2024-12-31 10:05:00' "},
        TextCase{"DataDateLiteral", datosTabla("T", "'2024-12-31T00:00:00'", "F", 7, "A=1", true),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE F = '2024-12-31T00:00:00'  AND A=1"},
        TextCase{"DataNumber", datosTabla("T", "5", "N", 3, "A=1", true),
                 "SELECT TOP 1 * FROM T with(nolock)  WHERE N = 5 AND A=1"},
        TextCase{"Maximum", kv::lookupsql::maximo("MV_EJERCICIOS", "PERIODO", ""),
                 "SELECT MAX(PERIODO) AS MAYOR FROM MV_EJERCICIOS"},
        TextCase{"MaximumBlankCondition", kv::lookupsql::maximo("T", "N", "  "),
                 "SELECT MAX(N) AS MAYOR FROM T"},
        TextCase{"MaximumCondition", kv::lookupsql::maximo("T", "N", "  A = 1 "),
                 "SELECT MAX(N) AS MAYOR FROM T WHERE A = 1"},
        TextCase{"Minimum", kv::lookupsql::minimo("T", "N", "A = 1"),
                 "SELECT MIN(N) AS MENOR FROM T  with(nolock)  WHERE A = 1"},
        TextCase{"LastCode", kv::lookupsql::ultimoCodigo("T", "N", " A = 1"),
                 "SELECT MAX(N) AS MAYOR FROM T WHERE  A = 1"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Opens the demo database as start-up does before each test, so gDB is the connection under test.
class LookupTest : public testsupport::ProgramDb {
protected:
    LookupTest() : ProgramDb(Apertura::SoloLaBase) {}
    void SetUp() override { abrirComoInicio(); }
};

// The value is trimmed, so " admin " finds the administrator row. A quote in the value is doubled
// instead of breaking the statement. With an empty value the condition alone decides. No box
// appears, so none of these lookups raised an error.
TEST_F(LookupTest, ExistenceTestsFindRows) {
    kv::DB_Dll& db = kv::gDB();
    EXPECT_TRUE(db.ExisteEnTabla("TA_USUARIOS", " admin ", "NOMBRE"));
    EXPECT_FALSE(db.ExisteEnTabla("TA_USUARIOS", "NADIE", "NOMBRE"));
    EXPECT_FALSE(db.ExisteEnTabla("TA_USUARIOS", "O'Brien", "NOMBRE"));
    EXPECT_TRUE(db.ExisteEnTabla("TA_USUARIOS", "", "NOMBRE", nullptr, 8, "Administrador = 1"));
    EXPECT_TRUE(db.ExisteEnTabla("MV_EJERCICIOS", "0", "PERIODO", nullptr, 3, " WHERE PERIODO > 0"));
    // The variant compares the column as stored with the value as given.
    EXPECT_FALSE(db.ExisteEnTablaST("TA_USUARIOS", " ADMIN", "NOMBRE"));
    EXPECT_TRUE(db.ExisteEnTablaST("TA_USUARIOS", "ADMIN", "NOMBRE"));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A found row leaves the caller's recordset positioned on it and readable by column. A miss leaves
// it open at end of file, not closed.
TEST_F(LookupTest, TheCallersRecordsetStaysOnTheRowFound) {
    ado::RecordsetPtr rs;
    ASSERT_TRUE(kv::gDB().ExisteEnTabla("TA_USUARIOS", "ADMIN", "NOMBRE", &rs));
    EXPECT_EQ(rs->fields("sistema").toString(), "kv000mn");
    EXPECT_FALSE(kv::gDB().ExisteEnTabla("TA_USUARIOS", "NADIE", "NOMBRE", &rs));
    EXPECT_EQ(rs->state(), ado::adStateOpen);
    EXPECT_TRUE(rs->eof());
}

// Read-only when asked; otherwise the caller's recordset is opened again with the cursor and lock types it
// carries, so it can be written through only when the caller opened it for that.
TEST_F(LookupTest, TheCallersRecordsetKeepsItsOwnCursorAndLock) {
    kv::DB_Dll& db = kv::gDB();
    struct Caso {
        const char* nombre;
        int cursor, bloqueo; // of the caller's last open; -1: a recordset never opened
        bool soloLectura;
        int cursorAbierto, bloqueoAbierto;
    } const casos[] = {
        {"updatable, written through", ado::adOpenDynamic, ado::adLockOptimistic, false, ado::adOpenDynamic,
         ado::adLockOptimistic},
        {"keyset, pessimistic", ado::adOpenKeyset, ado::adLockPessimistic, false, ado::adOpenKeyset,
         ado::adLockPessimistic},
        {"never opened", -1, -1, false, ado::adOpenForwardOnly, ado::adLockReadOnly},
        {"read-only asked", ado::adOpenDynamic, ado::adLockOptimistic, true, ado::adOpenForwardOnly,
         ado::adLockReadOnly},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ado::RecordsetPtr rs = std::make_shared<ado::Recordset>();
        // Rows with -1 skip this open, so the lookup meets a recordset that was never opened and
        // falls back to forward-only, read-only.
        if (c.cursor >= 0) db.AbrirRecordset("TA_USUARIOS", rs, db.gCnn, c.cursor, c.bloqueo);
        ASSERT_TRUE(db.ExisteEnTabla("TA_USUARIOS", "ADMIN", "NOMBRE", &rs, 8, {}, c.soloLectura));
        EXPECT_EQ(rs->cursorType(), c.cursorAbierto);
        EXPECT_EQ(rs->lockType(), c.bloqueoAbierto);
        // Writability is judged from the lock the lookup reopened with. A read-only recordset
        // throws ado::Error on assignment, and the DatosTabla check below shows whether the write
        // reached the table.
        const bool escribible = c.bloqueoAbierto != ado::adLockReadOnly;
        // cursor*10+lock gives each case its own group text, so a value left by an earlier case
        // cannot satisfy this case's check.
        const QString grupo = QStringLiteral("GRUPO %1").arg(c.cursorAbierto * 10 + c.bloqueoAbierto);
        if (escribible) {
            rs->fields("Grupo").setValue(grupo);
            rs->update();
        } else {
            EXPECT_THROW(rs->fields("Grupo").setValue(grupo), ado::Error);
        }
        EXPECT_EQ(db.DatosTabla("ta_usuarios", "ADMIN", "Grupo", "nombre").toString() == grupo, escribible);
        db.CierraRecordset(rs);
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A missing row reads as an empty string, not as an invalid QVariant, and a numeric column comes
// back as text.
TEST_F(LookupTest, DatosTablaReturnsTheColumnAsText) {
    kv::DB_Dll& db = kv::gDB();
    EXPECT_EQ(db.DatosTabla("ta_usuarios", " ADMIN ", "Grupo", "nombre"), QVariant("ADMINISTRADORES"));
    EXPECT_EQ(db.DatosTabla("ta_usuarios", "ADMIN", "Administrador", "nombre"), QVariant("1"));
    EXPECT_EQ(db.DatosTabla("ta_usuarios", "ADMINISTRADORES", "UNegocio", "nombre"), QVariant(""));
    EXPECT_EQ(db.DatosTabla("ta_usuarios", "NADIE", "Grupo", "nombre"), QVariant(""));
    EXPECT_EQ(db.DatosTabla("ta_usuarios", "O'Brien", "Grupo", "nombre"), QVariant(""));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A date looked up in a date column (whatever its name) is written as the file database stores it.
TEST_F(LookupTest, DatosTablaFindsADateInTheStoredForm) {
    // The row stores the date as text. The day/month/year lookup with code 7 is turned into the
    // same stored form so it matches.
    kv::DB_Dll& db = kv::gDB();
    db.EjecutaConsultaSQL("INSERT INTO MV_ASIENTOS (TC, Ajuste_Hasta) VALUES ('AJ', '2024-12-31 00:00:00')");
    ASSERT_TRUE(db.gCnn->errors().empty());
    EXPECT_EQ(db.DatosTabla("MV_ASIENTOS", "31/12/2024", "TC", "Ajuste_Hasta", 7), QVariant("AJ"));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// The data layer's date literal on the file database is its stored text, in a date column whatever its
// name: the row written with it reads back as that moment, and a lookup by the same literal finds it.
TEST_F(LookupTest, TheDateLiteralIsStoredAsTheFileDatabaseStoresDates) {
    // Each input form, day/month/year with or without a time and ISO with a T, becomes the quoted
    // yyyy-MM-dd HH:mm:ss text. SQLite's typeof shows it is kept as text, and the same literal
    // finds the row again.
    kv::DB_Dll& db = kv::gDB();
    const std::pair<const char*, QDateTime> cases[] = {
        {"31/01/2024 10:00", QDateTime(QDate(2024, 1, 31), QTime(10, 0))},
        {"2024-01-31T10:00:05", QDateTime(QDate(2024, 1, 31), QTime(10, 0, 5))},
        {"1/2/2026", QDateTime(QDate(2026, 2, 1), QTime(0, 0))},
    };
    for (const auto& [texto, momento] : cases) {
        const QString literal = db.FechaSQL(texto);
        const QString stored = momento.toString("yyyy-MM-dd HH:mm:ss");
        EXPECT_EQ(literal, "'" + stored + "'") << texto;
        // Cleared each round, so the single row read back is the one just written.
        ejecutar("DELETE FROM MV_ASIENTOS");
        db.EjecutaConsultaSQL("INSERT INTO MV_ASIENTOS (TC, FECHA, Ajuste_Hasta) VALUES ('AJ', " + literal +
                              ", " + literal + ")");
        ASSERT_TRUE(db.gCnn->errors().empty()) << texto;
        EXPECT_EQ(filas("SELECT typeof(FECHA), FECHA || '', typeof(Ajuste_Hasta), Ajuste_Hasta || '' FROM "
                        "MV_ASIENTOS"),
                  QStringList{"text|" + stored + "|text|" + stored})
            << texto;
        ado::RecordsetPtr rs;
        db.AbrirRecordset("SELECT FECHA, Ajuste_Hasta FROM MV_ASIENTOS WHERE Ajuste_Hasta = " + literal +
                              " AND FECHA = " + literal,
                          rs);
        ASSERT_TRUE(rs && rs->state() == ado::adStateOpen && !rs->eof()) << texto;
        EXPECT_EQ(rs->fields("Ajuste_Hasta").value().toDateTime(), momento) << texto;
        EXPECT_EQ(rs->fields("FECHA").value().toDateTime(), momento) << texto;
        db.CierraRecordset(rs);
        EXPECT_EQ(db.DatosTabla("MV_ASIENTOS", texto, "TC", "Ajuste_Hasta", 7), QVariant("AJ")) << texto;
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// With the two trailing flags set, a missing column quietly gives an empty string. Without them
// the error goes to the operator as abort, retry or ignore, and Abort yields an invalid QVariant.
TEST_F(LookupTest, DatosTablaOnAMissingColumn) {
    kv::DB_Dll& db = kv::gDB();
    EXPECT_EQ(db.DatosTabla("ta_usuarios", "ADMIN", "NoExiste", "nombre", 8, "", true, true), QVariant(""));
    EXPECT_TRUE(ui_.messages().isEmpty());

    ui_.queueMessageAnswer(core::kAbort);
    EXPECT_FALSE(db.DatosTabla("ta_usuarios", "ADMIN", "NoExiste", "nombre").isValid());
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].title, "Aviso al Operador");
    EXPECT_EQ(ui_.messages()[0].flags, ui::kAbortRetryIgnore | ui::kCritical);
}

// Retry runs the failing statement again, so a second box follows, and Abort then ends the lookup
// with false.
TEST_F(LookupTest, AnErrorOfAnExistenceTestIsAskedAbout) {
    ui_.queueMessageAnswer(core::kRetry);
    ui_.queueMessageAnswer(core::kAbort);
    EXPECT_FALSE(kv::gDB().ExisteEnTabla("NO_EXISTE", "x", "CODIGO"));
    ASSERT_EQ(ui_.messages().size(), 2);
    EXPECT_EQ(ui_.messages()[0].title, "Aviso al Operador");
    EXPECT_TRUE(ui_.messages()[0].text.contains("NO_EXISTE", Qt::CaseInsensitive));
}

// On an empty table a numeric maximum is 0.0 and a date maximum an empty string, and numbers come
// back as doubles. A missing table throws ado::Error to the caller instead of asking the operator.
TEST_F(LookupTest, Maxima) {
    kv::DB_Dll& db = kv::gDB();
    db.EjecutaConsultaSQL("DELETE FROM MV_EJERCICIOS");
    EXPECT_EQ(db.BuscaMaximo("MV_EJERCICIOS", "PERIODO", 3), QVariant(0.0));
    EXPECT_EQ(db.BuscaMaximo("MV_EJERCICIOS", "[Fecha Hasta]", 7), QVariant(QString()));
    db.EjecutaConsultaSQL(
        "INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Hasta]) VALUES (3, '2024-12-31 00:00:00')");
    db.EjecutaConsultaSQL(
        "INSERT INTO MV_EJERCICIOS (PERIODO, [Fecha Hasta]) VALUES (7, '2025-12-31 00:00:00')");
    EXPECT_EQ(db.BuscaMaximo("MV_EJERCICIOS", "PERIODO"), QVariant(7.0));
    EXPECT_EQ(db.BuscaMaximo("MV_EJERCICIOS", "PERIODO", 3, ""), QVariant(7.0));
    EXPECT_EQ(db.BuscaMaximo("MV_EJERCICIOS", "PERIODO", {}, "PERIODO < 5"), QVariant(3.0));
    EXPECT_TRUE(db.BuscaMaximo("MV_EJERCICIOS", "[Fecha Hasta]", 7).toString().startsWith("2025-12-31"));
    EXPECT_EQ(db.BuscaMinimo("MV_EJERCICIOS", "PERIODO"), QVariant(3.0));
    EXPECT_EQ(db.BuscaUltimoCodigo("MV_EJERCICIOS", "PERIODO", 8, " PERIODO > 3"), QVariant(7.0));
    EXPECT_THROW(db.BuscaMaximo("NO_EXISTE", "N"), ado::Error);
}

// Codes that start with 0 are not counted, so 0999 loses to 500. The spaces before 500 and 20 do
// not keep them out.
TEST_F(LookupTest, ArticleCodesBeginningWithZeroAreLeftOut) {
    kv::DB_Dll& db = kv::gDB();
    db.EjecutaConsultaSQL("DELETE FROM V_MA_ARTICULOS");
    for (const char* code : {"0999", " 500", " 20"})
        db.EjecutaConsultaSQL(
            QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('%1')").arg(code));
    EXPECT_EQ(db.BuscaMaximo("v_ma_articulos", "IDARTICULO"), QVariant(500.0));
}

// Codes may be given as numbers or as text ("133"). Here each code falls in at most one family,
// and 205 in none. Only the date and text codes are quoted with a single quote.
TEST(FieldTypes, ClassifiesAdoTypeCodes) {
    kv::DB_Dll db;
    struct Case {
        QVariant code;
        bool date, text, numeric, currency, boolean;
        QString quote;
    };
    const Case cases[] = {
        {7, true, false, false, false, false, "'"},
        {135, true, false, false, false, false, "'"},
        {QString("133"), true, false, false, false, false, "'"},
        {202, false, true, false, false, false, "'"},
        {129, false, true, false, false, false, "'"},
        {3, false, false, true, false, false, ""},
        {131, false, false, true, false, false, ""},
        {6, false, false, false, true, false, ""},
        {11, false, false, false, false, true, ""},
        {205, false, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toString().toStdString());
        EXPECT_EQ(db.adodate(c.code), c.date);
        EXPECT_EQ(db.ADOText(c.code), c.text);
        EXPECT_EQ(db.ADONumeric(c.code), c.numeric);
        EXPECT_EQ(db.ADOCurrency(c.code), c.currency);
        EXPECT_EQ(db.ADOBoolean(c.code), c.boolean);
        EXPECT_EQ(db.ADOComilla(c.code), c.quote);
    }
}

} // namespace
