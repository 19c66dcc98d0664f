/*
 * Checks the translation of the server's T-SQL into SQLite text, and the SQLite extensions that
 * make translated statements behave like the server's. Parameterized tables feed single statements
 * to translateStatement and batches to translateBatch, whose steps describe() flattens into one
 * comparable line. Further tests check each step's kept source text, long scripts read piece by
 * piece, and the sink-and-checker form of translateBatch. The SqliteDb fixture opens an in-memory
 * database, registers the extensions, and runs translated steps through a small runner that
 * follows IF branches and transaction steps. On that database the CI_AS collation, LIKE, the
 * server functions and whole statements of the program are checked against real SQLite results.
 */
#include "platform/ado/SqliteDialect.h"
#include "platform/ado/SqliteFunctions.h"
#include "platform/core/Clock.h"

#include <QDate>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace sd = ado::sqlite_dialect;
using sd::Step;

namespace {

// A readable form of a batch's steps: statements joined by " | ", transactions and skipped
// statements in angle brackets, IF with its branches in braces.
QString describe(const std::vector<Step>& steps) {
    // One text per step, in order. Branches are described by a recursive call, so their steps are
    // joined with " | " inside the braces and never mix with the top-level list.
    QStringList parts;
    for (const Step& s : steps) {
        switch (s.kind) {
            case Step::Kind::Sql: parts << s.sql; break;
            case Step::Kind::Nothing: parts << QStringLiteral("<nothing>"); break;
            case Step::Kind::Transaction:
                // Only Begin and Commit are tested, so any other value prints as <rollback>.
                // Savepoints never reach this branch: the Savepoints batch shows them as plain Sql
                // steps carrying SAVEPOINT and ROLLBACK TO text.
                parts << (s.tx == Step::Tx::Begin    ? QStringLiteral("<begin>")
                          : s.tx == Step::Tx::Commit ? QStringLiteral("<commit>")
                                                     : QStringLiteral("<rollback>"));
                break;
            case Step::Kind::IfExists: {
                // The step's sql is the condition query itself, so it is wrapped back in
                // EXISTS(...), with NOT when negated; for example "IF NOT EXISTS(SELECT 1 FROM T)
                // {INSERT INTO T VALUES (1)}".
                QString text =
                    QStringLiteral("IF %1EXISTS(%2) {%3}")
                        .arg(s.negated ? QStringLiteral("NOT ") : QString(), s.sql, describe(s.then));
                // An empty otherwise list prints no ELSE at all. A bare trailing ELSE, as in the
                // UnfinishedIf case, therefore reads the same as an IF without one.
                if (!s.otherwise.empty()) text += QStringLiteral(" ELSE {%1}").arg(describe(s.otherwise));
                parts << text;
                break;
            }
        }
    }
    // No steps give an empty text, which is what EmptyBatch expects for a batch of blanks and a
    // comment.
    return parts.join(QStringLiteral(" | "));
}

// One row of a parameterized table. The name becomes the test's name suffix and tsql is the input.
// Expected is the translated text, the describe() line or a result row, depending on the suite.
struct Case {
    const char* name;
    const char* tsql;
    const char* expected;
};

// Googletest requires these names to be unique within a suite and made only of letters, digits and
// underscores; every name in the tables that use caseName keeps to that.
std::string caseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }
// Found through argument-dependent lookup in this namespace, so a failing case prints its name and
// input rather than the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name << ": " << c.tsql; }

// ---- Single statements -----------------------------------------------------------------------------

class Statement : public testing::TestWithParam<Case> {};

// Comparing std::string values makes googletest print both texts in full on a mismatch.
TEST_P(Statement, TranslatesToSqlite) {
    EXPECT_EQ(sd::translateStatement(QString::fromUtf8(GetParam().tsql)).toStdString(), GetParam().expected);
}

