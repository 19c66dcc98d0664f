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
    };
    const Case cases[] = {
        {"CREATE PROCEDURE dbo.qz_Prueba AS SELECT 1", ado::native::kSyntax, 0},
        {"create trigger TRG_X on MV_X for insert as select 1", ado::native::kSyntax, 0},
        {"ALTER FUNCTION dbo.f() RETURNS INT AS BEGIN RETURN 1 END", ado::native::kSyntax, 0},
        {"EXEC msdb.dbo.sp_add_job @job_name = N'x'", ado::native::kMissingProcedure, 1},
        {"exec sp_configure 'x'", ado::native::kMissingProcedure, 1},
    };
    for (const Case& c : cases) {
        adotest::ScratchDb db(QStringLiteral("CREATE TABLE T (A INT);"));
        ado::Connection cn;
        cn.open(db.connectionString());
        const QString batch = QString::fromUtf8(c.statement) + QStringLiteral("\r\nINSERT INTO T (A) VALUES (1)");
        EXPECT_THROW(cn.execute(batch), ado::Error) << c.statement;
        ASSERT_EQ(cn.errors().count(), 1) << c.statement;
        EXPECT_EQ(cn.errors()[0].nativeError, c.native) << c.statement;
        EXPECT_TRUE(cn.errors()[0].description.startsWith(QStringLiteral("Server-only"))) << c.statement;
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
