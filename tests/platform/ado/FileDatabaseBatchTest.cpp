/*
 * Runs T-SQL batches through ado::Connection::execute on a file database made from kSchema, and
 * checks what the server would leave: the native error numbers recorded in cn.errors(), in order,
 * and the rows a query reads afterwards. Each Lote of kLotes gets a fresh ScratchDb, so no case
 * sees another's writes. Two further cases check the table that SELECT ... INTO makes and the
 * message a server-only statement records inside a batch.
 */
#include "ScratchDb.h"

#include <QStringList>

using adotest::firstColumn;
using adotest::ScratchDb;

namespace {

// Two rows to start from: 1|a and 2|b.
const char* kSchema = R"sql(
CREATE TABLE ZZ (ID INTEGER PRIMARY KEY, T VARCHAR(10) COLLATE CI_AS);
INSERT INTO ZZ (ID, T) VALUES (1, 'a');
INSERT INTO ZZ (ID, T) VALUES (2, 'b');
)sql";

// Each row comes back as one string, ID and T joined by |, ordered by ID so the lists compare
// position by position.
const char* kFilas = "SELECT ID || '|' || T FROM ZZ ORDER BY ID";

// One batch and what it must leave: filas is compared with the query's first column, errores with
// every nativeError recorded; an empty errores means no error was recorded.
struct Lote {
    const char* nombre;
    const char* tsql;
    QStringList filas;         // what `consulta` reads afterwards
    std::vector<long> errores; // the native numbers recorded, in order
    // Only the SELECT ... INTO case reads another table; every other case reads ZZ through kFilas.
    const char* consulta = kFilas;
};