// What the expected texts require: table hints such as with(nolock), WITH (NOLOCK, INDEX(...)) or
// a bare (NOLOCK) vanish, while a column list holding those words stays. TOP n, with or without
// parentheses, becomes LIMIT n after its own SELECT's ORDER BY or GROUP BY, and TOP 100 PERCENT
// leaves no LIMIT. Owner and database prefixes go, except on a system database. N before a literal
// goes, and comments are dropped. A + next to a text becomes ||, and a text-valued function's
// result is wrapped in CAST(... AS TEXT) COLLATE CI_AS.
const Case kStatements[] = {
    // Table lookups of the data-access object.
    {"LookupByTrimmedCode",
     "SELECT TOP 1  * FROM MA_CUENTAS with(nolock)  WHERE LTRIM(RTRIM(Codigo)) ='1.1.01'",
     "SELECT  * FROM MA_CUENTAS  WHERE (CAST(LTRIM(RTRIM(Codigo)) AS TEXT) COLLATE CI_AS) ='1.1.01' LIMIT 1"},
    {"SettingRead",
     "SELECT VALOR, valoraux FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'UsaModuloRestaurante' AND "
     "GRUPO ='DATOS'",
     "SELECT VALOR, valoraux FROM TA_CONFIGURACION  WHERE CLAVE = 'UsaModuloRestaurante' AND GRUPO ='DATOS'"},
    {"HintUpperCaseWithBlanks",
     "SELECT * FROM MV_ASIENTOS  WITH (NOLOCK) WHERE TC = 'FC' AND SUCURSAL = '0001'",
     "SELECT * FROM MV_ASIENTOS WHERE TC = 'FC' AND SUCURSAL = '0001'"},
    {"HintList", "SELECT A FROM T WITH (NOLOCK, INDEX(IX_T)) JOIN U (NOLOCK) ON T.A = U.A",
     "SELECT A FROM T JOIN U ON T.A = U.A"},
    {"ColumnListIsNoHint", "INSERT INTO T (INDEX1, NOLOCK) VALUES (1, 2)",
     "INSERT INTO T (INDEX1, NOLOCK) VALUES (1, 2)"},
    {"PreloadWithDatalength",
     "SELECT CLAVE, GRUPO, CASE WHEN DATALENGTH(VALOR) > 8000 THEN NULL ELSE VALOR END AS VALOR FROM "
     "TA_CONFIGURACION with(nolock)",
     "SELECT CLAVE, GRUPO, CASE WHEN DATALENGTH(VALOR) > 8000 THEN NULL ELSE VALOR END AS VALOR FROM "
     "TA_CONFIGURACION"},
    // TOP becomes LIMIT at the end of its own SELECT.
    {"TopAfterOrderBy",
     "SELECT TOP 1 CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE '1.1.%' AND (TITULO=0 OR TITULO IS NULL) ORDER "
     "BY CODIGO DESC",
     "SELECT CODIGO FROM MA_CUENTAS WHERE CODIGO LIKE '1.1.%' AND (TITULO=0 OR TITULO IS NULL) ORDER BY "
     "CODIGO DESC LIMIT 1"},
    {"TopInSubquery", "SELECT * FROM T WHERE X IN (SELECT TOP (3) Y FROM U ORDER BY Y) ORDER BY X",
     "SELECT * FROM T WHERE X IN (SELECT Y FROM U ORDER BY Y LIMIT 3) ORDER BY X"},
    {"TopGroupBy", "select top 100 NOMBRE from MA_MODELOS where NOMBRE like '%FORD%'  GROUP BY NOMBRE ",
     "select NOMBRE from MA_MODELOS where NOMBRE like '%FORD%'  GROUP BY NOMBRE LIMIT 100"},
    {"DistinctTop", "SELECT DISTINCT TOP 10 A FROM T", "SELECT DISTINCT A FROM T LIMIT 10"},
    {"TopPercent", "SELECT TOP 100 PERCENT A FROM T ORDER BY A", "SELECT A FROM T ORDER BY A"},
    {"AccessRecordTop", "Select TOP 1 * from Control_Acceso  with(nolock) ",
     "Select * from Control_Acceso LIMIT 1"},
    {"ErrorRecordTop", "select  top 1 * from AUX_ERR  with(nolock) ", "select * from AUX_ERR LIMIT 1"},
    {"TopWithOrderAsc", "SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc",
     "SELECT * FROM V_TA_Input_Ventas order by idMotivoVta asc LIMIT 1"},
    {"MinimumWithTrailingHint", "SELECT MIN(CODIGO) AS MENOR FROM MA_CUENTAS  with(nolock)  WHERE TITULO = 0",
     "SELECT MIN(CODIGO) AS MENOR FROM MA_CUENTAS  WHERE TITULO = 0"},
    {"NextBookNumber", "SELECT MAX(TALONARIO) +1 as talonario FROM V_TA_CPTE WHERE CODIGO='FC'",
     "SELECT MAX(TALONARIO) +1 as talonario FROM V_TA_CPTE WHERE CODIGO='FC'"},
    {"HintBeforeJoin",
     "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON "
     "TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'ANA ')",
     "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso FROM TA_TAREAS INNER JOIN TA_MENU ON "
     "TA_TAREAS.TAREA = TA_MENU.Clave  WHERE (TA_TAREAS.USUARIO = 'ANA ')"},
    {"BracketedNamesWithBlanks",
     "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WHERE MES_OPERATIVO = 3 AND "
     "MONTH(FECHA_DESDE) = 3",
     "SELECT MAX([NUMERO ASIENTO]) AS [NRO_ASIENTO] FROM MV_ASIENTOS WHERE MES_OPERATIVO = 3 AND "
     "MONTH(FECHA_DESDE) = 3"},
    // DELETE and TRUNCATE.
    {"DeleteWithoutFrom", "DELETE V_TA_CUENTASCOMISION", "DELETE FROM V_TA_CUENTASCOMISION"},
    {"DeleteWhere", "DELETE AUX_SUBDIARIOS WHERE RTRIM(LTRIM(USUARIO)) = 'ANA'",
     "DELETE FROM AUX_SUBDIARIOS WHERE (CAST(RTRIM(LTRIM(USUARIO)) AS TEXT) COLLATE CI_AS) = 'ANA'"},
    {"DeleteTableFromTable", "DELETE T FROM T WHERE A = 1", "DELETE FROM T WHERE A = 1"},
    {"DeleteFromUnchanged", "Delete from Ta_Menu Where Titulo = 'D96'",
     "Delete from Ta_Menu Where Titulo = 'D96'"},
    {"Truncate", "TRUNCATE TABLE AC_VentasFormTStock", "DELETE FROM AC_VentasFormTStock"},
    // Through an alias with FROM and JOIN, common table expressions before a statement.
    {"UpdateThroughAlias", "UPDATE Z SET T = 'u' FROM ZZ Z INNER JOIN ZZ Y ON Y.ID = Z.ID WHERE Z.ID = 1",
     "UPDATE ZZ AS Z SET T = 'u' FROM ZZ Y WHERE (Y.ID = Z.ID) AND (Z.ID = 1)"},
    {"UpdateJoinedTarget", "UPDATE y SET y.T = z.T FROM dbo.ZZ z WITH (NOLOCK) LEFT JOIN ZZ y ON y.ID = z.ID",
     "UPDATE ZZ AS kv_destino SET T = kv_desde.kv_1 FROM (SELECT y.rowid AS kv_fila, z.T AS kv_1 FROM ZZ z "
     "LEFT JOIN ZZ y ON y.ID = z.ID) AS kv_desde WHERE kv_destino.rowid = kv_desde.kv_fila"},
    {"DeleteThroughAlias", "DELETE Z FROM ZZ AS Z JOIN ZZ Y ON Y.ID = Z.ID WHERE Y.T = 'x'",
     "DELETE FROM ZZ WHERE rowid IN (SELECT Z.rowid FROM ZZ AS Z JOIN ZZ Y ON Y.ID = Z.ID WHERE Y.T = 'x')"},
    {"SelectIntoAlone", "SELECT TOP 1 ID, T INTO dbo.ZZ2 FROM ZZ",
     "CREATE TABLE \"ZZ2\" AS SELECT ID, T FROM ZZ LIMIT 1"},
    {"CteBeforeInsert", "WITH C (A) AS (SELECT TOP 1 ID FROM ZZ)\r\nINSERT ZZ2 SELECT A FROM C",
     "WITH C (A) AS (SELECT ID FROM ZZ LIMIT 1) INSERT INTO ZZ2 SELECT A FROM C"},
    {"InsertWithoutInto", "INSERT T (A) VALUES (1)", "INSERT INTO T (A) VALUES (1)"},
    // Owners and databases.
    {"BracketedOwner",
     "INSERT INTO [dbo].[V_TA_Input_Ventas] ([IdMotivoVta],[Condicion]) VALUES ('0002','01')",
     "INSERT INTO [V_TA_Input_Ventas] ([IdMotivoVta],[Condicion]) VALUES ('0002','01')"},
    {"DatabaseParts", "SELECT * FROM KOVO..T, KOVO.dbo.U, dbo.V", "SELECT * FROM T, U, V"},
    {"SystemDatabaseKept", "EXEC msdb.dbo.sp_delete_job @job_name = N'Job'",
     "EXEC msdb.dbo.sp_delete_job @job_name = 'Job'"},
    {"AddedTextColumnGetsCollation", "ALTER TABLE dbo.MA_CUENTAS ADD NUEVO VARCHAR(20) NULL",
     "ALTER TABLE MA_CUENTAS ADD NUEVO VARCHAR(20) COLLATE CI_AS NULL"},
    {"AddedNumberColumn", "ALTER TABLE dbo.MA_CUENTAS ADD NUEVO INT NULL DEFAULT 0",
     "ALTER TABLE MA_CUENTAS ADD NUEVO INT NULL DEFAULT 0"},
    {"CreateView", "CREATE VIEW dbo.SS_MA_CUENTAS  AS  SELECT *  FROM MA_CUENTAS",
     "CREATE VIEW SS_MA_CUENTAS  AS  SELECT *  FROM MA_CUENTAS"},
    {"DropView", "drop view [dbo].[SS_MA_CUENTAS]", "drop view [SS_MA_CUENTAS]"},
    // Literals, comments and concatenation.
    {"UnicodeLiteral", "SELECT * FROM T WHERE A = N'Ñandú' -- last", "SELECT * FROM T WHERE A = 'Ñandú'"},
    {"CommentInside", "SELECT A /* the code */ FROM T", "SELECT A FROM T"},
    {"ConcatWithLiteral", "SELECT 'Cuenta ' + CODIGO + ' - ' + DESCRIPCION FROM MA_CUENTAS",
     "SELECT 'Cuenta ' || CODIGO || ' - ' || DESCRIPCION FROM MA_CUENTAS"},
    {"ConcatWithTextFunction", "SELECT LTRIM(A) + B FROM T",
     "SELECT (CAST(LTRIM(A) AS TEXT) COLLATE CI_AS) || B FROM T"},
    {"NumbersStayAdded", "UPDATE T SET N = N + 1, M = (A + B) * 2 WHERE C = 'x'",
     "UPDATE T SET N = N + 1, M = (A + B) * 2 WHERE C = 'x'"},
    {"ConcatInsideIsnull",
     "SELECT (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(NOMBRE)), ''), '')) AS TELEFONO FROM V_MV_CPTE",
     "SELECT (TELEFONO || (ifnull(' - ' || NULLIF((CAST(LTRIM(RTRIM(NOMBRE)) AS TEXT) COLLATE CI_AS), ''), "
     "'') "
     "COLLATE CI_AS)) AS TELEFONO FROM V_MV_CPTE"},
    // Functions.
    {"Isnull", "SELECT * FROM MA_CUENTAS WHERE ISNULL(CodigoOpcional,'') <> ''",
     "SELECT * FROM MA_CUENTAS WHERE (ifnull(CodigoOpcional, '') COLLATE CI_AS) <> ''"},
    {"LeftAndLen", "SELECT MAX(CODIGO) as CODIGO FROM T where (left(CODIGO,1) = ' ' or LEN(CODIGO) = 4) ",
     "SELECT MAX(CODIGO) as CODIGO FROM T where ((CAST(substr(CODIGO, 1, 1) AS TEXT) COLLATE CI_AS) = ' ' or "
     "LEN(CODIGO) = 4)"},
    {"RightSubstringCharindex",
     "SELECT RIGHT(A, 2), substring(ltrim(idarticulo),1,1), CHARINDEX('-', A) FROM T",
     "SELECT (CAST(\"right\"(A, 2) AS TEXT) COLLATE CI_AS), (CAST(substr(ltrim(idarticulo), 1, 1) AS TEXT) "
     "COLLATE CI_AS), CHARINDEX('-', A) FROM T"},
    {"Convert", "SELECT CONVERT(NVARCHAR,FECHA,103), CONVERT(int, A) FROM T",
     "SELECT (CAST(CONVERT('NVARCHAR', FECHA, 103) AS TEXT) COLLATE CI_AS), CONVERT('int', A) FROM T"},
    {"Cast",
     "SELECT CAST(A AS varchar(10)) + 'x', CAST(B AS datetime), CAST(C AS int), CAST(D AS decimal(18,2)) "
     "FROM T",
     "SELECT (CAST(A AS TEXT) COLLATE CI_AS) || 'x', CONVERT('datetime', B), CAST(C AS INTEGER), "
     "CONVERT('decimal(18,2)', D) FROM T"},
    {"Calendar",
     "update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw, Fecha) in ('Domingo','Sunday') AND "
     "YEAR(FECHA) = 2024",
     "update MA_CALENDARIO set nolaborable = 1  WHERE (DATENAME('dw', Fecha) COLLATE CI_AS) in "
     "('Domingo','Sunday') "
     "AND YEAR(FECHA) = 2024"},
    {"Getdate", "select  getDate() as fecha", "select  getDate() as fecha"},
    {"SystemUser",
     "SELECT MA_CUENTAS.* FROM MA_CUENTAS INNER Join TA_USUARIOS ON 1 = 1 Where (TA_USUARIOS.Nombre = "
     "SYSTEM_USER)",
     "SELECT MA_CUENTAS.* FROM MA_CUENTAS INNER Join TA_USUARIOS ON 1 = 1 Where (TA_USUARIOS.Nombre = "
     "(SYSTEM_USER() COLLATE CI_AS))"},
    {"SystemUserAsAColumnName", "SELECT T.system_user, [SYSTEM_USER] FROM T",
     "SELECT T.system_user, [SYSTEM_USER] FROM T"},
    // Dates: against a date column a literal in any date form is converted as the server converts it;
    // what the literal holds is never rewritten, so a text of that shape elsewhere stays as written.
    {"IsoDates",
     "SELECT * FROM MV_ASIENTOS WHERE FECHA >= '2024-01-01T00:00:00' AND FECHA <= '2024-12-31T23:59:59'",
     "SELECT * FROM MV_ASIENTOS WHERE FECHA >= stored_date('2024-01-01T00:00:00') AND FECHA <= "
     "stored_date('2024-12-31T23:59:59')"},
    {"IsoDateTextOutsideADateContextStays",
     "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('X', '2024-01-31T10:00:00')",
     "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('X', '2024-01-31T10:00:00')"},
    {"DayFirstDateAgainstDateColumn",
     "SELECT TOP 1 *  FROM MV_ASIENTOS WHERE TC = 'FC' and Fecha = '31/12/2024'",
     "SELECT *  FROM MV_ASIENTOS WHERE TC = 'FC' and Fecha = stored_date('31/12/2024') LIMIT 1"},
    {"DateBetween", "SELECT * FROM T WHERE T.FECHA_HORA BETWEEN '01/02/2024' AND '20240229'",
     "SELECT * FROM T WHERE T.FECHA_HORA BETWEEN stored_date('01/02/2024') AND stored_date('20240229')"},
    {"DateInsertedIntoDateColumn",
     "INSERT INTO V_TA_Cpra_Vta(IDCOND_CPRA_VTA,DESCRIPCION,CantidadDias,FechaHora_Grabacion) VALUES "
     "('0001','30/12/2024',1,'30/12/2024')",
     "INSERT INTO V_TA_Cpra_Vta(IDCOND_CPRA_VTA,DESCRIPCION,CantidadDias,FechaHora_Grabacion) VALUES "
     "('0001','30/12/2024',1,stored_date('30/12/2024'))"},
    {"DateColumnAfterKeywordNamedColumn",
     "INSERT INTO T (Work, Orden, Fecha) VALUES ('01/02/2024', 1, '01/02/2024')",
     "INSERT INTO T (Work, Orden, Fecha) VALUES ('01/02/2024', 1, stored_date('01/02/2024'))"},
    {"DateTextInSettingStays", "UPDATE TA_CONFIGURACION SET VALOR = '31/12/2024' WHERE CLAVE = 'FECHACIERRE'",
     "UPDATE TA_CONFIGURACION SET VALOR = '31/12/2024' WHERE CLAVE = 'FECHACIERRE'"},
    {"ProcedureCallAsWritten", "QZ_RECONS_STOCK '01/07/2024','30/06/2025'",
     "QZ_RECONS_STOCK '01/07/2024','30/06/2025'"},
    {"CalendarBuilder", "qz_CreaCalendario '01/07/2024','30/06/2025'",
     "WITH RECURSIVE DIAS(F) AS (SELECT date(CONVERT('datetime', stored_date('01/07/2024'), 103)) UNION ALL "
     "SELECT date(F, '+1 day') FROM DIAS WHERE F < date(CONVERT('datetime', stored_date('30/06/2025'), "
     "103))) "
     "INSERT INTO MA_CALENDARIO (Fecha, nolaborable) SELECT F || ' 00:00:00', 0 FROM DIAS WHERE F <= "
     "date(CONVERT('datetime', stored_date('30/06/2025'), 103)) AND NOT EXISTS (SELECT 1 FROM MA_CALENDARIO "
     "WHERE Fecha = F || ' 00:00:00')"},
    {"DatesInAListForADateColumn",
     "UPDATE MA_CALENDARIO SET nolaborable = 1 WHERE Fecha IN ('2027-01-03T00:00:00',"
     " '10/01/2027') AND Codigo NOT IN ('2027-01-03T00:00:00')",
     "UPDATE MA_CALENDARIO SET nolaborable = 1 WHERE Fecha IN (stored_date('2027-01-03T00:00:00'), "
     "stored_date('10/01/2027')) AND Codigo NOT IN ('2027-01-03T00:00:00')"},
    {"SettingsReader", "EXEC dbo.sp1_getCfg @Campo = N'USA''CLAVE'",
     "SELECT VALOR AS Valor, VALORAUX AS ValorAux FROM TA_CONFIGURACION WHERE CLAVE = 'USA''CLAVE'"},
    {"SettingsReaderWithMarker", "sp1_getCfg ?",
     "SELECT VALOR AS Valor, VALORAUX AS ValorAux FROM TA_CONFIGURACION WHERE CLAVE = ?"},
    {"SettingsReaderWithExpressionUnchanged", "EXEC sp1_getCfg @Campo = @x", "EXEC sp1_getCfg @Campo = @x"},
};

