#include "ScratchDb.h"

#include <gtest/gtest.h>

namespace {

// Procedures, triggers and Agent calls exist only on SQL Server: on the file
// database they are recorded as failed statements that say why. A call is one
// statement and the batch goes on; a definition takes the rest of its batch
// as its body, as on SQL Server, so nothing after it runs.
TEST(ServerOnly, RecordedWithAClearDescription) {
    struct Case {
        const char* statement;
        long native;
        long rowsAfter;
        const char* description; // what the operator reads, in the program's language
    };
    const Case cases[] = {
        {"CREATE PROCEDURE dbo.qz_Prueba AS SELECT 1", ado::native::kSyntax, 0,
         "El procedimiento almacenado dbo.qz_Prueba existe solo en SQL Server: no se crea en la base de "
         "datos de archivo."},
        {"create trigger TRG_X on MV_X for insert as select 1", ado::native::kSyntax, 0,
         "El trigger TRG_X existe solo en SQL Server: no se crea en la base de datos de archivo."},
        {"ALTER FUNCTION dbo.f() RETURNS INT AS BEGIN RETURN 1 END", ado::native::kSyntax, 0,
         "La función dbo.f existe solo en SQL Server: no se crea en la base de datos de archivo."},
        {"  CREATE PROC\r\n[dbo].[qz_X] AS SELECT 1", ado::native::kSyntax, 0,
         "El procedimiento almacenado [dbo].[qz_X] existe solo en SQL Server: no se crea en la base de "
         "datos de archivo."},
        {"EXEC msdb.dbo.sp_add_job @job_name = N'x'", ado::native::kMissingProcedure, 1,
         "El procedimiento msdb.dbo.sp_add_job existe solo en SQL Server: no se ejecuta en la base de "
         "datos de archivo."},
        {"exec sp_configure 'x'", ado::native::kMissingProcedure, 1,
         "El procedimiento sp_configure existe solo en SQL Server: no se ejecuta en la base de datos de "
         "archivo."},
    };
    for (const Case& c : cases) {
        adotest::ScratchDb db(QStringLiteral("CREATE TABLE T (A INT);"));
        ado::Connection cn;
        cn.open(db.connectionString());
        const QString batch =
            QString::fromUtf8(c.statement) + QStringLiteral("\r\nINSERT INTO T (A) VALUES (1)");
        EXPECT_THROW(cn.execute(batch), ado::Error) << c.statement;
        ASSERT_EQ(cn.errors().count(), 1) << c.statement;
        EXPECT_EQ(cn.errors()[0].nativeError, c.native) << c.statement;
        EXPECT_EQ(cn.errors()[0].description, QString::fromUtf8(c.description)) << c.statement;
        auto rs = cn.execute(QStringLiteral("SELECT COUNT(*) AS N FROM T"));
        EXPECT_EQ(rs->fields(0).toLongLong(), c.rowsAfter) << c.statement;
    }
}

} // namespace

namespace {

// The file database has one writer: the isolation level is kept for the
// program to read back, and changes nothing.
TEST(IsolationLevel, KeptOnTheFileDatabase) {
    adotest::ScratchDb db(QStringLiteral("CREATE TABLE T (A INT); INSERT INTO T VALUES (1);"));
    ado::Connection cn;
    cn.setIsolationLevel(ado::adXactReadUncommitted);
    cn.open(db.connectionString());
    EXPECT_EQ(cn.isolationLevel(), ado::adXactReadUncommitted);
    cn.setIsolationLevel(ado::adXactSerializable);
    EXPECT_EQ(cn.isolationLevel(), ado::adXactSerializable);
    EXPECT_EQ(cn.execute(QStringLiteral("SELECT A FROM T"))->fields(0).toLongLong(), 1);
}

} // namespace

namespace {

// On the file database a statement that stores a text longer than its column is refused as SQL Server
// refuses it (8152), and writes nothing of itself; trailing blanks beyond the size are dropped, as the
// server drops them, and long text columns take any length.
TEST(TextTooLong, RefusedByStatementsAndNothingWritten) {
    struct Case {
        const char* statement;
        bool refused;
        const char* rowsAfter; // ID:UN of every row, by ID
    };
    const Case cases[] = {
        {"INSERT INTO T (ID, UN) VALUES (2, 'ABCDEF')", true, "1:AB"},
        {"INSERT INTO T (ID, UN) VALUES (2, 'CD'), (3, 'ABCDEF')", true, "1:AB"},
        {"INSERT INTO T (ID, UN) SELECT 2, UN + 'CDEF' FROM T", true, "1:AB"},
        {"UPDATE T SET UN = 'ABCDEF' WHERE ID = 1", true, "1:AB"},
        {"UPDATE T SET C = 'XYZ' WHERE ID = 1", true, "1:AB"},
        {"UPDATE T SET UN = 'ABCD' WHERE ID = 1", false, "1:ABCD"},
        {"UPDATE T SET UN = 'ABC   ' WHERE ID = 1", false, "1:ABC   "},
        {"INSERT INTO T (ID, UN, L) VALUES (2, N'ÑAND', 'a text far longer than four')", false,
         "1:AB|2:ÑAND"},
    };
    for (const Case& c : cases) {
        adotest::ScratchDb db(
            QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY, UN VARCHAR(4), C CHAR(2), L TEXT);"
                           "INSERT INTO T (ID, UN) VALUES (1, 'AB');"));
        ado::Connection cn;
        cn.open(db.connectionString());
        long affected = -1;
        try {
            cn.execute(QString::fromUtf8(c.statement), &affected);
            EXPECT_FALSE(c.refused) << c.statement;
        } catch (const ado::Error& e) {
            EXPECT_TRUE(c.refused) << c.statement << ": " << e.description().toStdString();
            EXPECT_EQ(e.nativeError(), ado::native::kTruncation) << c.statement;
            EXPECT_EQ(e.number(), ado::err::kTruncated) << c.statement;
            EXPECT_EQ(affected, 0) << c.statement;
        }
        QStringList rows;
        for (const QVariant& v : adotest::firstColumn(
                 cn, QStringLiteral("SELECT CAST(ID AS VARCHAR(5)) + ':' + UN FROM T ORDER BY ID")))
            rows << v.toString();
        EXPECT_EQ(rows.join(u'|'), QString::fromUtf8(c.rowsAfter)) << c.statement;
    }
}