// Batches as the server runs them: the T-SQL forms the suite's scripts use translated (an update or delete
// through an alias with FROM and JOIN, common table expressions before a statement, SELECT ... INTO); a
// batch that does not compile (syntax, on existing tables a column or function they lack or values that do
// not fit their columns) runs nothing; a missing object met while the batch runs ends it; and the batches
// that must run whole still do.
const Lote kLotes[] = {
    {"update through an alias joined to itself",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\nINSERT INTO ZZ (ID, T) VALUES (4, 'd')\n"
     "UPDATE Z SET T = 'u' FROM ZZ Z INNER JOIN ZZ Y ON Y.ID = Z.ID WHERE Z.ID = 1",
     {"1|u", "2|b", "3|c", "4|d"},
     {}},
    {"update of the joined table, its column qualified, the value from the other",
     "UPDATE Y SET Y.T = Z.T FROM ZZ AS Z LEFT JOIN ZZ AS Y ON Y.ID = Z.ID + 1",
     {"1|a", "2|a"},
     {}},
    {"update through an alias, the value from the joined row",
     "UPDATE Z SET Z.T = Y.T + 'x' FROM ZZ Z JOIN ZZ Y ON Y.ID = Z.ID + 1 WHERE Y.T = 'B'",
     {"1|bx", "2|b"},
     {}},
    {"update through the table's own name",
     "UPDATE ZZ SET T = 'n' FROM ZZ WHERE ZZ.ID = 2",
     {"1|a", "2|n"},
     {}},
    {"delete through an alias", "DELETE Z FROM ZZ Z INNER JOIN ZZ Y ON Y.ID = Z.ID + 1", {"2|b"}, {}},
    {"delete from an alias", "DELETE FROM Y FROM ZZ Z, ZZ Y WHERE Y.ID = Z.ID + 1", {"1|a"}, {}},
    {"common table expressions before an insert",
     "WITH C AS (SELECT ID + 10 AS ID, T FROM ZZ), D (N) AS (SELECT 20)\n"
     "INSERT INTO ZZ (ID, T) SELECT ID, T FROM C UNION ALL SELECT N, 'd' FROM D\n"
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')",
     {"1|a", "2|b", "3|c", "11|a", "12|b", "20|d"},
     {}},
    {"a common table expression before an update and a delete",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\n"
     "WITH C AS (SELECT ID FROM ZZ WHERE T = 'A') UPDATE ZZ SET T = 'w' WHERE ID IN (SELECT ID FROM C)\n"
     "WITH C AS (SELECT ID FROM ZZ WHERE T = 'b') DELETE FROM ZZ WHERE ID IN (SELECT ID FROM C)",
     {"1|w", "3|c"},
     {}},
    {"select into a new table, then into it",
     "SELECT ID, T INTO ZZ2 FROM ZZ WHERE ID = 2\nINSERT INTO ZZ2 (ID, T) VALUES (5, 'e')",
     {"2|b", "5|e"},
     {},
     "SELECT ID || '|' || T FROM ZZ2 WHERE T IN ('B ', 'E') ORDER BY ID"},
    {"select into a table that exists", "SELECT * INTO ZZ FROM ZZ", {"1|a", "2|b"}, {2714}},
    {"a column the table lacks",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\nUPDATE ZZ SET NO_COLUMNA = 1",
     {"1|a", "2|b"},
     {207}},
    {"more values than columns",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\nINSERT INTO ZZ (ID, T) VALUES (4, 'd', 5)",
     {"1|a", "2|b"},
     {110}},
    {"fewer values than the table's columns",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\nINSERT INTO ZZ VALUES (4)",
     {"1|a", "2|b"},
     {109}},
    {"a function that does not exist",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\nUPDATE ZZ SET T = NO_FUNCION(T)",
     {"1|a", "2|b"},
     {195}},
    {"a syntax error in a CREATE",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\nCREATE TABLE ZZ3 (A INT,)",
     {"1|a", "2|b"},
     {102}},
    {"a syntax error in an ALTER",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\nALTER TABLE ZZ ADD",
     {"1|a", "2|b"},
     {102}},
    {"a syntax error in a WITH",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\nWITH C AS (SELECT FROM ZZ) SELECT * FROM C",
     {"1|a", "2|b"},
     {102}},
    {"a missing table ends the batch where it is met",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\nINSERT INTO NO_EXISTE VALUES (1)\nINSERT INTO ZZ (ID, T) "
     "VALUES (4, 'd')",
     {"1|a", "2|b", "3|c"},
     {208}},
    {"a missing table in an IF's condition ends it too",
     "IF EXISTS (SELECT * FROM NO_EXISTE) SELECT 1\nINSERT INTO ZZ (ID, T) VALUES (3, 'c')",
     {"1|a", "2|b"},
     {208}},
    {"... and in a statement of an IF's branch",
     "IF EXISTS (SELECT * FROM ZZ) BEGIN DELETE FROM NO_EXISTE INSERT INTO ZZ (ID, T) VALUES (3, 'c') END\n"
     "INSERT INTO ZZ (ID, T) VALUES (4, 'd')",
     {"1|a", "2|b"},
     {208}},
    {"dropping what is not there fails alone, as on the server",
     "DROP VIEW NO_EXISTE\nDROP TABLE NO_EXISTE\nINSERT INTO ZZ (ID, T) VALUES (3, 'c')",
     {"1|a", "2|b", "3|c"},
     {208, 208}},
    {"a failure other than a missing object lets the batch go on",
     "INSERT INTO ZZ (ID, T) VALUES (1, 'x')\nINSERT INTO ZZ (ID, T) VALUES (3, 'c')",
     {"1|a", "2|b", "3|c"},
     {2627}},
    {"a table made earlier in the batch",
     "CREATE TABLE NUEVA (N INT)\nINSERT INTO NUEVA (N) VALUES (5)\nUPDATE NUEVA SET N = N + 1\n"
     "INSERT INTO ZZ (ID, T) SELECT N, 'n' FROM NUEVA",
     {"1|a", "2|b", "6|n"},
     {}},
    {"strings and comments holding GO and ;",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'x;GO')\n-- GO\n/* ;\nGO\n*/\nINSERT INTO ZZ (ID, T) VALUES (4, "
     "'\nGO\n')",
     {"1|a", "2|b", "3|x;GO", "4|\nGO\n"},
     {}},
    {"IF EXISTS",
     "IF EXISTS (SELECT * FROM ZZ WHERE ID = 1) UPDATE ZZ SET T = 'si' WHERE ID = 1 "
     "ELSE INSERT INTO ZZ (ID, T) VALUES (9, 'no')\n"
     "IF NOT EXISTS (SELECT * FROM ZZ WHERE ID = 3) INSERT INTO ZZ (ID, T) VALUES (3, 'c')",
     {"1|si", "2|b", "3|c"},
     {}},
    {"a trigger switched, which only the server has",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\nALTER TABLE ZZ DISABLE TRIGGER TRG_X",
     {"1|a", "2|b", "3|c"},
     {ado::native::kSyntax}},
    {"a grant, which only the server reads",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\nGRANT SELECT ON ZZ TO PUBLIC",
     {"1|a", "2|b", "3|c"},
     {ado::native::kSyntax}},
    {"a table option only the server has",
     "INSERT INTO ZZ (ID, T) VALUES (3, 'c')\nCREATE TABLE ZZ4 (A INT PRIMARY KEY CLUSTERED) ON [PRIMARY]",
     {"1|a", "2|b", "3|c"},
     {ado::native::kSyntax}},
};