// The table also pins down less local rewrites. UPDATE or DELETE through an alias becomes a
// subquery matched by rowid, and SELECT ... INTO becomes CREATE TABLE ... AS. The settings
// procedure becomes a SELECT on TA_CONFIGURACION only when given a literal or a ? marker, not an @
// variable. The calendar procedure expands into a recursive common table expression, while another
// procedure call is kept as written.
INSTANTIATE_TEST_SUITE_P(Dialect, Statement, testing::ValuesIn(kStatements), caseName);

// ---- Batches ----------------------------------------------------------------------------------------

class Batch : public testing::TestWithParam<Case> {};

// The steps are flattened by describe(), so a case's expected text uses the same notation: " | "
// between steps, angle brackets for transaction and empty steps, braces for branches.
TEST_P(Batch, SplitsAndTranslates) {
    EXPECT_EQ(describe(sd::translateBatch(QString::fromUtf8(GetParam().tsql))).toStdString(),
              GetParam().expected);
}

// How the expected lines split a batch: at line ends, semicolons and GO, and also where a new
// statement's keyword follows with no separator, as in DeleteRunIntoInsert. A line that continues
// the statement (INSERT then SELECT, UPDATE then SET, UNION) stays with it. Keywords inside
// strings, bracketed or quoted names and comments are never seen. SET NOCOUNT, USE and PRINT give
// Nothing steps and GO gives none. A batch that declares a variable stays one step, kept as
// written.
const Case kBatches[] = {
    {"CommonTablesAfterAStatement", "INSERT INTO T VALUES (1)\r\nWITH C AS (SELECT 1 AS A) SELECT A FROM C",
     "INSERT INTO T VALUES (1) | WITH C AS (SELECT 1 AS A) SELECT A FROM C"},
    {"RestaurantMenuEntry",
     "IF NOT EXISTS(SELECT CLAVE FROM TA_MENU WHERE CLAVE='D6000') INSERT INTO TA_MENU "
     "(MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) VALUES('KOVO','D60','D6000','Control de "
     "Mesas','Factura',"
     "'SHELL:KVMESAS.EXE',1 ) ELSE update ta_menu set habilitado = 1 where clave = 'D6000'",
     "IF NOT EXISTS(SELECT CLAVE FROM TA_MENU WHERE CLAVE='D6000') {INSERT INTO TA_MENU "
     "(MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) VALUES('KOVO','D60','D6000','Control de "
     "Mesas','Factura',"
     "'SHELL:KVMESAS.EXE',1 )} ELSE {update ta_menu set habilitado = 1 where clave = 'D6000'}"},
    {"BackEndIdentifier",
     "IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'KOVOCORE_IDBASE') INSERT INTO "
     "TA_CONFIGURACION "
     "(GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'KOVOCORE_IDBASE', '42')",
     "IF NOT EXISTS(SELECT 1 FROM TA_CONFIGURACION WHERE CLAVE = 'KOVOCORE_IDBASE') {INSERT INTO "
     "TA_CONFIGURACION "
     "(GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'KOVOCORE_IDBASE', '42')}"},
    {"VoucherBooksJoinedByCrLf",
     " IF NOT EXISTS (SELECT * FROM V_TA_CPTE WHERE CODIGO='FC' AND (A_SUC_DEFAULT='3' or "
     "B_SUC_DEFAULT='3'))  "
     "INSERT INTO V_TA_CPTE (CODIGO,Signo) VALUES ('FC',1) \r\n"
     " IF NOT EXISTS (SELECT * FROM V_TA_CPTE WHERE CODIGO='NC' AND (A_SUC_DEFAULT='3' or "
     "B_SUC_DEFAULT='3'))  "
     "INSERT INTO V_TA_CPTE (CODIGO,Signo) VALUES ('NC',-1) ",
     "IF NOT EXISTS(SELECT * FROM V_TA_CPTE WHERE CODIGO='FC' AND (A_SUC_DEFAULT='3' or B_SUC_DEFAULT='3')) "
     "{INSERT INTO V_TA_CPTE (CODIGO,Signo) VALUES ('FC',1)} | "
     "IF NOT EXISTS(SELECT * FROM V_TA_CPTE WHERE CODIGO='NC' AND (A_SUC_DEFAULT='3' or B_SUC_DEFAULT='3')) "
     "{INSERT INTO V_TA_CPTE (CODIGO,Signo) VALUES ('NC',-1)}"},
    {"InvoicingMenuTransaction",
     "BEGIN TRANSACTION \r\nINSERT INTO TA_MENU (MENU,CLAVE) VALUES('KOVO','D6001')\r\nINSERT INTO TA_MENU "
     "(MENU,CLAVE) VALUES('KOVO','D600101')",
     "<begin> | INSERT INTO TA_MENU (MENU,CLAVE) VALUES('KOVO','D6001') | INSERT INTO TA_MENU (MENU,CLAVE) "
     "VALUES('KOVO','D600101')"},
    {"ScriptJoinedByCarriageReturns",
     "BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ANA')\rUPDATE X "
     "SET A = 1\r",
     "<begin> | INSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ANA') | UPDATE X SET A = 1"},
    {"DepositGroupsReset",
     "BEGIN TRANSACTION\r\n UPDATE ta_configuracion SET VALOR ='' where clave='STOCK_GRUPO1_DEPOSITOS' \r\n"
     " update v_ta_deposito set grupo = '' ",
     "<begin> | UPDATE ta_configuracion SET VALOR ='' where clave='STOCK_GRUPO1_DEPOSITOS' | "
     "update v_ta_deposito set grupo = ''"},
    {"DeleteRunIntoInsert",
     "DELETE ta_configuracion where clave='STOCK_GRUPO1_DEPOSITOS' INSERT into ta_configuracion "
     "(grupo,clave,valor) "
     "values('DATOS','STOCK_GRUPO1_DEPOSITOS','0001,0002')",
     "DELETE FROM ta_configuracion where clave='STOCK_GRUPO1_DEPOSITOS' | INSERT into ta_configuracion "
     "(grupo,clave,valor) values('DATOS','STOCK_GRUPO1_DEPOSITOS','0001,0002')"},
    {"ScriptLinesJoinedWithNothing",
     "IF NOT EXISTS (SELECT * FROM T WHERE A=1)INSERT INTO T VALUES (1)INSERT INTO T VALUES (3)",
     "IF NOT EXISTS(SELECT * FROM T WHERE A=1) {INSERT INTO T VALUES (1)} | INSERT INTO T VALUES (3)"},
    {"TransactionEnds", "COMMIT TRANSACTION\r\nROLLBACK TRAN\r\nCOMMIT", "<commit> | <rollback> | <commit>"},
    // A savepoint of a step, and the way back to it, which keeps the transaction open.
    {"Savepoints", "SAVE TRANSACTION kv_paso1\r\nDELETE T\r\nROLLBACK TRANSACTION kv_paso1\r\nCOMMIT TRAN",
     "SAVEPOINT \"kv_paso1\" | DELETE FROM T | ROLLBACK TO \"kv_paso1\" | <commit>"},
    {"InsertSelectOnTwoLines", "INSERT INTO T (A, B)\r\nSELECT A, B FROM U\r\nSELECT * FROM T",
     "INSERT INTO T (A, B)\r\nSELECT A, B FROM U | SELECT * FROM T"},
    {"UpdateSetOnItsOwnLine", "UPDATE T\r\nSET A = 1\r\nWHERE B = 2\r\nSET NOCOUNT OFF",
     "UPDATE T\r\nSET A = 1\r\nWHERE B = 2 | <nothing>"},
    {"SelectsAndUnion", "SELECT A FROM T\r\nUNION\r\nSELECT A FROM U\r\nSELECT 2",
     "SELECT A FROM T\r\nUNION\r\nSELECT A FROM U | SELECT 2"},
    {"KeywordsInsideStringsAndNames",
     "INSERT INTO T ([Delete], \"Select\") VALUES ('x\r\nSELECT 1\r\nDELETE T', 'IF ''BEGIN''')",
     "INSERT INTO T ([Delete], \"Select\") VALUES ('x\r\nSELECT 1\r\nDELETE T', 'IF ''BEGIN''')"},
    {"CommentsHideKeywords", "-- INSERT INTO T\r\nSELECT 1 /* DELETE T\r\n */ FROM T; SELECT 2",
     "SELECT 1\nFROM T | SELECT 2"},
    {"SessionStatementsDoNothing", "SET NOCOUNT ON\r\nUSE [KOVO]\r\nPRINT 'x'\r\nGO\r\nSELECT 1\r\nGO",
     "<nothing> | <nothing> | <nothing> | SELECT 1"},
    {"TriggerSwitch", "USE KOVO\r\nALTER TABLE MV_ASIENTOS \r\nENABLE TRIGGER TRG_ValidaFPEF ",
     "<nothing> | ALTER TABLE MV_ASIENTOS \r\nENABLE TRIGGER TRG_ValidaFPEF"},
    {"IfBlocksWithCase",
     "IF EXISTS (SELECT * FROM T) BEGIN\r\n UPDATE T SET A = CASE WHEN B = 1 THEN 'x' ELSE 'y' END\r\n "
     "DELETE T2\r\n"
     "END\r\nELSE BEGIN\r\n INSERT INTO T (A) SELECT 1\r\nEND\r\nSELECT 1",
     "IF EXISTS(SELECT * FROM T) {UPDATE T SET A = CASE WHEN B = 1 THEN 'x' ELSE 'y' END | DELETE FROM T2} "
     "ELSE {INSERT INTO T (A) SELECT 1} | SELECT 1"},
    {"ElseIf",
     "IF EXISTS (SELECT 1 FROM A) DELETE A ELSE IF NOT EXISTS (SELECT 1 FROM B) DELETE B ELSE DELETE C",
     "IF EXISTS(SELECT 1 FROM A) {DELETE FROM A} ELSE {IF NOT EXISTS(SELECT 1 FROM B) {DELETE FROM B} ELSE "
     "{DELETE FROM C}}"},
    {"IfWithCondition", "IF (SELECT COUNT(*) FROM T WITH(NOLOCK)) < 1 INSERT INTO T (A) VALUES (1)",
     "IF EXISTS(SELECT 1 WHERE (SELECT COUNT(*) FROM T) < 1) {INSERT INTO T (A) VALUES (1)}"},
    {"IfTopInCondition", "IF EXISTS (SELECT TOP 1 * FROM T ORDER BY A) SELECT 1",
     "IF EXISTS(SELECT * FROM T ORDER BY A LIMIT 1) {SELECT 1}"},
    {"SemicolonsAndBlanks", ";SELECT 1;\r\n\r\n;SELECT 2;", "SELECT 1 | SELECT 2"},
    {"VariablesKeepTheBatchWhole",
     "BEGIN TRANSACTION\r\nDECLARE @ReturnCode INT\r\nSELECT @ReturnCode = 0\r\nCOMMIT TRANSACTION",
     "BEGIN TRANSACTION\r\nDECLARE @ReturnCode INT\r\nSELECT @ReturnCode = 0\r\nCOMMIT TRANSACTION"},
    {"ProcedureDropAndCreate",
     "if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[QZ_X]') and "
     "OBJECTPROPERTY(id, N'IsProcedure') = 1)\r\ndrop procedure [dbo].[QZ_X]\r\nGO\r\n"
     "CREATE PROCEDURE QZ_X AS\r\nBEGIN\r\n INSERT INTO T VALUES (1)\r\nEND\r\n",
     "IF EXISTS(select * from sysobjects where id = object_id('[dbo].[QZ_X]') and OBJECTPROPERTY(id, "
     "'IsProcedure') = 1) "
     "{drop procedure [QZ_X]} | CREATE PROCEDURE QZ_X AS\r\nBEGIN\r\n INSERT INTO T VALUES (1)\r\nEND"},
    {"EmptyBatch", "  \r\n -- nothing here\r\n", ""},
    {"UnfinishedIf", "IF EXISTS (SELECT 1 FROM T) DELETE T ELSE",
     "IF EXISTS(SELECT 1 FROM T) {DELETE FROM T}"},
    {"UnbalancedParenthesis", "SELECT * FROM T WHERE (A = 1", "SELECT * FROM T WHERE (A = 1"},
    // An unmatched "(" in a condition ends with the statement: the condition is what was written, which
    // then fails as SQL, and nothing past the last token is read.
    {"IfWithUnmatchedParenthesis", "IF (", "IF EXISTS(SELECT 1 WHERE () {}"},
    {"IfListWithUnmatchedParenthesis", "IF x,x,x,(", "IF EXISTS(SELECT 1 WHERE x,x,x,() {}"},
    {"IfSubqueryUnclosed", "IF (SELECT 1", "IF EXISTS(SELECT 1 WHERE (SELECT 1) {}"},
    {"InsertRowsUnclosed", "INSERT INTO T (FECHA, A) VALUES ('x', 1), (",
     "INSERT INTO T (FECHA, A) VALUES ('x', 1), ("},
};