// As on SQL Server the refusal ends the statement, not the transaction or the batch; a value already
// stored too long (written by an older program) does not stop an update of its other columns.
TEST(TextTooLong, TheStatementIsRefusedTheTransactionGoesOn) {
    adotest::ScratchDb db(
        QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY, UN VARCHAR(4), N INT);"
                       "INSERT INTO T VALUES (1, 'LARGUISIMO', 0);"));
    ado::Connection cn;
    cn.open(db.connectionString());
    cn.beginTrans();
    EXPECT_THROW(cn.execute(QStringLiteral(
                     "INSERT INTO T VALUES (2, 'AB', 0)\r\nINSERT INTO T VALUES (3, 'ABCDE', 0)\r\n"
                     "INSERT INTO T VALUES (4, 'CD', 0)")),
                 ado::Error);
    cn.execute(QStringLiteral("UPDATE T SET N = 7 WHERE ID = 1"));
    cn.commitTrans();
    QStringList rows;
    for (const QVariant& v :
         adotest::firstColumn(cn, QStringLiteral("SELECT CAST(ID AS VARCHAR(5)) + ':' + UN + ':' + CAST(N AS "
                                                 "VARCHAR(5)) FROM T ORDER BY ID")))
        rows << v.toString();
    EXPECT_EQ(rows, (QStringList{"1:LARGUISIMO:7", "2:AB:0", "4:CD:0"}));
}

// Inside an open transaction a refused statement leaves nothing of itself whatever it is: a lone row
// (taken out again), several rows, or a row whose trigger wrote elsewhere; the rows before and after it
// stay, and the transaction commits.
TEST(TextTooLong, NothingOfTheRefusedStatementStaysInATransaction) {
    struct Case {
        const char* schema;
        const char* statement;
    };
    const Case cases[] = {
        {"", "INSERT INTO T (ID, UN) VALUES (3, 'ABCDE')"},
        {"", "INSERT INTO T (ID, UN) VALUES (3, 'AB'), (4, 'ABCDE')"},
        {"", "INSERT INTO T (ID, UN) SELECT 3, 'ABCDE'"},
        {"CREATE TABLE L (N INT); CREATE TRIGGER TR AFTER INSERT ON T BEGIN INSERT INTO L VALUES (1); END;",
         "INSERT INTO T (ID, UN) VALUES (3, 'ABCDE')"},
        {"CREATE TABLE L (N INT); CREATE TRIGGER TR BEFORE INSERT ON T BEGIN INSERT INTO L VALUES (1); END;",
         "INSERT INTO T (ID, UN) VALUES (3, 'AB'), (4, 'ABCDE')"},
    };
    for (const Case& c : cases) {
        adotest::ScratchDb db(QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY, UN VARCHAR(4));") +
                              QString::fromUtf8(c.schema));
        ado::Connection cn;
        cn.open(db.connectionString());
        cn.beginTrans();
        EXPECT_THROW(cn.execute(QStringLiteral("INSERT INTO T (ID, UN) VALUES (1, 'AB')\r\n") +
                                QString::fromUtf8(c.statement) +
                                QStringLiteral("\r\nINSERT INTO T (ID, UN) VALUES (2, 'CD')")),
                     ado::Error)
            << c.statement;
        ASSERT_EQ(cn.errors().count(), 1) << c.statement;
        EXPECT_EQ(cn.errors()[0].nativeError, ado::native::kTruncation) << c.statement;
        cn.commitTrans();
        QStringList rows;
        for (const QVariant& v : adotest::firstColumn(
                 cn, QStringLiteral("SELECT CAST(ID AS VARCHAR(5)) + ':' + UN FROM T ORDER BY ID")))
            rows << v.toString();
        EXPECT_EQ(rows, (QStringList{"1:AB", "2:CD"})) << c.statement;
        if (*c.schema) { // the trigger's rows: one for each row of T that stayed
            EXPECT_EQ(adotest::firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM L")).value(0).toInt(), 2)
                << c.statement;
        }
    }
}

} // namespace
