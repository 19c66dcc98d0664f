// The ODBC backend, driven through the SQLite ODBC driver ("SQLite3" in
// odbcinst.ini), which scripts/bootstrap installs.

#include "ScratchDb.h"

#include <QDateTime>

using adotest::errorNumber;
using adotest::firstColumn;

namespace {

// Each test gets its own connection through the ODBC driver registered as SQLite3, on a new file
// in a temporary directory, with two empty tables: P, keyed by an INTEGER primary key, and
// SINCLAVE, which has no key.
class Odbc : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = dir.filePath(QStringLiteral("odbc.db"));
        try {
            // The driver creates the file named by Database on open, so the tables below start
            // empty for every test.
            cn.open(QStringLiteral("DRIVER={SQLite3};Database=%1;").arg(path));
        } catch (const ado::Error& e) {
            // These two states are taken to mean the driver is not registered on this machine, and
            // the test is skipped. Any other failure is rethrown, so a real fault in opening still
            // fails the test.
            if (e.sqlState() == QLatin1String("IM002") || e.sqlState() == QLatin1String("01000"))
                GTEST_SKIP() << "the SQLite3 ODBC driver is not registered: "
                             << e.description().toStdString();
            throw;
        }
        cn.execute(
            QStringLiteral("CREATE TABLE P (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(20), IMPORTE DOUBLE, "
                           "ALTA TIMESTAMP)"));
        cn.execute(QStringLiteral("CREATE TABLE SINCLAVE (CODIGO VARCHAR(10), CANT INTEGER)"));
    }

    // Declared before cn, so cn is destroyed first and the connection closes before the directory
    // and its file are removed.
    QTemporaryDir dir;
    ado::Connection cn;
};

TEST_F(Odbc, RunsStatementsAndReadsTypedRows) {
    // A DRIVER= string goes through ODBC, even though the data ends up in a SQLite file.
    EXPECT_FALSE(cn.isFileDatabase());
    ado::Command insert(cn);
    insert.setCommandText(QStringLiteral("INSERT INTO P (ID, NOMBRE, IMPORTE, ALTA) VALUES (?, ?, ?, ?)"));
    insert.addParameter(1);
    insert.addParameter(QStringLiteral("O'Brien ñandú"));
    insert.addParameter(12.5);
    insert.addParameter(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    // It starts at 0, so the check below fails if execute never writes the count of touched rows.
    long affected = 0;
    insert.execute(&affected);
    EXPECT_EQ(affected, 1);
    cn.execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (2, NULL)"), &affected);
    EXPECT_EQ(affected, 1);

    ado::RecordsetPtr rs = cn.execute(QStringLiteral("SELECT * FROM P ORDER BY ID"));
    EXPECT_EQ(rs->recordCount(), 2);
    // The lowercase "id" finds column ID, so name lookup ignores case on this backend too.
    EXPECT_EQ(rs->fields(QStringLiteral("id")).value(), QVariant(1));
    EXPECT_EQ(rs->fields(QStringLiteral("NOMBRE")).toString(), QStringLiteral("O'Brien ñandú"));
    // Type and size come from P's declared VARCHAR(20), as the driver reports them.
    EXPECT_EQ(rs->fields(QStringLiteral("NOMBRE")).type(), ado::adVarChar);
    EXPECT_EQ(rs->fields(QStringLiteral("NOMBRE")).definedSize(), 20);
    EXPECT_DOUBLE_EQ(rs->fields(QStringLiteral("IMPORTE")).toDouble(), 12.5);
    EXPECT_EQ(rs->fields(QStringLiteral("ALTA")).value().toDateTime(),
              QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    rs->moveNext();
    EXPECT_TRUE(rs->fields(QStringLiteral("NOMBRE")).isNull());

    EXPECT_TRUE(cn.tables().contains(QStringLiteral("P")));
    // Index 1 is NOMBRE, P's second declared column.
    const std::vector<ado::ColumnInfo> columns = cn.columns(QStringLiteral("P"));
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[1].name, QStringLiteral("NOMBRE"));
    EXPECT_EQ(columns[1].type, ado::adVarChar);
    EXPECT_EQ(columns[1].definedSize, 20);
}

TEST_F(Odbc, RecordsTheDriversDiagnostics) {
    try {
        cn.execute(QStringLiteral("SELECT * FROM NO_EXISTE"));
        FAIL() << "no failure";
    } catch (const ado::Error& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("NO_EXISTE"))) << e.description().toStdString();
    }
    ASSERT_GE(cn.errors().count(), 1);
    EXPECT_FALSE(cn.errors()[0].sqlState.isEmpty());
    EXPECT_NE(cn.errors()[0].number, 0);
    cn.execute(QStringLiteral("SELECT 1"));
    EXPECT_TRUE(cn.errors().empty());
}