// Batch cases share the Dialect prefix with the statement cases; caseName gives each its table
// name.
INSTANTIATE_TEST_SUITE_P(Dialect, Batch, testing::ValuesIn(kBatches), caseName);

// Each step keeps in original the program's own text of its statement, without the line end, so
// messages can quote what was written rather than the translation. Steps inside branches keep
// theirs too.
TEST(DialectSteps, KeepTheProgramsTextForMessages) {
    const auto steps = sd::translateBatch(QStringLiteral(
        "BEGIN TRANSACTION\r\nDELETE T WHERE A = 1\r\nIF NOT EXISTS (SELECT 1 FROM T) INSERT T VALUES (1)"));
    // Three steps: the transaction start, the DELETE, and the IF, whose INSERT lives in its then
    // list rather than at top level.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].original, QStringLiteral("BEGIN TRANSACTION"));
    // original keeps the T-SQL form, here DELETE without FROM, while sql carries the DELETE FROM
    // form.
    EXPECT_EQ(steps[1].original, QStringLiteral("DELETE T WHERE A = 1"));
    EXPECT_EQ(steps[2].original, QStringLiteral("IF NOT EXISTS (SELECT 1 FROM T) INSERT T VALUES (1)"));
    ASSERT_EQ(steps[2].then.size(), 1u);
    EXPECT_EQ(steps[2].then[0].original, QStringLiteral("INSERT T VALUES (1)"));
}

// A long script is translated piece by piece: whatever stands between its INSERT lines translates as it
// would in a short batch, and text that hangs together across lines (an IF and its statement, a block,
// a procedure's body, ON DELETE) is never cut apart.
TEST(DialectSteps, ALongScriptTranslatesAsItsPartsDo) {
    // 400 INSERT lines, each with a day-first date and an N'' literal holding a doubled quote.
    // They make the script long enough to be read in more than one piece, and put translatable
    // text on both sides of each probe.
    QString filler;
    for (int i = 0; i < 400; ++i)
        filler +=
            QStringLiteral("INSERT INTO T (A, FECHA, B) VALUES (%1, '31/12/2024', N'x''%1')\r\n").arg(i);
    // Each probe holds text that must stay whole across a line end: an IF with its statement and
    // ELSE on separate lines, a BEGIN...END block, ON DELETE of a foreign key split over two
    // lines, a block comment hiding an INSERT line, and a string literal holding an INSERT line.
    const char* probes[] = {
        "IF EXISTS (SELECT 1 FROM T WHERE A = 1)\r\nINSERT INTO T (A) VALUES (2)\r\nELSE\r\nDELETE T",
        "BEGIN\r\nUPDATE T SET A = 1\r\nINSERT T VALUES (3)\r\nEND",
        "ALTER TABLE T ADD CONSTRAINT F FOREIGN KEY (A) REFERENCES U (A) ON\r\nDELETE CASCADE",
        "BEGIN TRANSACTION\r\nDELETE T WHERE A = 4 /* a comment\r\nINSERT INTO T VALUES (5) */\r\nCOMMIT",
        "INSERT INTO T (A, B) VALUES (6, 'a text\r\nINSERT INTO T VALUES (7)')",
    };
    // Common table expressions on the line before the statement they serve, over more than a piece's length.
    QString ctes;
    // 200 pairs of a WITH line and its INSERT, so a piece boundary lands among them; each WITH
    // must still join the INSERT on the next line.
    for (int i = 0; i < 200; ++i)
        ctes += QStringLiteral("WITH C AS (SELECT %1 AS A)\r\nINSERT INTO T SELECT A FROM C\r\n").arg(i);
    std::vector<QString> texts{ctes};
    for (const char* probe : probes) texts.push_back(QString::fromUtf8(probe));
    for (const QString& text : texts) {
        // The probe's first 40 characters label a failing expectation, to tell the probes apart.
        const QByteArray probe = text.left(40).toUtf8();
        // The line end after the probe puts the second filler on a line of its own, as in any
        // script.
        const QString whole = filler + text + QStringLiteral("\r\n") + filler;
        // Read in pieces or not, the whole must describe exactly as its three parts translated
        // separately and joined with " | ". A cut inside a probe, or a probe merged with a
        // neighbouring statement, would change the line.
        const QString expected = describe(sd::translateBatch(filler)) + QStringLiteral(" | ") +
                                 describe(sd::translateBatch(text)) + QStringLiteral(" | ") +
                                 describe(sd::translateBatch(filler));
        EXPECT_EQ(describe(sd::translateBatch(whole)), expected) << probe.constData();
    }
    // A procedure's body runs to the end of its batch, however long.
    const auto steps = sd::translateBatch(filler + QStringLiteral("CREATE PROCEDURE P AS\r\n") + filler);
    // 401 steps: the 400 INSERTs before CREATE PROCEDURE each stand alone, and the procedure is
    // one step that takes in all 400 lines after it.
    ASSERT_EQ(steps.size(), 401u);
    // The procedure's step starts at its CREATE line, not inside the filler before it.
    EXPECT_TRUE(steps.back().original.startsWith(QStringLiteral("CREATE PROCEDURE P AS")));
    // The body ends with the last filler line, the one for i = 399, and keeps its N prefix, so
    // original holds the program's text to the end of the batch.
    EXPECT_TRUE(steps.back().original.endsWith(QStringLiteral("N'x''399')")));
}

// A batch of several statements is checked whole before any of it is handed on; one that does not compile
// is handed alone, for its failure, and nothing else of its batch. A batch of one statement is handed
// unchecked, in its place among the others, however long the script (read piece by piece).
// Whether a step, or one inside it, holds "MAL".
bool conMal(const Step& step) {
    // True if the step's sql contains MAL anywhere, or, searched recursively, if any step in its
    // then or otherwise lists does. An IF therefore counts as failing when one of its branch
    // statements fails.
    if (step.sql.contains(QStringLiteral("MAL"))) return true;
    // Pointers let one loop cover both branch lists without copying them.
    for (const std::vector<Step>* rama : {&step.then, &step.otherwise})
        for (const Step& s : *rama)
            if (conMal(s)) return true;
    return false;
}

