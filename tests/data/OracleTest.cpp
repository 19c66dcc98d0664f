// The Oracle dialect: the translation rules and the script runner, tested as
// text against a recording target (no Oracle server here).

#include "data/DB_Dll.h"
#include "data/OracleDialect.h"
#include "data/SqlText.h"
#include "support/ProgramDb.h"
#include "support/ServidorDePrueba.h"

#include "platform/ado/ConnectionString.h"

#include <algorithm>

namespace {

// One translation case: `name` becomes the test's suffix through the naming lambda, `input` goes
// to `kv::oracle::translate` and `expected` is its exact output, blanks included.
struct TranslateCase {
    const char* name;
    QString input;
    QString expected;
};

class OracleTranslateTest : public ::testing::TestWithParam<TranslateCase> {};

// Calls the one-argument form, with no column kinds, so the date rule uses the literal's shape
// alone.
TEST_P(OracleTranslateTest, Translates) {
    EXPECT_EQ(kv::oracle::translate(GetParam().input), GetParam().expected);
}

// The expected blanks are part of each rule. For example, TOP 10 is cut leaving two blanks after
// SELECT, and "   AND ROWNUM <= 10 " is inserted before ORDER BY. With no WHERE, " WHERE ROWNUM <=
// 5  " is appended. A short day/month date gains leading zeros inside TO_DATE, and "= ''" becomes
// " IS NULL " only after WHERE.
INSTANTIATE_TEST_SUITE_P(
    Rules, OracleTranslateTest,
    ::testing::Values(
        TranslateCase{"SingleWordLen", "len", "LENGTH"},
        TranslateCase{"SingleWordOther", "ISNULL(A,B)", "ISNULL(A,B)"},
        TranslateCase{"TopWithWhereAndOrder", "SELECT TOP 10 * FROM T WHERE A = 1 ORDER BY B",
                      "SELECT  * FROM T WHERE A = 1    AND ROWNUM <= 10  ORDER BY B"},
        TranslateCase{"TopWithoutWhere", "SELECT TOP 5 CODIGO FROM T",
                      "SELECT  CODIGO FROM T  WHERE ROWNUM <= 5  "},
        TranslateCase{"TopWithGroup", "SELECT TOP 3 A, COUNT(*) FROM T WHERE B = 2 GROUP BY A",
                      "SELECT  A, COUNT(*) FROM T WHERE B = 2    AND ROWNUM <= 3  GROUP BY A "},
        TranslateCase{"LenWithBlanks", "SELECT  LEN (NOMBRE) FROM T", "SELECT  LENGTH(NOMBRE) FROM T"},
        TranslateCase{"LenWithoutBlank", "SELECT X FROM T WHERE LEN(A) > 0",
                      "SELECT X FROM T WHERE LENGTH(A) > 0"},
        TranslateCase{"Brackets", "SELECT [Fecha Desde] FROM T", "SELECT \"Fecha Desde\" FROM T"},
        TranslateCase{"DateLiteral", "SELECT * FROM T WHERE F = '31/12/2024'",
                      "SELECT * FROM T WHERE F = TO_DATE('31/12/2024','DD/MM/YYYY')"},
        TranslateCase{"ShortDateLiteral", "SELECT * FROM T WHERE F >= '1/2/2024'",
                      "SELECT * FROM T WHERE F >= TO_DATE('01/02/2024','DD/MM/YYYY')"},
        TranslateCase{"TextLiteralStays", "SELECT * FROM T WHERE N = 'hola'",
                      "SELECT * FROM T WHERE N = 'hola'"},
        TranslateCase{"DateInsideToDateOnce", "SELECT * FROM T WHERE F = TO_DATE('31/12/2024','DD/MM/YYYY')",
                      "SELECT * FROM T WHERE F = TO_DATE('31/12/2024','DD/MM/YYYY')"},
        TranslateCase{"EmptyComparisonsAfterWhere", "SELECT * FROM T WHERE NOMBRE = '' AND CODIGO=''",
                      "SELECT * FROM T WHERE NOMBRE  IS NULL  AND CODIGO IS NULL "},
        TranslateCase{"EmptyComparisonsBeforeWhereStay", "UPDATE T SET A = '' WHERE B = ''",
                      "UPDATE T SET A = '' WHERE B  IS NULL "},
        TranslateCase{"ConvertStyle103", "SELECT CONVERT(NVARCHAR,FECHA,103) FROM T",
                      "SELECT TO_CHAR(FECHA,'DD/MM/YYYY') FROM T"},
        TranslateCase{"Other103Stays", "SELECT * FROM T WHERE A = 103", "SELECT * FROM T WHERE A = 103"},
        TranslateCase{"Functions",
                      "SELECT Charindex('a',B), SUBSTRING(B,1,2), ISNULL(C,0), CONVERT(INT,D) FROM T",
                      "SELECT InStr('a',B), SUBSTR(B,1,2), NVL(C,0), TO_NUMBER(D) FROM T"},
        TranslateCase{
            "LowerCaseWords",
            "update t set a = isnull(b,0), c = charindex('x',d), e = convert(int,f), g = substring(h,1,2) "
            "where c = ''",
            "update t set a = NVL(b,0), c = InStr('x',d), e = TO_NUMBER(f), g = SUBSTR(h,1,2) where c  IS "
            "NULL "},
        // Ignoring case, the long s is an s.
        TranslateCase{"LongS", "SELECT ſUBSTRING(A,1,2), ISNULL(B,'') FROM T WHERE C = ''",
                      "SELECT SUBSTR(A,1,2), NVL(B,'') FROM T WHERE C  IS NULL "},
        // The WHERE that the row limit writes is one for the later rules too.
        TranslateCase{"TopMakesTheWhereOfAnEmptyComparison",
                      "SELECT TOP 1 A FROM T GROUP BY A HAVING MAX(B) = ''",
                      "SELECT  A FROM T    WHERE ROWNUM <= 1  GROUP BY A HAVING MAX(B)  IS NULL  "}),
    [](const ::testing::TestParamInfo<TranslateCase>& info) { return std::string(info.param.name); });

// Values that reach a statement as quoted texts, each as a login query or a lookup would hold it: no rule
// may change, cut or move what a literal holds.
INSTANTIATE_TEST_SUITE_P(
    HostileValues, OracleTranslateTest,
    ::testing::Values(
        TranslateCase{"TopInsideALogin", "SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'xtop 0OR(1=1) y'",
                      "SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'xtop 0OR(1=1) y'"},
        TranslateCase{"TopWordInsideAValue", "SELECT * FROM T WHERE A = 'top 5 x' AND B = 1",
                      "SELECT * FROM T WHERE A = 'top 5 x' AND B = 1"},
        TranslateCase{"EscapedQuoteIsNoEmptyText", "SELECT * FROM T WHERE A = '''' AND B = 'it''s'",
                      "SELECT * FROM T WHERE A = '''' AND B = 'it''s'"},
        TranslateCase{"EmptyTextAfterEscapedQuote", "SELECT * FROM T WHERE A = 'x=''' AND B = ''",
                      "SELECT * FROM T WHERE A = 'x=''' AND B  IS NULL "},
        TranslateCase{"RuleWordsInsideAValue",
                      "SELECT * FROM T WHERE A = 'ISNULL( Charindex CONVERT(INT, SUBSTRING( [x] 103 LEN('",
                      "SELECT * FROM T WHERE A = 'ISNULL( Charindex CONVERT(INT, SUBSTRING( [x] 103 LEN('"},
        TranslateCase{"OrderByInsideAValueWithTop", "SELECT TOP 5 * FROM T WHERE A = 'x ORDER BY y'",
                      "SELECT  * FROM T WHERE A = 'x ORDER BY y'  AND ROWNUM <= 5  "},
        TranslateCase{"DateTextInsideALongerValue", "SELECT * FROM T WHERE A = 'vence 31/12/2024'",
                      "SELECT * FROM T WHERE A = 'vence 31/12/2024'"},
        TranslateCase{
            "SameDateTwiceInDifferentLiterals",
            "SELECT * FROM T WHERE F = '31/12/2024' AND N = 'x''31/12/2024''x'",
            "SELECT * FROM T WHERE F = TO_DATE('31/12/2024','DD/MM/YYYY') AND N = 'x''31/12/2024''x'"},
        TranslateCase{"QuoteInsideAQuotedName", "SELECT [it's] FROM T WHERE A = 'b'",
                      "SELECT \"it's\" FROM T WHERE A = 'b'"},
        TranslateCase{"QuoteInsideAComment", "SELECT A FROM T -- don't\nWHERE B = ''",
                      "SELECT A FROM T -- don't\nWHERE B  IS NULL "},
        TranslateCase{"TopOnlyAsAWord", "SELECT DESKTOP FROM T WHERE A = 1",
                      "SELECT DESKTOP FROM T WHERE A = 1"},
        // The marks that the rules put in place of literals, written in the statement itself, stay as
        // written.
        TranslateCase{
            "ForgedPlaceholders",
            "SELECT [a\uE0000\uE001b] FROM T WHERE A = '\uE0001\uE001' AND B = \uE0000\uE001 AND C = ''",
            "SELECT \"a\uE0000\uE001b\" FROM T WHERE A = '\uE0001\uE001' AND B = \uE0000\uE001 AND C  IS "
            "NULL "}),
    [](const ::testing::TestParamInfo<TranslateCase>& info) { return std::string(info.param.name); });

// The rules' search ignoring case finds what Qt's finds, at any place of a long text (the search tests
// several characters at a time), with the two non-ASCII letters whose folding is ASCII.
TEST(SqlText, ReplaceIgnoringCaseAsQtDoes) {
    // 37 characters of filler put later matches at an odd offset and past the first block the
    // search compares at once.
    const QString filler(37, u'x');
    // The texts mix the long s (U+017F) and the Kelvin sign (U+212A) with ASCII needles, a
    // non-ASCII needle with ñ, a broken word, a match at the very end, and overlapping repeats.
    // Qt's own results must agree on each one.
    const QStringList texts = {
        "set nocount on",
        "SET NOCOUNT ON" + filler + "Set Nocount On",
        filler + "ſet nocount on",
        "S ET",
        filler + "nocount" + filler,
        "\u212Aey KEY key",
        "año AÑO",
        filler + "SE",
        "ſe",
        "\u212AEY",
        "seSEse set nocount onSET NOCOUNT ON",
    };
    for (const QString& text : texts) {
        for (const QString& needle : {QStringLiteral("SET NOCOUNT ON"), QStringLiteral("key"),
                                      QStringLiteral("AÑO"), QStringLiteral("se")}) {
            // A text of its own is changed where it is when the replacement is not longer.
            for (const QString& to : {QString(), QStringLiteral("<>"), QStringLiteral("0123456789abcdef")}) {
                // Qt's case-insensitive replace is the reference for every text, needle and
                // replacement, including the empty one.
                const QString expected = QString(text).replace(needle, to, Qt::CaseInsensitive);
                EXPECT_EQ(kv::sqltext::replaceCI(text, needle, to), expected)
                    << qPrintable(text) << " / " << qPrintable(needle);
                // A detached copy moved in reaches the overload that owns its text, which may
                // change it in place; it must give the same result as the copying call.
                QString own = text;
                own.detach();
                EXPECT_EQ(kv::sqltext::replaceCI(std::move(own), needle, to), expected)
                    << qPrintable(text) << " / " << qPrintable(needle);
            }
            // Latin-1 bytes feed the `QLatin1String` overloads; every needle here, ñ included,
            // fits Latin-1.
            const QByteArray latin1 = needle.toLatin1();
            // A start of 40 lies past the end of most texts, where both searches must agree, -1
            // included.
            for (qsizetype from : {0, 5, 40}) {
                EXPECT_EQ(kv::sqltext::indexOfCI(text, needle, from),
                          text.indexOf(needle, from, Qt::CaseInsensitive))
                    << qPrintable(text) << " / " << qPrintable(needle);
                EXPECT_EQ(kv::sqltext::indexOfCI(text, QLatin1String(latin1), from),
                          text.indexOf(needle, from, Qt::CaseInsensitive))
                    << qPrintable(text) << " / " << qPrintable(needle);
            }
            // `equalsCI` is checked only for ASCII needles, so "AÑO" is skipped here.
            if (std::all_of(needle.begin(), needle.end(), [](QChar c) { return c.unicode() < 0x80; })) {
                EXPECT_EQ(kv::sqltext::equalsCI(text, QLatin1String(latin1)),
                          text.compare(needle, Qt::CaseInsensitive) == 0)
                    << qPrintable(text) << " / " << qPrintable(needle);
            }
        }
    }
}

// The date rule: a literal that is a whole date (with its time of day, when it has one) becomes a TO_DATE
// call where it is a column's value; the schema (here a table of the kinds of T's columns) keeps a
// date-shaped text in a text column a text. Columns it does not know keep the rule.
class OracleDateRuleTest : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(OracleDateRuleTest, Translates) {
    // Stands in for a schema: table T in any case or TA_CONFIGURACION exactly, with F a date and
    // N, VALOR and "Fecha Texto" text. Every other pair is Unknown, which keeps the literal-shape
    // rule, as `ColumnOfAnUnknownTable` shows.
    const kv::oracle::ColumnKinds kinds = [](const QString& table, const QString& column) {
        using kv::oracle::ColumnKind;
        if (table.compare(u"T", Qt::CaseInsensitive) == 0 || table.compare(u"TA_CONFIGURACION") == 0) {
            if (column.compare(u"F", Qt::CaseInsensitive) == 0) return ColumnKind::Date;
            if (column == u"N" || column == u"VALOR" || column == u"Fecha Texto") return ColumnKind::Other;
        }
        return ColumnKind::Unknown;
    };
    EXPECT_EQ(kv::oracle::translate(GetParam().input, kinds), GetParam().expected);
}

// Times are normalized to DD/MM/YYYY HH24:MI:SS: missing seconds become 00, an hour written with
// one digit gains a zero, a fraction is dropped and ISO order is turned around. An hour of 25 is
// not a time, so the text stays. The "dbo." prefix does not hide table T from the column kinds.
INSTANTIATE_TEST_SUITE_P(
    Dates, OracleDateRuleTest,
    ::testing::Values(
        TranslateCase{"DateOnly", "UPDATE T SET F = '31/01/2024' WHERE ID = 1",
                      "UPDATE T SET F = TO_DATE('31/01/2024','DD/MM/YYYY') WHERE ID = 1"},
        TranslateCase{"DateAndTimeKeepsItsTime", "UPDATE T SET F = '2024-01-31 10:30:00' WHERE ID = 1",
                      "UPDATE T SET F = TO_DATE('31/01/2024 10:30:00','DD/MM/YYYY HH24:MI:SS') WHERE ID = 1"},
        TranslateCase{"TimeWithoutSeconds", "SELECT * FROM T WHERE F >= '1/2/2024 8:05'",
                      "SELECT * FROM T WHERE F >= TO_DATE('01/02/2024 08:05:00','DD/MM/YYYY HH24:MI:SS')"},
        TranslateCase{"IsoTimeWithFraction", "INSERT INTO T (ID, F) VALUES (1, '2024-01-31T10:30:00.250')",
                      "INSERT INTO T (ID, F) VALUES (1, TO_DATE('31/01/2024 10:30:00','DD/MM/YYYY "
                      "HH24:MI:SS'))"},
        TranslateCase{"DateShapedTextInATextColumn", "UPDATE T SET N = '31/01/2024' WHERE F = '31/01/2024'",
                      "UPDATE T SET N = '31/01/2024' WHERE F = TO_DATE('31/01/2024','DD/MM/YYYY')"},
        TranslateCase{"DateAndTimeInATextSetting",
                      "UPDATE TA_CONFIGURACION SET VALOR = '2024-01-31 10:30:00' WHERE CLAVE = 'CIERRE'",
                      "UPDATE TA_CONFIGURACION SET VALOR = '2024-01-31 10:30:00' WHERE CLAVE = 'CIERRE'"},
        TranslateCase{"InsertedByColumn",
                      "INSERT INTO dbo.T (ID, N, [Fecha Texto], F) VALUES (1, "
                      "'31/01/2024', '31/01/2024', '31/01/2024')",
                      "INSERT INTO dbo.T (ID, N, \"Fecha Texto\", F) VALUES (1, '31/01/2024', '31/01/2024', "
                      "TO_DATE('31/01/2024','DD/MM/YYYY'))"},
        TranslateCase{"InsideALongerLiteral", "UPDATE T SET N = 'vence 31/01/2024 10:30' WHERE ID = 1",
                      "UPDATE T SET N = 'vence 31/01/2024 10:30' WHERE ID = 1"},
        TranslateCase{"Between", "SELECT * FROM T WHERE F BETWEEN '01/01/2024' AND '31/01/2024 23:59:59'",
                      "SELECT * FROM T WHERE F BETWEEN TO_DATE('01/01/2024','DD/MM/YYYY') AND "
                      "TO_DATE('31/01/2024 23:59:59','DD/MM/YYYY HH24:MI:SS')"},
        TranslateCase{"InLists",
                      "DELETE FROM T WHERE F IN ('01/01/2024', '02/01/2024') AND N NOT IN ('03/01/2024')",
                      "DELETE FROM T WHERE F IN (TO_DATE('01/01/2024','DD/MM/YYYY'), "
                      "TO_DATE('02/01/2024','DD/MM/YYYY')) AND N NOT IN ('03/01/2024')"},
        TranslateCase{"LiteralBeforeTheColumn", "SELECT * FROM T WHERE '31/01/2024' = N OR '31/01/2024' < F",
                      "SELECT * FROM T WHERE '31/01/2024' = N OR TO_DATE('31/01/2024','DD/MM/YYYY') < F"},
        TranslateCase{"NoColumnsValue", "SELECT '31/01/2024' AS X, N + '31/01/2024' FROM T",
                      "SELECT '31/01/2024' AS X, N + '31/01/2024' FROM T"},
        TranslateCase{"NoTimeOfDay", "UPDATE T SET F = '2024-01-31 25:00:00'",
                      "UPDATE T SET F = '2024-01-31 25:00:00'"},
        TranslateCase{"ColumnOfAnUnknownTable", "UPDATE U SET G = '31/01/2024'",
                      "UPDATE U SET G = TO_DATE('31/01/2024','DD/MM/YYYY')"}),
    [](const ::testing::TestParamInfo<TranslateCase>& info) { return std::string(info.param.name); });

// An unterminated quote and a TOP with no FROM to place its row limit must make `translate` throw
// `core::AppError` with number 5; returning normally fails the test.
TEST(OracleTranslate, TextsTheRulesCannotCutFailWithInvalidArgument) {
    for (const QString& text :
         {QStringLiteral("SELECT * FROM T WHERE A = 'x"), QStringLiteral("SELECT A TOP 5")}) {
        try {
            kv::oracle::translate(text);
            ADD_FAILURE() << qPrintable(text);
        } catch (const core::AppError& e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
}

// `ORACLE_Dicc` returns the text unchanged unless `gConnString` names the Oracle provider; a
// single word such as Len is translated on its own.
TEST(OracleTranslate, OnlyOracleConnectionsTranslate) {
    kv::DB_Dll db;
    const QString sql = "SELECT TOP 5 CODIGO FROM T";
    db.gConnString = "PROVIDER=SQLOLEDB;Server=s;Database =d;UId=u;Pwd=p;";
    EXPECT_EQ(db.ORACLE_Dicc(sql), sql);
    db.gConnString = "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;";
    EXPECT_EQ(db.ORACLE_Dicc(sql), "SELECT  CODIGO FROM T  WHERE ROWNUM <= 5  ");
    EXPECT_EQ(db.ORACLE_Dicc("Len"), "LENGTH");
}

// The word oracle in a path, server, database, user or password must not turn a SQLOLEDB string
// into an Oracle one; only the provider item decides.
TEST(OracleTranslate, TheProviderDecidesNeverAWordInAPath) {
    kv::DB_Dll db;
    const QString sql = "SELECT TOP 5 CODIGO FROM T";
    for (const char* text : {"PROVIDER=SQLOLEDB;Server=sqlite;Database =/datos/oracle/demo.db;UId=u;Pwd=p;",
                             "PROVIDER=SQLOLEDB;Server=ORACLE01;Database =ORACLE;UId=oracle;Pwd=Oracle;"}) {
        db.gConnString = text;
        EXPECT_EQ(db.ORACLE_Dicc(sql), sql) << text;
        EXPECT_FALSE(ado::isOracleConnectionString(text)) << text;
    }
    EXPECT_TRUE(
        ado::isOracleConnectionString("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;"));
}

// Records what the script runner asks of the server.
class RecordingTarget : public kv::oracle::ScriptTarget {
public:
    // Each transaction call is recorded as a single word, so the expected lists can tell them from
    // statements.
    void beginTrans() override { calls << "BEGIN"; }
    void commitTrans() override { calls << "COMMIT"; }
    void rollbackTrans() override { calls << "ROLLBACK"; }
    // Records the statement and reports 2 affected rows, which lets the test check that the runner
    // adds the counts. Any statement containing FALLA throws `ado::Error` after being recorded.
    long execute(const QString& sql) override {
        calls << sql;
        if (sql.contains("FALLA")) throw ado::Error(ado::err::kSyntax, "ORA-00942", "Oracle", 942);
        return 2;
    }
    // The runner reads this collection after executing, and tests fill `errors_` directly to see
    // what it clears.
    ado::Errors& errors() override { return errors_; }

    QStringList calls;
    ado::Errors errors_;
};

struct ScriptCase {
    const char* name;
    QString script;
    QStringList calls;
};

class OracleScriptTest : public ::testing::TestWithParam<ScriptCase> {};

// `runScript` takes the script by non-const reference, so a copy is passed. `affected` must equal
// 2 for each executed statement, counting every recorded call except the three transaction words.
TEST_P(OracleScriptTest, RunsStatementByStatement) {
    RecordingTarget target;
    QString script = GetParam().script;
    long affected = 0;
    kv::oracle::runScript(script, affected, target);
    EXPECT_EQ(target.calls, GetParam().calls);
    long executed = 0;
    for (const QString& call : target.calls)
        if (call != "BEGIN" && call != "COMMIT" && call != "ROLLBACK") ++executed;
    EXPECT_EQ(affected, 2 * executed);
}

// T-SQL transaction words map to target calls, and SAVE TRANSACTION becomes SAVEPOINT. SET NOCOUNT
// ON and an IF NOT EXISTS guard are dropped, a lone SELECT runs nothing, and GO only separates. A
// statement keyword outside quotes starts a new statement even inside a trigger body, as INSERT AS
// shows.
INSTANTIATE_TEST_SUITE_P(
    Scripts, OracleScriptTest,
    ::testing::Values(
        ScriptCase{"Transaction",
                   "BEGIN TRANSACTION\r\nINSERT INTO T VALUES (1)\r\nCOMMIT TRANSACTION",
                   {"BEGIN", "INSERT INTO T VALUES (1)", "COMMIT"}},
        ScriptCase{"RollbackTrans",
                   "BEGIN TRANS\r\nDELETE FROM T\r\nROLLBACK TRANS",
                   {"BEGIN", "DELETE FROM T", "ROLLBACK"}},
        // A step that may be refused alone: its savepoint, and the rollback to it, keep the transaction.
        ScriptCase{
            "Savepoint",
            "BEGIN TRANSACTION\r\nSAVE TRANSACTION kv_paso\r\nDELETE FROM T\r\n"
            "ROLLBACK TRANSACTION kv_paso\r\nCOMMIT TRANSACTION",
            {"BEGIN", "SAVEPOINT kv_paso", "DELETE FROM T", "ROLLBACK TO SAVEPOINT kv_paso", "COMMIT"}},
        ScriptCase{
            "GuardDiscarded",
            "SET NOCOUNT ON\r\nIF NOT EXISTS (SELECT * FROM T WHERE A = 1)\r\nINSERT INTO T VALUES (1)",
            {"INSERT INTO T VALUES (1)"}},
        ScriptCase{"LoneQueryRunsNothing", "SELECT * FROM T", {}},
        ScriptCase{"KeywordInsideSplits",
                   "CREATE TRIGGER TR ON T FOR INSERT AS UPDATE T SET A = 1",
                   {"CREATE TRIGGER TR ON T FOR", "INSERT AS", "UPDATE T SET A = 1"}},
        ScriptCase{"BatchSeparators",
                   "INSERT INTO T VALUES (1)\r\nGO\r\nINSERT INTO T VALUES (2)",
                   {"INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (2)"}},
        ScriptCase{"StatementsTranslated", "UPDATE T SET A = ISNULL(B,0)", {"UPDATE T SET A = NVL(B,0)"}},
        ScriptCase{
            "KeywordsInsideValuesStayInTheirStatement",
            "INSERT INTO T VALUES ('DELETE FROM X; INSERT ')\r\nDELETE FROM T WHERE A = 'COMMIT UPDATE '\r\n"
            "UPDATE T SET A = ' GO SET NOCOUNT ON BEGIN TRANSACTION'",
            {"INSERT INTO T VALUES ('DELETE FROM X; INSERT ')", "DELETE FROM T WHERE A = 'COMMIT UPDATE '",
             "UPDATE T SET A = ' GO SET NOCOUNT ON BEGIN TRANSACTION'"}},
        ScriptCase{"KeywordInsideAName", "UPDATE T SET LASTUPDATE = 1", {"UPDATE T SET LASTUPDATE = 1"}},
        ScriptCase{"LowerCaseWords",
                   "set nocount on\r\nbegin transaction\r\ninsert into t values (1)\r\nGo\r\n"
                   "update t set a = isnull(b,0)\r\ncommit transaction",
                   {"BEGIN", "insert into t values (1)", "update t set a = NVL(b,0)", "COMMIT"}},
        ScriptCase{"ForgedPlaceholders",
                   "INSERT INTO T VALUES ('\uE0000\uE001')\r\nDELETE FROM T WHERE A = [\uE001]",
                   {"INSERT INTO T VALUES ('\uE0000\uE001')", "DELETE FROM T WHERE A = \"\uE001\""}}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// The script runner translates each statement with its literals still taken out: statements with many
// literals (whose placeholders' numbers hold "103") come out as they went in, and its date rule asks the
// same schema.
TEST(OracleScript, LiteralsComeBackWhateverTheirNumber) {
    // 300 statements of four literals each number their placeholders far past 103. Every literal
    // must come back in its place, and the kinds answer Other for every column, so the date-shaped
    // F literal stays text.
    QString script = QStringLiteral("BEGIN TRANSACTION\r\n");
    QStringList expected{"BEGIN"};
    for (int i = 0; i < 300; ++i) {
        script += QStringLiteral("UPDATE T SET N = TO_CHAR('a%1', 'b'), F = '31/01/2024' WHERE ID = 'c'\r\n")
                      .arg(i);
        expected
            << QStringLiteral("UPDATE T SET N = TO_CHAR('a%1', 'b'), F = '31/01/2024' WHERE ID = 'c'").arg(i);
    }
    script += QStringLiteral("COMMIT TRANSACTION");
    expected << "COMMIT";
    RecordingTarget target;
    long affected = 0;
    kv::oracle::runScript(script, affected, target,
                          [](const QString&, const QString&) { return kv::oracle::ColumnKind::Other; });
    EXPECT_EQ(target.calls, expected);
}

// The second statement throws, so the third never runs. The exception reaches the caller
// unchanged, and `affected` keeps only the first statement's 2.
TEST(OracleScript, AFailingStatementStopsTheScriptAndReachesTheCaller) {
    RecordingTarget target;
    QString script = "INSERT INTO T VALUES (1)\r\nINSERT INTO FALLA VALUES (2)\r\nINSERT INTO T VALUES (3)";
    long affected = 0;
    EXPECT_THROW(kv::oracle::runScript(script, affected, target), ado::Error);
    EXPECT_EQ(target.calls, QStringList({"INSERT INTO T VALUES (1)", "INSERT INTO FALLA VALUES (2)"}));
    EXPECT_EQ(affected, 2);
}

// A single entry with this number is cleared after the statement runs; two entries are both kept.
TEST(OracleScript, ALoneWarningIsCleared) {
    for (int entries : {1, 2}) {
        RecordingTarget target;
        for (int i = 0; i < entries; ++i) target.errors_.append({265929, "warning", "Oracle", "", 0});
        QString script = "INSERT INTO T VALUES (1)";
        long affected = 0;
        kv::oracle::runScript(script, affected, target);
        EXPECT_EQ(target.errors_.count(), entries == 1 ? 0 : 2);
    }
}

// Fixture that gives the program database, so the schema reader has real tables to read.
class OracleStatementTest : public testsupport::ProgramDb {
protected:
    OracleStatementTest() : ProgramDb(Apertura::SoloLaBase) {}
};

// The schema of the connection tells the date rule which columns hold dates.
TEST_F(OracleStatementTest, TheSchemaTellsDateColumns) {
    // `SchemaColumnKinds` reads the columns from the open connection, matching table and column in
    // any case; an unknown table or column gives Unknown. `std::ref` lets `translate` use this
    // object without copying it.
    ado::Connection cn;
    cn.open(db_.connectionString());
    kv::oracle::SchemaColumnKinds kinds(cn);
    using kv::oracle::ColumnKind;
    EXPECT_EQ(kinds("MV_ASIENTOS", "fecha"), ColumnKind::Date);
    EXPECT_EQ(kinds("mv_asientos", "Detalle"), ColumnKind::Other);
    EXPECT_EQ(kinds("MV_ASIENTOS", "NO_EXISTE"), ColumnKind::Unknown);
    EXPECT_EQ(kinds("NO_EXISTE", "FECHA"), ColumnKind::Unknown);
    EXPECT_EQ(
        kv::oracle::translate("UPDATE MV_ASIENTOS SET Detalle = '31/12/2024', FECHA = '31/12/2024 10:00'",
                              std::ref(kinds)),
        "UPDATE MV_ASIENTOS SET Detalle = '31/12/2024', FECHA = TO_DATE('31/12/2024 10:00:00','DD/MM/YYYY "
        "HH24:MI:SS')");
}

// Giving `gCnn` the Oracle string routes `EjecutaConsultaSQL` through the script runner. The
// interceptor stands in for the server, records each statement and reports 1 row, so two
// statements give 2.
TEST_F(OracleStatementTest, StatementsOnAnOracleConnectionGoThroughTheScriptRunner) {
    kv::DB_Dll& db = kv::gDB();
    db.gConnString = "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;";
    db.gCnn->setConnectionString(db.gConnString);
    QStringList executed;
    testsupport::interceptarSentencias([&](ado::Connection&, const QString& sql, long* affected) {
        executed << sql;
        if (affected) *affected = 1;
        return ado::RecordsetPtr();
    });
    QString sql = "SET NOCOUNT ON\r\nUPDATE T SET A = ISNULL(B,0) WHERE C = ''\r\nGO\r\nDELETE FROM U";
    long affected = 0;
    db.EjecutaConsultaSQL(sql, &affected);
    EXPECT_EQ(executed, QStringList({"UPDATE T SET A = NVL(B,0) WHERE C  IS NULL ", "DELETE FROM U"}));
    EXPECT_EQ(affected, 2);
    // The caller's text is left as it was, although the runner takes its script by reference.
    EXPECT_EQ(sql, "SET NOCOUNT ON\r\nUPDATE T SET A = ISNULL(B,0) WHERE C = ''\r\nGO\r\nDELETE FROM U");
}

} // namespace

namespace {

// Every value of an Oracle connection text, each holding what could end its item or start another, reads
// back whole from the text built for it, and the text names the Oracle provider and nothing more.
TEST(OracleConnectionText, EveryValueReadsBackWhole) {
    // Each value holds something that could end an item or start another: a semicolon with an
    // item, quotes of either kind, edge blanks, or a forged quoted item. The last value is plain,
    // as a control.
    const QString peligrosos[] = {QStringLiteral("a;Password=robada"),
                                  QStringLiteral("a\"b"),
                                  QStringLiteral("a'b"),
                                  QStringLiteral(" a"),
                                  QStringLiteral("a "),
                                  QStringLiteral("\";x=\""),
                                  QStringLiteral("simple")};
    // Each of the three fields in turn takes each value while the other two hold plain ones.
    // Parsing the built text must give back the Oracle kind and all three values unchanged.
    for (int campo = 0; campo < 3; ++campo) {
        for (const QString& valor : peligrosos) {
            SCOPED_TRACE(std::to_string(campo) + " " + valor.toStdString());
            QString partes[3] = {QStringLiteral("ORCL"), QStringLiteral("VENTAS"), QStringLiteral("clave")};
            partes[campo] = valor;
            const QString texto = kv::oracleConnectionString(partes[0], partes[1], partes[2]);
            const ado::ConnectionTarget t = ado::parseConnectionString(texto);
            EXPECT_EQ(t.kind, ado::ConnectionTarget::Kind::Oracle);
            EXPECT_EQ(t.database, partes[0]);
            EXPECT_EQ(t.user, partes[1]);
            EXPECT_EQ(t.password, partes[2]);
        }
    }
}

} // namespace
