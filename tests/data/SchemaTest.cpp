// SQL literals, object names and the schema operations on the demo database.

#include "support/ProgramDb.h"

namespace {

// SQLValue and SQLValue2 are checked against the same table, so both must give the same literal
// for each value and kind: "'" quotes text and doubles every inner apostrophe, "@" writes a number
// with a dot as its decimal mark, and an empty kind passes the text through unquoted.
TEST(SqlLiterals, WritesValuesAsLiterals) {
    kv::DB_Dll db;
    struct Case {
        QVariant value;
        QString kind;
        QString expected;
    };
    // A null value gives "NULL" under "'" but "0" under "@". Under "@" a lone comma is the decimal
    // mark ("12,5" gives "12.5"). When both marks appear, the dot is a thousands mark and is
    // dropped: "1.234,56" gives "1234.56".
    const Case cases[] = {
        {QString("abc"), "'", "'abc'"},
        {QString("O'Brien"), "'", "'O''Brien'"},
        {QVariant(), "'", "NULL"},
        {QVariant(), "@", "0"},
        {12.5, "@", "12.5"},
        {QString("12,5"), "@", "12.5"},
        {QString("1.234,56"), "@", "1234.56"},
        {QString("100"), "@", "100"},
        // Large amounts keep their cents without binary rounding digits.
        {12345678.91, "@", "12345678.91"},
        {QString("12345678,9"), "@", "12345678.9"},
        {-0.25, "@", "-0.25"},
        {5, "x", "5"},
        {QString("GETDATE()"), "", "GETDATE()"},
    };
    for (const Case& c : cases) {
        // The streamed value names the failing case in the output. The SQLValue2 check carries no
        // such note.
        EXPECT_EQ(db.SQLValue(c.value, c.kind), c.expected) << qPrintable(c.value.toString());
        EXPECT_EQ(db.SQLValue2(c.value, c.kind), c.expected);
    }
    EXPECT_EQ(db.SQLValue(QString("x")), "'x'");
    EXPECT_EQ(db.SQLValue(QString("a'b''c")), "'a''b''''c'");
    // Every integer type is a number for "@", as ado::valueKind says.
    EXPECT_EQ(db.SQLValue(QVariant::fromValue<short>(-12), "@"), "-12");
    EXPECT_EQ(db.SQLValue(QVariant::fromValue<ushort>(12), "@"), "12");
    EXPECT_EQ(db.SQLValue(QVariant::fromValue<long>(1234567), "@"), "1234567");
}

TEST(ObjectNames, TakesNamesApart) {
    kv::DB_Dll db;
    QString name = "dbo.MA_CUENTAS.CODIGO";
    // stSTF with 0 on a three-part name drops the leading part and also rewrites `name` in place.
    // On a two-part name, 0 gives the first part and 1 the second. A name with no dot gives itself
    // for 1.
    EXPECT_EQ(db.stSTF(name, 0), "MA_CUENTAS.CODIGO");
    EXPECT_EQ(name, "MA_CUENTAS.CODIGO");
    name = "MA_CUENTAS.CODIGO";
    EXPECT_EQ(db.stSTF(name, 0), "MA_CUENTAS");
    EXPECT_EQ(db.stSTF(name, 1), "CODIGO");
    name = "MA_CUENTAS";
    EXPECT_EQ(db.stSTF(name, 1), "MA_CUENTAS");

    // Only a name with a space gets brackets, and a name already in brackets is left as it is.
    EXPECT_EQ(db.AddBrackets("Mi Tabla"), "[Mi Tabla]");
    EXPECT_EQ(db.AddBrackets("MiTabla"), "MiTabla");
    EXPECT_EQ(db.AddBrackets("[Mi Tabla]"), "[Mi Tabla]");

    EXPECT_EQ(db.StripConnect("Tabla ->Origen"), "Tabla");
    EXPECT_EQ(db.StripConnect("Tabla"), "Tabla");
    // The text before "->" is kept with its trailing blank trimmed, and a text with nothing before
    // "->" raises core::AppError.
    EXPECT_THROW(db.StripConnect("->Origen"), core::AppError);

    EXPECT_EQ(db.StripBrackets("[Mi Tabla]"), "Mi Tabla");
    EXPECT_EQ(db.StripBrackets("MiTabla"), "MiTabla");
    // A lone opening bracket with no closing one raises rather than returning a partial name.
    EXPECT_THROW(db.StripBrackets("["), core::AppError);

    name = "dbo.MA_CUENTAS";
    // StripOwner, like stSTF, rewrites the string it is given as well as returning the result.
    EXPECT_EQ(db.StripOwner(name), "MA_CUENTAS");
    EXPECT_EQ(name, "MA_CUENTAS");

    // The last backslash and everything after it are dropped, so a bare file name or an empty path
    // gives an empty string.
    EXPECT_EQ(db.StripFileName("C:\\Kovo\\Datos\\"), "C:\\Kovo\\Datos");
    EXPECT_EQ(db.StripFileName("C:\\Kovo\\base.mdb"), "C:\\Kovo");
    EXPECT_EQ(db.StripFileName("base.mdb"), "");
    EXPECT_EQ(db.StripFileName(""), "");
}

class SchemaTest : public testsupport::ProgramDb {
protected:
    SchemaTest() : ProgramDb(Apertura::SoloLaBase) {}
    // The tests below reach the database only through kv::gDB(), after this SetUp has called
    // abrirComoInicio.
    void SetUp() override { abrirComoInicio(); }
};

TEST_F(SchemaTest, FindsTablesAndColumns) {
    kv::DB_Dll& db = kv::gDB();
    // Table and column names are found despite surrounding blanks and a different letter case.
    EXPECT_TRUE(db.ExisteTablaDB(" ta_usuarios "));
    EXPECT_TRUE(db.ExisteTablaDB("SS_MA_CUENTAS"));
    EXPECT_FALSE(db.ExisteTablaDB("NO_EXISTE"));
    EXPECT_TRUE(db.ExisteCampoDB("TA_USUARIOS", " administrador "));
    EXPECT_FALSE(db.ExisteCampoDB("TA_USUARIOS", "NO_EXISTE"));
    // With this provider name in gProveedor, ExisteCampoDB answers true even for a missing column.
    // The assignment stays on the shared object for the rest of the test.
    db.gProveedor = "OraOLEDB.Oracle.1";
    EXPECT_TRUE(db.ExisteCampoDB("TA_USUARIOS", "NO_EXISTE"));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(SchemaTest, AddsAMissingColumn) {
    kv::DB_Dll& db = kv::gDB();
    // With the create flag true, a missing column is added and the call answers true, and a second
    // call on the now existing column also answers true. With the flag false nothing is added, yet
    // the answer is still true. An absent table also gives true and creates nothing, and no case
    // shows a message.
    EXPECT_TRUE(db.VerCampoDB("TA_USUARIOS", "Legajo", true, "VARCHAR(10)", true));
    EXPECT_TRUE(db.ExisteCampoDB("TA_USUARIOS", "LEGAJO"));
    EXPECT_TRUE(db.VerCampoDB("TA_USUARIOS", "Legajo", true, "VARCHAR(10)", true));

    EXPECT_TRUE(db.VerCampoDB("TA_USUARIOS", "Otro", false, "VARCHAR(10)", true));
    EXPECT_FALSE(db.ExisteCampoDB("TA_USUARIOS", "Otro"));

    EXPECT_TRUE(db.VerCampoDB("NO_EXISTE", "Campo", true, "INT", true));
    EXPECT_FALSE(db.ExisteTablaDB("NO_EXISTE"));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(SchemaTest, ANotNullColumnWithADefaultFillsTheRows) {
    kv::DB_Dll& db = kv::gDB();
    // A NOT NULL column added with the default 0 fills the rows already present, as the ADMIN row
    // shows.
    db.AddField("TA_USUARIOS", "Nivel", "INT", false, 0);
    EXPECT_TRUE(db.gCnn->errors().empty());
    EXPECT_EQ(columna("SELECT Nivel FROM TA_USUARIOS WHERE NOMBRE = 'ADMIN'"), QStringList{"0"});

    // Refused by the server: the routine's reporter tells it once (Abort leaves), and the failure stays
    // in the error list.
    ui_.queueMessageAnswer(core::kAbort);
    // Adding Nivel a second time is the refused case. The queued Abort answers its one report box.
    db.AddField("TA_USUARIOS", "Nivel", "INT", true);
    EXPECT_FALSE(db.gCnn->errors().empty());
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].title.contains("errAddField")) << ui_.messages()[0].title.toStdString();
}

} // namespace