// This overload hands each step to a sink, which returns whether to go on, and asks a checker
// whether a step compiles. The cases record both call sequences.
TEST(DialectSteps, ABatchThatDoesNotCompileHandsOnlyItsFailure) {
    QString filler;
    for (int i = 0; i < 400; ++i) filler += QStringLiteral("INSERT INTO T (A) VALUES (%1)\r\n").arg(i);
    // handed and checked hold the sql texts seen by the sink and the checker. The first case
    // traces this way: SELECT 1 is a batch of one, handed unchecked. SELECT 2, MAL and SELECT 3
    // are checked in order until MAL fails, so only MAL is handed and SELECT 3 is neither checked
    // nor handed. SELECT 4 is alone again, and SELECT 5 and 6 pass their checks and are both
    // handed.
    struct Caso {
        const char* nombre;
        QString tsql;
        QStringList handed;  // the sql of the steps handed on, in order
        QStringList checked; // the steps asked about
    } const casos[] = {
        {"batches of one and of several",
         "SELECT 1\r\nGO\r\nSELECT 2\r\nSELECT MAL\r\nSELECT 3\r\nGO\r\nSELECT 4\r\nGO\r\nSELECT 5\r\nSELECT "
         "6",
         {"SELECT 1", "SELECT MAL", "SELECT 4", "SELECT 5", "SELECT 6"},
         {"SELECT 2", "SELECT MAL", "SELECT 5", "SELECT 6"}},
        {"one statement", "MAL", {"MAL"}, {}},
        {"inside an IF's branch",
         "IF EXISTS (SELECT 1 FROM T)\r\nBEGIN\r\nINSERT INTO T (A) VALUES (1)\r\nSELECT MAL\r\nEND\r\nELSE "
         "SELECT 2",
         {"SELECT MAL"},
         {}},
        {"its failure first", "MAL\r\nINSERT INTO T (A) VALUES (1)", {"MAL"}, {"MAL"}},
        {"a long batch",
         filler + "SELECT MAL\r\n" + filler + "GO\r\nSELECT 7",
         {"SELECT MAL", "SELECT 7"},
         {}},
    };
    for (const Caso& c : casos) {
        // Every failure inside the loop is labelled with the case's name.
        SCOPED_TRACE(c.nombre);
        QStringList handed, checked;
        sd::translateBatch(
            c.tsql,
            [&](Step&& step) {
                // The sink always accepts, so every step the translation hands on is recorded.
                handed << step.sql;
                return true;
            },
            [&](const Step& step) {
                checked << step.sql;
                // The checker reports failure for exactly the steps where conMal is true.
                return !conMal(step);
            });
        EXPECT_EQ(handed, c.handed);
        // An empty checked list means the checker's calls are not compared for that case, only
        // what was handed.
        if (!c.checked.isEmpty()) {
            EXPECT_EQ(checked, c.checked);
        }
    }
    // Everything compiles: the same steps as unchecked, the sink's stop still stops.
    const QString script = filler + QStringLiteral("GO\r\nSELECT 8\r\nGO\r\n") + filler;
    QStringList todos, parados;
    sd::translateBatch(
        script,
        [&](Step&& step) {
            todos << step.sql;
            return true;
        },
        [](const Step&) { return true; });
    QStringList esperados;
    for (const Step& step : sd::translateBatch(script)) esperados << step.sql;
    EXPECT_EQ(todos, esperados);
    sd::translateBatch(
        script,
        [&](Step&& step) {
            parados << step.sql;
            // Returning false stops the translation. After the third step parados has 3 entries, 3
            // < 3 is false, and no fourth step is handed.
            return parados.size() < 3;
        },
        [](const Step&) { return true; });
    EXPECT_EQ(parados.size(), 3);
    // What is checked: the statements SQLite's grammar reads as the server's.
    const auto pasos = sd::translateBatch(QStringLiteral(
        "SELECT 1;\r\nxyz;\r\nUPDATE T SET A = 1;\r\nUPDATE STATISTICS T;\r\nGRANT SELECT ON T TO PUBLIC;\r\n"
        "EXEC P 1;\r\nCREATE TABLE U (A INT);\r\nDBCC CHECKDB;\r\n*/ INSERT INTO T VALUES (1)\r\nINSERT INTO "
        "#T VALUES (1)\r\nUPDATE T SET A = @A;\r\nCREATE TABLE V (A INT PRIMARY KEY CLUSTERED);\r\n"
        "CREATE UNIQUE INDEX IX ON T (A);\r\nCREATE INDEX IX2 ON T (A) INCLUDE (B);\r\nALTER TABLE T ADD B "
        "INT;\r\n"
        "ALTER TABLE T ALTER COLUMN B BIGINT;\r\nALTER TABLE T DISABLE TRIGGER X;\r\n"
        "WITH C AS (SELECT 1 AS A) INSERT INTO T SELECT A FROM C;\r\nWITH C AS (SELECT @A AS A) SELECT A "
        "FROM C"));
    QStringList propios;
    for (const Step& step : pasos) propios << QStringLiteral("%1=%2").arg(step.original).arg(step.ownGrammar);
    EXPECT_EQ(propios, (QStringList{"SELECT 1=1",
                                    "xyz=1",
                                    "UPDATE T SET A = 1=1",
                                    "UPDATE STATISTICS T=0",
                                    "GRANT SELECT ON T TO PUBLIC=0",
                                    "EXEC P 1=0",
                                    "CREATE TABLE U (A INT)=1",
                                    "DBCC CHECKDB=0",
                                    "*/=1",
                                    "INSERT INTO T VALUES (1)=1",
                                    "INSERT INTO #T VALUES (1)=0",
                                    "UPDATE T SET A = @A=0",
                                    "CREATE TABLE V (A INT PRIMARY KEY CLUSTERED)=0",
                                    "CREATE UNIQUE INDEX IX ON T (A)=1",
                                    "CREATE INDEX IX2 ON T (A) INCLUDE (B)=0",
                                    "ALTER TABLE T ADD B INT=1",
                                    "ALTER TABLE T ALTER COLUMN B BIGINT=0",
                                    "ALTER TABLE T DISABLE TRIGGER X=1",
                                    "WITH C AS (SELECT 1 AS A) INSERT INTO T SELECT A FROM C=1",
                                    "WITH C AS (SELECT @A AS A) SELECT A FROM C=0"}));
}

// ---- Running on SQLite -------------------------------------------------------------------------------

// An in-memory database with the program's collation and functions, and a small runner for the steps of
// a batch (the connection's own runner does the same, with error records and transaction counting).
class SqliteDb : public testing::Test {
protected:
    // Each test gets a fresh in-memory database, so no table or row outlives it. ASSERT stops the
    // test before any statement runs without a connection or without the registered collation and
    // functions.
    void SetUp() override {
        ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        ASSERT_EQ(sd::registerExtensions(db_), SQLITE_OK);
    }
    // sqlite3_close on a null handle is a harmless no-op, so teardown also runs after a failed
    // open.
    void TearDown() override { sqlite3_close(db_); }

    // Runs SQLite text; returns the error message, empty on success.
    QString exec(const QString& sql) {
        char* err = nullptr;
        // sqlite3_exec runs every statement in the text in turn, which is why table setup can pass
        // several statements separated by semicolons.
        const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
        // A failure without a message still returns a non-empty text, so callers can compare
        // against an empty QString.
        const QString msg = rc == SQLITE_OK ? QString() : QString::fromUtf8(err ? err : "error");
        // The message is allocated by SQLite and must be freed with sqlite3_free, which accepts
        // the null left on success.
        sqlite3_free(err);
        return msg;
    }

    // Rows of a query, each row's columns joined by "|" (NULL as "NULL"); "ERROR: ..." on failure.
    QStringList rows(const QString& sql, const QStringList& args = {}) {
        // sqlite3_prepare_v2 compiles only the first statement of the text and the rest is
        // ignored, so this helper is for single queries.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db_))};
        for (int i = 0; i < args.size(); ++i) {
            const QByteArray a = args[i].toUtf8();
            // args[0] binds to ?1, and so on. SQLITE_TRANSIENT makes SQLite copy the bytes, which
            // is needed because a is destroyed at the end of each loop pass.
            sqlite3_bind_text(st, i + 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
        }
        QStringList out;
        int rc;
        // Rows read before a runtime error stay in the list, and the error line is appended after
        // them.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList cols;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                // SQL NULL comes back as a null pointer and is shown as NULL. Numbers come back as
                // their text, so a count compares as "2".
                const auto* v = sqlite3_column_text(st, c);
                cols << (v ? QString::fromUtf8(reinterpret_cast<const char*>(v)) : QStringLiteral("NULL"));
            }
            out << cols.join(QLatin1Char('|'));
        }
        if (rc != SQLITE_DONE) out << QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(st);
        return out;
    }

    // The T-SQL text, translated and run; the rows of its last query.
    QStringList tsql(const QString& text) {
        // Cleared so that a batch with no Sql step returns no rows, which one() shows as <no row>.
        last_.clear();
        run(sd::translateBatch(text));
        return last_;
    }

    void run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            switch (s.kind) {
                // Every Sql step replaces last_, so the result is that of the last Sql step run,
                // even an INSERT's empty list. The tests therefore end a batch with the query they
                // read.
                case Step::Kind::Sql: last_ = rows(s.sql); break;
                case Step::Kind::IfExists: {
                    const QStringList r = rows(s.sql);
                    // An error row would otherwise count as a found row and pick the wrong branch,
                    // so it fails the test. Inside this helper, ASSERT returns only from this call
                    // of run.
                    ASSERT_FALSE(!r.isEmpty() && r[0].startsWith(QLatin1String("ERROR")))
                        << r[0].toStdString();
                    // A found row is compared with negated. For IF NOT EXISTS with no rows, false
                    // != true holds and the then list runs. With a row, true != true fails and
                    // otherwise runs, which may be empty.
                    run((!r.isEmpty()) != s.negated ? s.then : s.otherwise);
                    break;
                }
                case Step::Kind::Transaction:
                    // Transaction steps map to SQLite's BEGIN, COMMIT and ROLLBACK and must
                    // succeed. SAVEPOINT and ROLLBACK TO arrive as Sql steps instead.
                    ASSERT_EQ(exec(s.tx == Step::Tx::Begin    ? QStringLiteral("BEGIN")
                                   : s.tx == Step::Tx::Commit ? QStringLiteral("COMMIT")
                                                              : QStringLiteral("ROLLBACK")),
                              QString());
                    break;
                // Nothing steps, such as those for SET NOCOUNT or USE, run no SQL.
                case Step::Kind::Nothing: break;
            }
        }
    }

    // The first row of the batch's last query, or <no row> when it produced none.
    QString one(const QString& tsqlText) {
        const QStringList r = tsql(tsqlText);
        return r.isEmpty() ? QStringLiteral("<no row>") : r[0];
    }

    // Opened in SetUp and closed in TearDown. Tests also use it directly for setup SQL that needs
    // no translation.
    sqlite3* db_ = nullptr;
    // The rows of the last Sql step run by tsql().
    QStringList last_;
};