TEST_F(Odbc, WritesBackByPrimaryKey) {
    cn.execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (1, 'a')"));
    cn.execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (2, 'a')"));
    ado::Recordset rs;
    rs.open(QStringLiteral("SELECT ID, NOMBRE FROM P ORDER BY ID"), cn, ado::adOpenKeyset,
            ado::adLockOptimistic);
    // The row with ID 2 is written back through its primary key. addNew then inserts ID 3, and
    // deleting the first row removes ID 1, which leaves b and c.
    rs.moveLast();
    rs.fields(QStringLiteral("NOMBRE")).setValue(QStringLiteral("b"));
    rs.update();
    rs.addNew();
    rs.fields(QStringLiteral("ID")).setValue(3);
    rs.fields(QStringLiteral("NOMBRE")).setValue(QStringLiteral("c"));
    rs.update();
    rs.moveFirst();
    rs.deleteCurrent();
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT NOMBRE FROM P ORDER BY ID")),
              (QVariantList{QStringLiteral("b"), QStringLiteral("c")}));
}

TEST_F(Odbc, RefusesToWriteOneOfTwoEqualRowsWithoutKey) {
    cn.execute(QStringLiteral("INSERT INTO SINCLAVE VALUES ('X', 1)"));
    cn.execute(QStringLiteral("INSERT INTO SINCLAVE VALUES ('X', 1)"));
    cn.execute(QStringLiteral("INSERT INTO SINCLAVE VALUES ('Y', 2)"));
    ado::Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM SINCLAVE ORDER BY CODIGO"), cn, ado::adOpenKeyset,
            ado::adLockOptimistic);
    rs.fields(QStringLiteral("CANT")).setValue(9);
    // ORDER BY CODIGO makes one of the two equal 'X',1 rows current. With no key, a write matched
    // on the values would hit both rows, so update and deleteCurrent both refuse with kRowCount.
    // cancelUpdate drops the refused edit before the delete is tried.
    EXPECT_EQ(errorNumber([&] { rs.update(); }), ado::err::kRowCount);
    rs.cancelUpdate();
    EXPECT_EQ(errorNumber([&] { rs.deleteCurrent(); }), ado::err::kRowCount);
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT CANT FROM SINCLAVE ORDER BY CODIGO")),
              (QVariantList{1, 1, 2}));

    // A row that its values tell apart is written.
    rs.moveLast();
    // The last row, 'Y',2, is the only row with those values, so the write-back matches exactly
    // one row.
    rs.fields(QStringLiteral("CANT")).setValue(7);
    rs.update();
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT CANT FROM SINCLAVE ORDER BY CODIGO")),
              (QVariantList{1, 1, 7}));
}

TEST_F(Odbc, RollsBackATransaction) {
    cn.beginTrans();
    cn.execute(QStringLiteral("INSERT INTO P (ID, NOMBRE) VALUES (1, 'a')"));
    cn.rollbackTrans();
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM P")), QVariantList{0});
    // Once rollbackTrans has ended the transaction, committing fails with a nonzero error number.
    EXPECT_NE(errorNumber([&] { cn.commitTrans(); }), 0);
}

} // namespace