// Worked example from the second batch: for Z = 1 the joined row Y has ID 2 and takes 'a'; for Z =
// 2 the LEFT JOIN finds no ID 3, so nothing changes, leaving 1|a and 2|a. The CI_AS collation is
// why WHERE Y.T = 'B' and T = 'A' match lower-case rows, and why 'B ' with its trailing blank
// matches b.
TEST(FileDatabaseBatch, RunsEachBatchAsTheServerCompilesIt) {
    for (const Lote& lote : kLotes) {
        SCOPED_TRACE(lote.nombre);
        // A fresh database for each batch, so the two starting rows are all a case begins with.
        ScratchDb db{QString::fromUtf8(kSchema)};
        ado::Connection cn;
        cn.open(db.connectionString());
        // A failing batch may throw; the failure is judged by what cn.errors() recorded, not by
        // the exception, so it is dropped here.
        try {
            cn.execute(QString::fromUtf8(lote.tsql));
        } catch (const ado::Error&) {}
        std::vector<long> errores;
        // The order counts: in the DROP case the two 208s come one per statement and the INSERT
        // after them still runs, while a missing table met by an INSERT stops the batch there,
        // keeping 3|c but not 4|d. A compile failure such as 207 keeps even the INSERT before it
        // out.
        for (int i = 0; i < cn.errors().count(); ++i) errores.push_back(cn.errors()[i].nativeError);
        EXPECT_EQ(errores, lote.errores);
        QStringList filas;
        for (const QVariant& v : firstColumn(cn, QString::fromUtf8(lote.consulta))) filas << v.toString();
        EXPECT_EQ(filas, lote.filas);
    }
}

// The table SELECT ... INTO makes keeps the types of the columns it takes, and their collation.
TEST(FileDatabaseBatch, SelectIntoKeepsTheColumnsTypes) {
    ScratchDb db{QString::fromUtf8(kSchema)};
    ado::Connection cn;
    cn.open(db.connectionString());
    // DOBLE is computed, so its type comes from the expression, while T must keep VARCHAR(10) and
    // its collation.
    cn.execute(QStringLiteral("SELECT ID, T, ID * 2 AS DOBLE INTO ZZ2 FROM ZZ"));
    std::vector<ado::ColumnInfo> columnas = cn.columns(QStringLiteral("ZZ2"));
    ASSERT_EQ(columnas.size(), 3u);
    // Index 1 is T, the second column listed in the SELECT; 10 is its declared size.
    EXPECT_EQ(columnas[1].definedSize, 10);
    // Matching 'B ' against b works only if the case-insensitive collation came across with the
    // column, the trailing blank ignored.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM ZZ2 WHERE T = 'B '")), QVariantList{1});
    // DOBLE holds 2 and 4 for IDs 1 and 2, so the sum is 6.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT SUM(DOBLE) FROM ZZ2")), QVariantList{6});
}

// The error the trigger switch gets is its own, not the parser's: the check asks first what only the server
// has.
TEST(FileDatabaseBatch, AServerOnlyStatementKeepsItsAnswerInABatch) {
    ScratchDb db{QString::fromUtf8(kSchema)};
    ado::Connection cn;
    cn.open(db.connectionString());
    try {
        cn.execute(QStringLiteral(
            "UPDATE ZZ SET T = 'x' WHERE ID = 1\nALTER TABLE ZZ ENABLE TRIGGER TRG_ValidaFPEF"));
    } catch (const ado::Error&) {}
    // ASSERT stops here when the count differs, so the [0] below never reads past the list; the
    // UPDATE itself recorded nothing.
    ASSERT_EQ(cn.errors().count(), 1);
    EXPECT_EQ(
        cn.errors()[0].description,
        QStringLiteral("El trigger TRG_ValidaFPEF existe solo en SQL Server: no se activa en la base de "
                       "datos de archivo."));
    // 'x' shows the UPDATE before the failed statement ran and stayed.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT T FROM ZZ WHERE ID = 1")),
              QVariantList{QStringLiteral("x")});
}

} // namespace