// -- Collation

struct Comparison {
    const char* a;
    const char* b;
    // The expected sign of comparing a with b under CI_AS: -1, 0 or 1. Comparing b with a must
    // give the opposite.
    int sign;
};

void PrintTo(const Comparison& c, std::ostream* os) { *os << '"' << c.a << "\" vs \"" << c.b << '"'; }

// Combines the database fixture with a parameter, so each comparison gets its own fresh database.
class Collation : public SqliteDb, public testing::WithParamInterface<Comparison> {};

TEST_P(Collation, ComparesAsTheServerDoes) {
    const auto& c = GetParam();
    // Both orders are compared, so a collation that is not antisymmetric fails. The explicit
    // COLLATE on an operand makes SQLite compare with CI_AS. ?1 and ?2 appear twice each but are
    // bound once.
    const QString sql = QStringLiteral(
        "SELECT CASE WHEN ?1 = ?2 COLLATE CI_AS THEN 0 WHEN ?1 < ?2 COLLATE CI_AS "
        "THEN -1 ELSE 1 END, CASE WHEN ?2 = ?1 COLLATE CI_AS THEN 0 WHEN ?2 < ?1 "
        "COLLATE CI_AS THEN -1 ELSE 1 END");
    const QStringList r = rows(sql, {QString::fromUtf8(c.a), QString::fromUtf8(c.b)});
    ASSERT_EQ(r.size(), 1);
    // For a sign of -1 the row must be "-1|1", as for "a" against "á".
    EXPECT_EQ(r[0], QStringLiteral("%1|%2").arg(c.sign).arg(-c.sign)) << c.a << " vs " << c.b;
}

// The cases pin down the collation. Case and trailing blanks are ignored, also in Greek and with
// accents, so "" equals three blanks. An accented letter sorts after its base letter and before
// the next one. ñ follows n but compares as n first, so "Ñu" sorts before "nz". A shorter prefix
// sorts first and inner blanks count. "_" sorts before letters, and a tab after a blank.
INSTANTIATE_TEST_SUITE_P(
    Dialect, Collation,
    testing::Values(Comparison{"abc", "ABC", 0}, Comparison{"abc  ", "ABC", 0}, Comparison{"", "   ", 0},
                    Comparison{"validacantidadpañol", "VALIDACANTIDADPAÑOL", 0},
                    Comparison{"Ñandú", "ÑANDÚ", 0}, Comparison{"Ωμέγα", "ΩΜΈΓΑ", 0},
                    Comparison{"a", "á", -1}, Comparison{"á", "b", -1}, Comparison{"n", "ñ", -1},
                    Comparison{"ñ", "o", -1}, Comparison{"Ñu", "nz", -1}, Comparison{"abc", "abd", -1},
                    Comparison{"ab", "abc", -1}, Comparison{"a b", "a  b", 1}, Comparison{"_", "a", -1},
                    Comparison{"Z", "_", 1}, Comparison{"\t", " ", 1}));

// A CI_AS column as primary key shows that the collation also drives ORDER BY and the key's
// uniqueness.
TEST_F(SqliteDb, CollationOrdersAndIndexesTexts) {
    ASSERT_EQ(exec(QStringLiteral("CREATE TABLE T (C VARCHAR(20) COLLATE CI_AS PRIMARY KEY)")), QString());
    for (const char* v : {"oso", "Zoe", "ñandú", "ángel", "nube", "Ana"})
        ASSERT_EQ(exec(QStringLiteral("INSERT INTO T VALUES ('%1')").arg(QString::fromUtf8(v))), QString());
    // ángel sorts among the a's, and ñandú before nube because at the base-letter level ñ compares
    // as n and then a comes before u.
    EXPECT_EQ(rows(QStringLiteral("SELECT C FROM T ORDER BY C")).join(QLatin1Char(',')),
              QStringLiteral("Ana,ángel,ñandú,nube,oso,Zoe"));
    // The key holds the same text in another case, or with trailing blanks: a duplicate.
    EXPECT_NE(exec(QStringLiteral("INSERT INTO T VALUES ('ZOE  ')")), QString());
    // The stored value comes back as stored, in lower case and without the search text's blank.
    EXPECT_EQ(one(QStringLiteral("SELECT C FROM T WHERE C = 'ÑANDÚ '")), QStringLiteral("ñandú"));
    // Accents are not ignored for equality: n does not match ñ, so no row counts.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM T WHERE C = 'nandu'")), QStringLiteral("0"));
}

// -- LIKE

struct LikeCase {
    // One LIKE check: a value against a pattern, with an optional escape character, and the row
    // text SQLite must return, 1 or 0.
    const char* value;
    const char* pattern;
    const char* escape; // nullptr: no ESCAPE clause
    const char* result;
};

void PrintTo(const LikeCase& c, std::ostream* os) {
    *os << '"' << c.value << "\" LIKE \"" << c.pattern << '"';
}

class Like : public SqliteDb, public testing::WithParamInterface<LikeCase> {};

TEST_P(Like, MatchesAsTheServerDoes) {
    const auto& c = GetParam();
    QStringList args{QString::fromUtf8(c.value), QString::fromUtf8(c.pattern)};
    // The value, pattern and escape are bound as parameters, so LIKE sees them exactly as written,
    // with no translation in between.
    QString sql = QStringLiteral("SELECT ?1 LIKE ?2");
    if (c.escape) {
        sql += QStringLiteral(" ESCAPE ?3");
        args << QString::fromUtf8(c.escape);
    }
    EXPECT_EQ(rows(sql, args), QStringList{QString::fromUtf8(c.result)}) << c.value << " LIKE " << c.pattern;
}

// The cases pin down the matching. It ignores case. % matches any run and _ one character,
// including one past ASCII or outside the basic plane. [set] and [^set] take ranges compared by
// letter without accent, while a listed member keeps its accent. A lone or unclosed [ stands for
// itself. An escape makes the next character literal, and an escape at the end matches nothing.
// Trailing blanks of the value are ignored, but those of the pattern are required.
INSTANTIATE_TEST_SUITE_P(
    Dialect, Like,
    testing::Values(
        LikeCase{"Factura Por Lote", "%Por Lote", nullptr, "1"},
        LikeCase{"FACTURA POR LOTE", "%por lote", nullptr, "1"}, LikeCase{"ÑANDÚ", "ñan%", nullptr, "1"},
        LikeCase{"nandu", "ñan%", nullptr, "0"}, LikeCase{"1.1.01", "1.1.%", nullptr, "1"},
        LikeCase{"1101", "1.1.%", nullptr, "0"}, LikeCase{"kv000mn.exe", "%kv000mn%", nullptr, "1"},
        LikeCase{"011 4555-1234", "%[a-zA-Z]%", nullptr, "0"},
        LikeCase{"011 CALLE", "%[a-zA-Z]%", nullptr, "1"}, LikeCase{"b", "[a-c]", nullptr, "1"},
        LikeCase{"á", "[a-c]", nullptr, "1"}, LikeCase{"abc", "[^a]bc", nullptr, "0"},
        LikeCase{"xbc", "[^a]bc", nullptr, "1"}, LikeCase{"abc", "a_c", nullptr, "1"},
        LikeCase{"ac", "a_c", nullptr, "0"}, LikeCase{"[x", "[x", nullptr, "1"},
        LikeCase{"ADMIN  ", "ADMIN", nullptr, "1"}, LikeCase{"ADMIN", "ADMIN ", nullptr, "0"},
        LikeCase{"10%", "10!%", "!", "1"}, LikeCase{"100", "10!%", "!", "0"},
        LikeCase{"aXbXc", "%X%X%", nullptr, "1"}, LikeCase{"", "%", nullptr, "1"},
        // A search typed in a lookup box: words anywhere, in order, any case.
        LikeCase{"TORNILLO 12MM ACERO LOTE 8", "%tornillo%ace%", nullptr, "1"},
        LikeCase{"ACERO TORNILLO", "%tornillo%ace%", nullptr, "0"},
        LikeCase{"lote 99997", "%lote%99997%", nullptr, "1"},
        LikeCase{"lote 9999", "%lote%99997%", nullptr, "0"}, LikeCase{"aaab", "%aab", nullptr, "1"},
        LikeCase{"abab", "%ab%ab", nullptr, "1"}, LikeCase{"ab", "%a%b%c%", nullptr, "0"},
        LikeCase{"mississippi", "%iss%ipp%", nullptr, "1"}, LikeCase{"abc", "%%%c", nullptr, "1"},
        LikeCase{"abc", "____", nullptr, "0"}, LikeCase{"abc", "%_%_%_%", nullptr, "1"},
        LikeCase{"ab", "%_%_%_%", nullptr, "0"},
        // Letters past ASCII: one character each, folded; a sign that folds to an ASCII letter.
        LikeCase{"CAMIÓN GRANDE", "%camión%", nullptr, "1"}, LikeCase{"camion", "%camión%", nullptr, "0"},
        LikeCase{"ñandú", "_and_", nullptr, "1"}, LikeCase{"ÑANDÚ", "%Ú", nullptr, "1"},
        LikeCase{"50 \u212A", "%k", nullptr, "1"}, LikeCase{"straße", "%SSE", nullptr, "0"},
        LikeCase{"straße", "%ẞE", nullptr, "1"}, LikeCase{"日本語", "%本%", nullptr, "1"},
        LikeCase{"x😀y", "x_y", nullptr, "1"},
        // Sets: ranges by letter without accent, members, "]" first, unclosed "[" as itself.
        LikeCase{"É", "[d-f]", nullptr, "1"}, LikeCase{"g", "[d-f]", nullptr, "0"},
        LikeCase{"F", "[a-c-f]", nullptr, "1"}, LikeCase{"-", "[a-]", nullptr, "1"},
        LikeCase{"]", "[]]", nullptr, "1"}, LikeCase{"]", "[^]]", nullptr, "0"},
        LikeCase{"x", "[^]]", nullptr, "1"}, LikeCase{"[", "[", nullptr, "1"},
        LikeCase{"[ab", "[ab", nullptr, "1"}, LikeCase{"a", "[ab", nullptr, "0"},
        LikeCase{"ÁB", "[á]b", nullptr, "1"}, LikeCase{"AB", "[á]b", nullptr, "0"},
        LikeCase{"CODIGO 7", "%[0-9]", nullptr, "1"}, LikeCase{"CODIGO X", "%[0-9]", nullptr, "0"},
        LikeCase{"a1b2", "%[^0-9]2", nullptr, "1"},
        // Escapes: the next character as itself, any case; an escape at the end matches nothing.
        LikeCase{"a_b", "a!_b", "!", "1"}, LikeCase{"axb", "a!_b", "!", "0"}, LikeCase{"[a]", "!%", "!", "0"},
        LikeCase{"[a]", "![a]", "!", "1"}, LikeCase{"A", "!a", "!", "1"}, LikeCase{"a!", "a!", "!", "0"},
        LikeCase{"a", "a!", "!", "0"}, LikeCase{"a%", "a%%", "%", "1"}, LikeCase{"ab", "a%b", "%", "1"},
        LikeCase{"a", "a%", "%", "1"}, LikeCase{"ñ%x", "%ñ\\%x", "\\", "1"},
        LikeCase{"ñax", "%ñ\\%x", "\\", "0"},
        // Trailing blanks of the value do not count, those of the pattern do.
        LikeCase{"abc   ", "%c", nullptr, "1"}, LikeCase{"abc ", "%c_", nullptr, "1"},
        LikeCase{"abc", "%c ", nullptr, "0"}));

