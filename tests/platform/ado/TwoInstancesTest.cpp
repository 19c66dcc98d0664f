// Two programs on one file database: a start or a save waits for the other program's lock instead of
// failing, a lock held past the time-out is said in plain Spanish under the lock time-out number and
// leaves nothing half done, and nothing either program saved is lost.

#include "ScratchDb.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString kSchema = QStringLiteral(
    "CREATE TABLE CONTADOR (N INT); INSERT INTO CONTADOR VALUES (0);"
    "CREATE TABLE GUARDADOS (QUIEN VARCHAR(10), VEZ INT);");

// Each helper opens the file afresh for every save and reads before it writes inside its transaction,
// the pattern of the settings save.
TEST(TwoInstances, SavesOfTwoProgramsAtOnceAllLand) {
    adotest::ScratchDb db(kSchema);
    const QString helper = QCoreApplication::applicationDirPath() + QStringLiteral("/kv_file_db_writer");
    ASSERT_TRUE(QFileInfo::exists(helper)) << helper.toStdString();
    constexpr int kSaves = 80;
    QProcess a;
    QProcess b;
    a.start(helper, {db.connectionString(), QStringLiteral("A"), QString::number(kSaves)});
    b.start(helper, {db.connectionString(), QStringLiteral("B"), QString::number(kSaves)});
    for (QProcess* p : {&a, &b}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    ado::Connection cn;
    cn.open(db.connectionString());
    EXPECT_EQ(adotest::firstColumn(cn, QStringLiteral("SELECT N FROM CONTADOR")).value(0).toInt(),
              2 * kSaves);
    EXPECT_EQ(adotest::firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM GUARDADOS")).value(0).toInt(),
              2 * kSaves);
    EXPECT_EQ(adotest::firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT QUIEN, VEZ FROM "
                                                      "GUARDADOS) x"))
                  .value(0)
                  .toInt(),
              2 * kSaves);
}

void expectLockTimeout(ado::Connection& cn, const std::function<void()>& f) {
    try {
        f();
        ADD_FAILURE() << "no lock time-out";
    } catch (const ado::Error& e) {
        EXPECT_EQ(e.nativeError(), ado::native::kLockTimeout);
        EXPECT_TRUE(
            e.description().startsWith(QStringLiteral("La base de datos está en uso por otro puesto")))
            << e.description().toStdString();
        ASSERT_EQ(cn.errors().count(), 1);
        EXPECT_EQ(cn.errors()[0].nativeError, ado::native::kLockTimeout);
    }
}

TEST(TwoInstances, ALockPastTheTimeOutIsSaidInSpanishAndLeavesNothingHalfDone) {
    adotest::ScratchDb db(kSchema);
    ado::Connection holder;
    holder.open(db.connectionString());
    ado::Connection saver;
    saver.setCommandTimeout(1);
    saver.open(db.connectionString());
    holder.beginTrans();
    holder.execute(QStringLiteral("UPDATE CONTADOR SET N = 5"));

    expectLockTimeout(saver, [&] { saver.beginTrans(); });
    // A batch stops at the lock: none of its statements runs outside the transaction it belongs to.
    expectLockTimeout(saver, [&] {
        saver.execute(QStringLiteral("BEGIN TRAN\r\nINSERT INTO GUARDADOS VALUES ('S', 1)\r\nCOMMIT TRAN"));
    });
    expectLockTimeout(saver, [&] { saver.execute(QStringLiteral("INSERT INTO GUARDADOS VALUES ('S', 2)")); });

    holder.commitTrans();
    saver.execute(QStringLiteral("BEGIN TRAN\r\nINSERT INTO GUARDADOS VALUES ('S', 1)\r\nCOMMIT TRAN"));
    EXPECT_EQ(adotest::firstColumn(
                  saver, QStringLiteral("SELECT QUIEN + '/' + CAST(VEZ AS VARCHAR(5)) FROM GUARDADOS")),
              QVariantList{QStringLiteral("S/1")});
    EXPECT_EQ(adotest::firstColumn(saver, QStringLiteral("SELECT N FROM CONTADOR")).value(0).toInt(), 5);
}

} // namespace
