// The statement hook of a connection: what it takes in place of the backend, how it passes a batch on
// and reports a refusal, what still bypasses it, and when the connection counts as SQL Server.

#include "ScratchDb.h"
#include "platform/ado/StatementHook.h"

#include <QStringList>

#include <functional>
#include <memory>

using adotest::firstColumn;
using adotest::ScratchDb;

namespace {

// Records every batch; refuses the ones holding "REFUSE" as a server would, passes the others on.
class Recorder : public ado::StatementHook {
public:
    explicit Recorder(bool sqlServer = false) : sqlServer_(sqlServer) {}
    ado::RecordsetPtr execute(ado::Connection& cn, const QString& sql, long* affected) override {
        seen << sql;
        if (sql.contains(QStringLiteral("REFUSE"))) {
            cn.errors().append({ado::err::kSyntax, QStringLiteral("Incorrect syntax"), {}, {}, 102});
            throw ado::Error(ado::err::kSyntax, QStringLiteral("Incorrect syntax"), {}, 102);
        }
        return cn.execute(sql, affected);
    }
    bool standsInForSqlServer() const override { return sqlServer_; }

    QStringList seen;

private:
    bool sqlServer_;
};

class StatementHookTest : public ::testing::Test {
protected:
    void SetUp() override { cn.open(db.connectionString()); }

    ScratchDb db{QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, N INT);")};
    ado::Connection cn;
};

TEST_F(StatementHookTest, TakesEveryExecuteAndPassesOnWhatItReturnsTo) {
    auto hook = std::make_shared<Recorder>();
    cn.setStatementHook(hook);
    long affected = 0;
    cn.execute(QStringLiteral("INSERT INTO T (N) VALUES (1)"), &affected);
    EXPECT_EQ(affected, 1);
    // What the recordset, the command and the hook's own pass-through run is not seen again.
    ado::Recordset rs;
    rs.open(QStringLiteral("SELECT N FROM T"), cn);
    EXPECT_EQ(rs.recordCount(), 1);
    ado::Command command(cn);
    command.setCommandText(QStringLiteral("INSERT INTO T (N) VALUES (?)"));
    command.addParameter(2);
    command.execute();
    EXPECT_EQ(hook->seen, QStringList{QStringLiteral("INSERT INTO T (N) VALUES (1)")});

    cn.setStatementHook(nullptr);
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT N FROM T ORDER BY N")), QVariantList({1, 2}));
    EXPECT_EQ(hook->seen.size(), 1) << "a removed hook still ran";
}

TEST_F(StatementHookTest, ARefusalReachesTheCallerAndTheNextBatchStillGoesToTheHook) {
    auto hook = std::make_shared<Recorder>();
    cn.setStatementHook(hook);
    EXPECT_EQ(adotest::errorNumber([&] { cn.execute(QStringLiteral("REFUSE THIS")); }), ado::err::kSyntax);
    ASSERT_EQ(cn.errors().count(), 1);
    EXPECT_EQ(cn.errors()[0].nativeError, 102);
    // After a hook that threw, the connection sends to it again (and not straight to the backend).
    cn.execute(QStringLiteral("INSERT INTO T (N) VALUES (3)"));
    EXPECT_EQ(hook->seen,
              QStringList({QStringLiteral("REFUSE THIS"), QStringLiteral("INSERT INTO T (N) VALUES (3)")}));
    EXPECT_TRUE(cn.errors().empty());
}

TEST_F(StatementHookTest, TheHookStaysWhileTheConnectionClosesAndOpensAgain) {
    auto hook = std::make_shared<Recorder>();
    cn.setStatementHook(hook);
    cn.close();
    cn.open();
    cn.execute(QStringLiteral("INSERT INTO T (N) VALUES (4)"));
    EXPECT_EQ(hook->seen.size(), 1);
}

TEST_F(StatementHookTest, OnlyAServerThatIsNeitherTheFileDatabaseNorOracleIsSqlServer) {
    ado::Connection closed;
    ado::Connection oracle;
    oracle.setConnectionString(
        QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;"));
    struct Case {
        const char* name;
        ado::Connection& connection;
        std::shared_ptr<ado::StatementHook> hook;
        bool sqlServer;
    };
    const Case cases[] = {
        {"file database", cn, nullptr, false},
        {"file database, recording hook", cn, std::make_shared<Recorder>(false), false},
        {"file database, hook standing in for SQL Server", cn, std::make_shared<Recorder>(true), true},
        {"closed", closed, nullptr, false},
        {"closed, hook standing in for SQL Server", closed, std::make_shared<Recorder>(true), true},
        {"Oracle, not open", oracle, nullptr, false},
    };
    for (const Case& c : cases) {
        c.connection.setStatementHook(c.hook);
        EXPECT_EQ(c.connection.isSqlServer(), c.sqlServer) << c.name;
        // Standing in for SQL Server changes no other answer of the connection.
        EXPECT_EQ(c.connection.isFileDatabase(), &c.connection == &cn) << c.name;
        c.connection.setStatementHook(nullptr);
    }
}

} // namespace