// NULL on either side yields NULL, shown by rows() as NULL, not 0.
TEST_F(SqliteDb, LikeWithNullIsNull) {
    EXPECT_EQ(rows(QStringLiteral("SELECT NULL LIKE 'a', 'a' LIKE NULL")),
              QStringList{QStringLiteral("NULL|NULL")});
}

// -- Functions, through the translation

class Function : public SqliteDb, public testing::WithParamInterface<Case> {};

// Each case is translated and run, and its first result row is compared.
TEST_P(Function, GivesTheServersResult) {
    EXPECT_EQ(one(QString::fromUtf8(GetParam().tsql)).toStdString(), GetParam().expected);
}

// Worked values from the cases: LEN drops trailing blanks only, so LEN('  a') is 3. CHARINDEX('a',
// 'banana', 3) starts at the third character and finds 'a' at 4. RIGHT('ab', 5) gives the whole
// text and RIGHT('ab', 0) an empty one. CONVERT(int, 4.9) truncates to 4, but CAST(2.345 AS
// decimal(5,2)) rounds to 2.35. CONVERT(char(5), 'ab') pads to five characters, so "ab   " plus
// '|' plus the row separator reads "ab   ||".
const Case kFunctions[] = {
    {"LenIgnoresTrailingBlanks", "SELECT LEN('abc  '), LEN('  a'), LEN(''), LEN(NULL)", "3|3|0|NULL"},
    {"Datalength", "SELECT DATALENGTH('abcd'), DATALENGTH(NULL)", "4|NULL"},
    {"Charindex", "SELECT CHARINDEX('b', 'ABC'), CHARINDEX('z', 'abc'), CHARINDEX('a', 'banana', 3)",
     "2|0|4"},
    {"LeftRightSubstring",
     "SELECT LEFT('abcd', 2), RIGHT('abcd', 2), RIGHT('ab', 5), RIGHT('ab', 0), SUBSTRING('abcd', 2, 2)",
     "ab|cd|ab||bc"},
    {"IsnullAndConcat", "SELECT ISNULL(NULL, 'x') + '-' + LTRIM('  y')", "x-y"},
    {"DateParts", "SELECT YEAR('2024-03-15 10:20:30'), MONTH('15/03/2024'), DAY('20240315')", "2024|3|15"},
    {"DayNames",
     "SELECT DATENAME(dw, '2024-03-17 00:00:00'), DATENAME(weekday, '2024-03-13'), DATENAME(month, "
     "'2024-09-01')",
     "Domingo|Miércoles|Septiembre"},
    {"DayNameComparedIgnoringCase", "SELECT COUNT(*) WHERE DATENAME(dw, '2024-03-17') = 'DOMINGO'", "1"},
    {"ConvertDateStyles",
     "SELECT CONVERT(varchar(10), '2024-03-05 14:07:09', 103), CONVERT(varchar, '2024-03-05 14:07:09', 112), "
     "CONVERT(varchar(8), '2024-03-05 14:07:09', 108), CONVERT(varchar(19), '2024-03-05 14:07:09', 120), "
     "CONVERT(char(10), '2024-03-05 14:07:09', 102), CONVERT(varchar(10), '2024-03-05 14:07:09', 101), "
     "CONVERT(varchar(10), '2024-03-05 14:07:09', 105), CONVERT(varchar(8), '2024-03-05 14:07:09', 3)",
     "05/03/2024|20240305|14:07:09|2024-03-05 14:07:09|2024.03.05|03/05/2024|05-03-2024|05/03/24"},
    {"ConvertToDates",
     "SELECT CONVERT(datetime, '05/03/2024', 103), CONVERT(datetime, '20240305', 112), "
     "CONVERT(datetime, '03/05/2024 14:07', 101), CONVERT(date, '2024-03-05T14:07:09'), CAST('05/03/2024' AS "
     "datetime)",
     "2024-03-05 00:00:00|2024-03-05 00:00:00|2024-03-05 14:07:00|2024-03-05|2024-03-05 00:00:00"},
    {"ConvertNumbers",
     "SELECT CONVERT(int, ' 42 '), CONVERT(int, 4.9), CONVERT(numeric(10,2), '3.14159'), CONVERT(money, "
     "'2.5'), "
     "CONVERT(bit, 'TRUE'), CAST('7' AS int), CAST(2.345 AS decimal(5,2))",
     "42|4|3.14|2.5|1|7|2.35"},
    {"ConvertTexts",
     "SELECT CONVERT(varchar(3), 'abcdef'), CONVERT(char(5), 'ab') + '|', CONVERT(varchar, 12), "
     "CAST(12.5 AS varchar(10))",
     "abc|ab   ||12|12.5"},
    {"TrimmedTextMatchesNumber", "SELECT COUNT(*) WHERE RTRIM(LTRIM(' 2024 ')) = 2024", "1"},
};

INSTANTIATE_TEST_SUITE_P(Dialect, Function, testing::ValuesIn(kFunctions), caseName);

// Each statement must fail, so one() returns rows()'s ERROR line. The cases are text to int, a
// non-date given to YEAR, a day that does not exist in style 103, an unknown target type, and an
// escape of two characters.
TEST_F(SqliteDb, FailedConversionsAreErrors) {
    for (const char* text :
         {"SELECT CONVERT(int, 'abc')", "SELECT YEAR('nope')", "SELECT CONVERT(datetime, '31/02/2024', 103)",
          "SELECT CONVERT(geography, 1)", "SELECT 'a' LIKE 'a' ESCAPE 'xy'"})
        EXPECT_TRUE(one(QString::fromUtf8(text)).startsWith(QLatin1String("ERROR"))) << text;
}

TEST_F(SqliteDb, GetdateGivesTheStoredFormOfNow) {
    // The program's clock, in whole seconds like every stored date.
    core::setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890)); });
    const QString now = one(QStringLiteral("select  getDate() as fecha"));
    // The clock is reset before the expectation, so a mismatch does not leave the fixed time in
    // place for later tests.
    core::setClock({});
    EXPECT_EQ(now, QStringLiteral("2026-03-04 05:06:07"));
}

// -- Whole statements of the program

TEST_F(SqliteDb, RestaurantEntryIsCreatedOnceAndEnabledAfterwards) {
    // The key and name columns use CI_AS, so CLAVE comparisons ignore case and trailing blanks.
    ASSERT_EQ(exec(QStringLiteral(
                  "CREATE TABLE TA_MENU (MENU VARCHAR(10) COLLATE CI_AS, TITULO VARCHAR(10) COLLATE CI_AS, "
                  "CLAVE VARCHAR(10) COLLATE CI_AS, NOMBRE VARCHAR(50) COLLATE CI_AS, IMAGEN VARCHAR(50), "
                  "PROCESO VARCHAR(100), HABILITADO INT)")),
              QString());
    // The same batch is run twice: the first run takes the INSERT branch, the second the ELSE
    // branch.
    const QString save = QStringLiteral(
        "IF NOT EXISTS(SELECT CLAVE FROM TA_MENU WHERE CLAVE='D6000') INSERT INTO TA_MENU "
        "(MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) VALUES('KOVO','D60','D6000','Control de "
        "Mesas','Factura',"
        "'SHELL:KVMESAS.EXE',1 ) ELSE update ta_menu set habilitado = 1 where clave = 'D6000'");
    tsql(save);
    EXPECT_EQ(rows(QStringLiteral("SELECT CLAVE, HABILITADO FROM TA_MENU")),
              QStringList{QStringLiteral("D6000|1")});
    // Lower case and a trailing blank in the key, with the row disabled, so only a CI_AS
    // comparison can still find it.
    exec(QStringLiteral("UPDATE TA_MENU SET HABILITADO = 0, CLAVE = 'd6000 '"));
    // 'd6000 ' equals 'D6000' under CI_AS, so NOT EXISTS is false and the ELSE update enables the
    // row instead of inserting a second one. The key keeps its stored form.
    tsql(save);
    EXPECT_EQ(rows(QStringLiteral("SELECT CLAVE, HABILITADO FROM TA_MENU")),
              QStringList{QStringLiteral("d6000 |1")});
}

TEST_F(SqliteDb, SundaysOfTheCalendarAreMarked) {
    ASSERT_EQ(exec(QStringLiteral("CREATE TABLE MA_CALENDARIO (Fecha DATETIME, nolaborable INT DEFAULT 0)")),
              QString());
    QString insert = QStringLiteral("INSERT INTO MA_CALENDARIO (Fecha) VALUES ");
    // One row per day of the year, each an ISO date followed by midnight, the stored form of a
    // date.
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1))
        insert += QStringLiteral("('%1 00:00:00'),").arg(d.toString(Qt::ISODate));
    // Drops the comma after the last row.
    insert.chop(1);
    ASSERT_EQ(exec(insert), QString());
    // DATENAME(dw, ...) gives the day's name, compared under CI_AS with the IN list. YEAR limits
    // the update to this year's rows.
    tsql(QStringLiteral(
        "update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw, Fecha) in ('Domingo','Sunday') "
        "AND YEAR(FECHA) = 2024"));
    // strftime('%w') is 0 for Sunday, so a minimum and maximum of 0 show that only Sundays were
    // marked. The count must be 52.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*), MIN(strftime('%w', Fecha)), MAX(strftime('%w', Fecha)) "
                                  "FROM MA_CALENDARIO WHERE nolaborable = 1")),
              QStringList{QStringLiteral("52|0|0")});
}

TEST_F(SqliteDb, DatesCompareWithTheStoredForm) {
    // TIPO_REG holds 'v ' and 'V' in the first two rows, and PERIODO holds a leading blank in the
    // third, so trimming and case are exercised together.
    ASSERT_EQ(
        exec(QStringLiteral("CREATE TABLE MV_ASIENTOS (FECHA DATETIME, PERIODO VARCHAR(4) COLLATE CI_AS, "
                            "TIPO_REG VARCHAR(2) COLLATE CI_AS);"
                            "INSERT INTO MV_ASIENTOS VALUES ('2024-01-01 00:00:00', '2024', 'v '),"
                            "('2024-06-30 10:00:00', '2024', 'V'), ('2024-12-31 00:00:00', ' 2024', 'C')")),
        QString());
    // Two rows: 'v ' and 'V' both equal 'V' after trimming under CI_AS, and the ISO bounds,
    // wrapped in stored_date, include the second row's exact time. The third row fails both
    // conditions.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE RTRIM(LTRIM(TIPO_REG)) = 'V' AND "
                                 "FECHA >= '2024-01-01T00:00:00' AND FECHA <= '2024-06-30T10:00:00'")),
              QStringLiteral("2"));
    // A day-first literal against Fecha finds the row stored in year-first form, and TOP 1 becomes
    // LIMIT 1.
    EXPECT_EQ(one(QStringLiteral("SELECT TOP 1 * FROM MV_ASIENTOS WHERE Fecha = '31/12/2024'")),
              QStringLiteral("2024-12-31 00:00:00| 2024|C"));
    // All three rows count: LTRIM removes the third row's leading blank, and the trimmed text
    // compares equal to the number.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE RTRIM(LTRIM(PERIODO)) = 2024")),
              QStringLiteral("3"));
}

// A value is stored and found as it was written, whatever its shape: only a literal compared with, or
// written into, a date column is read as a date.
TEST_F(SqliteDb, ValuesShapedLikeDatesAreStoredAsWritten) {
    // CODIGO is text and FECHA a date column, so the same literal is written into each.
    ASSERT_EQ(exec(QStringLiteral("CREATE TABLE T (CODIGO VARCHAR(30) COLLATE CI_AS, FECHA DATETIME)")),
              QString());
    // Only the FECHA literal is wrapped in stored_date; CODIGO receives the text unchanged.
    tsql(QStringLiteral(
        "INSERT INTO T (CODIGO, FECHA) VALUES ('2024-01-31T10:00:00', '2024-01-31T10:00:00')"));
    tsql(QStringLiteral("INSERT INTO T (CODIGO, FECHA) VALUES ('31/12/2024', '31/12/2024')"));
    // Ordered by FECHA, each FECHA is in stored form (a space for T, day-first turned year-first),
    // while each CODIGO is exactly what was written.
    EXPECT_EQ(rows(QStringLiteral("SELECT CODIGO, FECHA FROM T ORDER BY FECHA")),
              (QStringList{QStringLiteral("2024-01-31T10:00:00|2024-01-31 10:00:00"),
                           QStringLiteral("31/12/2024|2024-12-31 00:00:00")}));
    // Untranslated and bound, the ISO text matches CODIGO as written.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM T WHERE CODIGO = ?1"),
                   {QStringLiteral("2024-01-31T10:00:00")}),
              QStringList{QStringLiteral("1")});
    // Through the translation, the CODIGO literal stays text and the FECHA literal is converted,
    // so both conditions hold for the one row.
    EXPECT_EQ(one(QStringLiteral("SELECT COUNT(*) FROM T WHERE CODIGO = '2024-01-31T10:00:00' AND "
                                 "FECHA = '2024-01-31T10:00:00'")),
              QStringLiteral("1"));
}

// Two sources of phone numbers for a lookup list, with rows that each filter condition must drop.
TEST_F(SqliteDb, PhoneListOfTheLookupControl) {
    ASSERT_EQ(
        exec(QStringLiteral(
            "CREATE TABLE VT_CLIENTES (CODIGO VARCHAR(10) COLLATE CI_AS, TELEFONO VARCHAR(30) COLLATE CI_AS, "
            "RAZON_SOCIAL VARCHAR(50) COLLATE CI_AS);"
            "CREATE TABLE V_MV_CPTE (IDCOMPROBANTE VARCHAR(10) COLLATE CI_AS, TELEFONO VARCHAR(30) COLLATE "
            "CI_AS, "
            "NOMBRE VARCHAR(50) COLLATE CI_AS, CUENTA VARCHAR(10) COLLATE CI_AS);"
            "INSERT INTO VT_CLIENTES VALUES ('C1', '011 4555-1234', '  ACME SA '), ('C2', '4555', 'Corto'),"
            "('C3', 'llamar luego', 'Letras'), ('C4', '0221-15-1234', NULL);"
            "INSERT INTO V_MV_CPTE VALUES ('F1', '351 4000000', 'Mostrador', 'x1'), ('F2', '351 4000001', "
            "'', 'X2')")),
        QString());
    // Keeps phones with no letter and at least six digits. The nested REPLACE removes each digit,
    // so LEN before minus LEN after counts them: '4555' has 4 digits and is dropped, 'llamar
    // luego' has letters and is dropped, '011 4555-1234' has 11 and is kept.
    const QString filter = QStringLiteral(
        "TELEFONO IS NOT NULL AND TELEFONO NOT LIKE '%[a-zA-Z]%' AND (LEN(TELEFONO) - "
        "LEN(REPLACE(REPLACE(REPLACE("
        "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(TELEFONO,'0',''),'1',''),'2',''),'3',''),'4'"
        ",''),'5',''),"
        "'6',''),'7',''),'8',''),'9',''))) >= 6");
    // Each phone is followed by " - " and the trimmed name, unless the name is NULL or empty.
    // NULLIF turns '' into NULL, ' - ' joined with NULL is NULL, and ISNULL turns that into '', so
    // C4 shows only its phone. CUENTA = 'X1' matches 'x1' under CI_AS and excludes X2.
    const QString derived =
        QStringLiteral(
            "(SELECT CODIGO, (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) AS "
            "TELEFONO FROM "
            "VT_CLIENTES WHERE %1 UNION SELECT DISTINCT IDCOMPROBANTE AS CODIGO, (TELEFONO + ISNULL(' - ' + "
            "NULLIF(LTRIM(RTRIM(NOMBRE)), ''), '')) AS TELEFONO FROM V_MV_CPTE WHERE CUENTA = 'X1' AND %1) "
            "AS X")
            .arg(filter);
    // LIKE '%%' matches every row, top 100 becomes LIMIT 100, and the rows come ordered by the
    // combined TELEFONO text.
    EXPECT_EQ(tsql(QStringLiteral(
                       "select top 100 TELEFONO, CODIGO from %1 where (TELEFONO like '%%' or CODIGO like "
                       "'%%' )   order by TELEFONO")
                       .arg(derived)),
              (QStringList{QStringLiteral("011 4555-1234 - ACME SA|C1"), QStringLiteral("0221-15-1234|C4"),
                           QStringLiteral("351 4000000 - Mostrador|F1")}));
}

// Both tables start empty, so the first run's condition finds no row.
TEST_F(SqliteDb, BatchWithBlocksRunsTheBranchOfItsCondition) {
    ASSERT_EQ(exec(QStringLiteral("CREATE TABLE T (A INT); CREATE TABLE LOG (M VARCHAR(10))")), QString());
    const QString batch = QStringLiteral(
        "IF EXISTS (SELECT TOP 1 * FROM T WITH (NOLOCK) WHERE A > 1)\r\nBEGIN\r\n INSERT INTO LOG VALUES "
        "('then')\r\n"
        " DELETE T WHERE A > 1\r\nEND\r\nELSE\r\nBEGIN\r\n INSERT INTO LOG VALUES ('else')\r\n INSERT INTO T "
        "VALUES (5)\r\n"
        "END\r\nSELECT M FROM LOG");
    // First run: no A > 1, so the ELSE block logs 'else' and inserts 5. The batch's last step
    // reads the log.
    EXPECT_EQ(tsql(batch), QStringList{QStringLiteral("else")});
    // Second run: the 5 makes the condition true, so the THEN block logs 'then' and deletes it.
    EXPECT_EQ(tsql(batch), (QStringList{QStringLiteral("else"), QStringLiteral("then")}));
    // The THEN block's DELETE left T empty.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM T")), QStringList{QStringLiteral("0")});
}

TEST_F(SqliteDb, DepositGroupsAreRewrittenInOneTransaction) {
    // The two rows' claves differ only in case, so under CI_AS both match the batch's conditions.
    ASSERT_EQ(exec(QStringLiteral(
                  "CREATE TABLE ta_configuracion (grupo VARCHAR(50) COLLATE CI_AS, clave VARCHAR(100) "
                  "COLLATE CI_AS, valor TEXT COLLATE CI_AS);"
                  "INSERT INTO ta_configuracion VALUES ('DATOS', 'STOCK_GRUPO1_DEPOSITOS', '0001,'),"
                  "('OTRO', 'stock_grupo1_depositos', '0002')")),
              QString());
    // The batch runs BEGIN, the UPDATE, then the DELETE and the INSERT that follows it on the same
    // line as two steps, then COMMIT. The DELETE removes both old rows, leaving only the inserted
    // one.
    tsql(QStringLiteral(
        "BEGIN TRANSACTION\r\n UPDATE ta_configuracion SET VALOR ='' where clave='STOCK_GRUPO1_DEPOSITOS' "
        "\r\nDELETE ta_configuracion where clave='STOCK_GRUPO1_DEPOSITOS' INSERT into ta_configuracion "
        "(grupo,clave,valor) values('DATOS','STOCK_GRUPO1_DEPOSITOS','0003')\r\nCOMMIT TRANSACTION"));
    EXPECT_EQ(rows(QStringLiteral("SELECT grupo, valor FROM ta_configuracion")),
              QStringList{QStringLiteral("DATOS|0003")});
    // Autocommit is back to 1 only if COMMIT closed the transaction that BEGIN opened.
    EXPECT_EQ(sqlite3_get_autocommit(db_), 1);
}

} // namespace
