// The file database as several connections and a long life use it: one connection reads while another
// holds a write open, a vanished file is caught before anything is written into it, write-backs keep
// working when the schema changes under kept statements, and stored texts and dates read back exactly
// however often recordsets are opened and closed.

#include "ScratchDb.h"
#include "support/Entorno.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

using adotest::firstColumn;
using adotest::ScratchDb;

TEST(FileDatabaseMode, OneConnectionReadsWhileAnotherWrites) {
    ScratchDb db(
        QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY, NOMBRE VARCHAR(20));"
                       "INSERT INTO T VALUES (1, 'uno');"));
    ado::Connection writer;
    ado::Connection reader;
    writer.open(db.connectionString());
    reader.open(db.connectionString());
    EXPECT_EQ(firstColumn(reader, QStringLiteral("PRAGMA journal_mode")),
              QVariantList{QStringLiteral("wal")});

    writer.beginTrans();
    writer.execute(QStringLiteral("INSERT INTO T VALUES (2, 'dos')"));
    // The open write neither blocks the reader nor shows it what is not committed.
    EXPECT_EQ(firstColumn(reader, QStringLiteral("SELECT ID FROM T ORDER BY ID")), QVariantList{1});
    writer.commitTrans();
    EXPECT_EQ(firstColumn(reader, QStringLiteral("SELECT ID FROM T ORDER BY ID")), (QVariantList{1, 2}));
}

// The file's own journal mode, as its header keeps it (bytes 18 and 19: 1 rollback journal, 2 write-ahead
// log).
QByteArray journalBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().mid(18, 2) : QByteArray();
}

// A database made elsewhere keeps its journal mode while the program only reads it, and takes the
// program's at the first write, whether that write stands alone or opens a transaction.
TEST(FileDatabaseMode, AFileTakesWriteAheadLoggingAtItsFirstWrite) {
    const std::vector<std::pair<const char*, std::function<void(ado::Connection&)>>> writes = {
        {"alone", [](ado::Connection& cn) { cn.execute(QStringLiteral("INSERT INTO T VALUES (2)")); }},
        {"transaction",
         [](ado::Connection& cn) {
             cn.beginTrans();
             cn.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
             cn.commitTrans();
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        ScratchDb db(
            QStringLiteral("PRAGMA journal_mode=DELETE;CREATE TABLE T (ID INT);INSERT INTO T VALUES (1);"));
        ASSERT_EQ(journalBytes(db.path()), QByteArray("\x01\x01", 2));
        ado::Connection cn;
        cn.open(db.connectionString());
        EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM T")), QVariantList{1});
        EXPECT_EQ(journalBytes(db.path()), QByteArray("\x01\x01", 2));
        write(cn);
        EXPECT_EQ(journalBytes(db.path()), QByteArray("\x02\x02", 2));
        EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM T")), QVariantList{2});
    }
}

#ifdef Q_OS_UNIX
// A database built from the SQL files gets the mode any new file gets (the suite's other users open it
// too); one built again over an existing file keeps that file's mode.
TEST(FileDatabaseMode, ABuiltDatabaseGetsTheUmasksModeOrKeepsTheReplacedOnes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DEMO.db"));
    {
        const testsupport::Mascara umask(027);
        EXPECT_EQ(ado::createFileDatabase(path, {}), QString());
        EXPECT_EQ(testsupport::modoDe(path), 0640);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
        EXPECT_EQ(ado::createFileDatabase(path, {}), QString());
        EXPECT_EQ(testsupport::modoDe(path), 0604);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("DEMO.db")});
}
#endif

TEST(FileDatabaseMode, AVanishedFileFailsAtTheFirstWriteAndAtCommit) {
    ScratchDb db(QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY);INSERT INTO T VALUES (1);"));
    ado::Connection cn;
    cn.open(db.connectionString());
    cn.beginTrans();
    cn.execute(QStringLiteral("INSERT INTO T VALUES (2)"));
    ASSERT_TRUE(QFile::remove(db.path()));
    // What the open handle reads is still the database it was.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM T")), QVariantList{2});
    for (const auto& write : std::vector<std::function<void()>>{
             [&] { cn.execute(QStringLiteral("SELECT 1 AS A\nINSERT INTO T VALUES (3)")); },
             [&] { cn.commitTrans(); }}) {
        try {
            write();
            ADD_FAILURE() << "wrote into a deleted file";
        } catch (const ado::Error& e) {
            EXPECT_EQ(e.nativeError(), ado::native::kLostConnection);
        }
    }
}

// Write-backs run kept statements (the schema questions, the UPDATE text); a table made again with
// another key must be written by its new key.
TEST(FileDatabaseMode, WriteBacksFollowASchemaChange) {
    ScratchDb db(
        QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY, NOMBRE VARCHAR(20));"
                       "INSERT INTO T VALUES (1, 'uno');INSERT INTO T VALUES (2, 'dos');"));
    ado::Connection cn;
    cn.open(db.connectionString());
    auto rename = [&](const char* to) {
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM T WHERE ID = 1"), cn, ado::adOpenKeyset, ado::adLockOptimistic);
        rs.fields(QStringLiteral("NOMBRE")).setValue(QString::fromLatin1(to));
        rs.update();
        rs.close();
    };
    rename("primero");
    cn.execute(QStringLiteral("DROP TABLE T"));
    cn.execute(QStringLiteral("CREATE TABLE T (ID INT, NOMBRE VARCHAR(20), EXTRA INT)"));
    cn.execute(QStringLiteral(
        "INSERT INTO T (ID, NOMBRE) VALUES (1, 'uno')\nINSERT INTO T (ID, NOMBRE) VALUES (1, 'otro')"));
    rename("again"); // no key now: by rowid, the first row only
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT NOMBRE FROM T ORDER BY _rowid_")),
              (QVariantList{QStringLiteral("again"), QStringLiteral("otro")}));
}

TEST(FileDatabaseMode, TextsAndDatesReadBackExactlyOpenAfterOpen) {
    ScratchDb db(QStringLiteral("CREATE TABLE T (ID INT PRIMARY KEY, TEXTO TEXT, FECHA DATETIME);"));
    ado::Connection cn;
    cn.open(db.connectionString());
    const QString largo = QString(150000, QChar(u'ñ')) + QStringLiteral("fin"); // longer than a storage block
    const QStringList textos = {QString(), QStringLiteral("ascii"), QStringLiteral("Configuración €"),
                                QStringLiteral("𝄞 fuera del plano básico")};
    auto texto = [&](int i) { return i == 1234 ? largo : textos[i % textos.size()]; };
    ado::Command insert(cn);
    insert.setCommandText(QStringLiteral("INSERT INTO T VALUES (?, ?, ?)"));
    cn.beginTrans();
    for (int i = 0; i < 3000; ++i) { // more cells than one storage block holds
        insert.clearParameters();
        insert.addParameter(i);
        insert.addParameter(texto(i));
        insert.addParameter(
            QStringLiteral("2024-0%1-1%2 1%3:0%4:05").arg(1 + i % 9).arg(i % 10).arg(i % 10).arg(i % 7));
        insert.execute();
    }
    cn.commitTrans();
    for (int round = 0; round < 3; ++round) {
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT ID, TEXTO, FECHA FROM T ORDER BY ID"), cn);
        ASSERT_EQ(rs.recordCount(), 3000);
        for (int i = 0; !rs.eof(); rs.moveNext(), ++i) {
            ASSERT_EQ(rs.fields(1).toString(), texto(i)) << i;
            const QDateTime fecha = rs.fields(2).value().toDateTime();
            ASSERT_EQ(fecha, QDateTime(QDate(2024, 1 + i % 9, 10 + i % 10), QTime(10 + i % 10, i % 7, 5)))
                << i;
            ASSERT_EQ(fecha.timeSpec(), Qt::LocalTime);
        }
        // Going back reads the same, and an edited text replaces the stored one.
        rs.moveFirst();
        EXPECT_EQ(rs.fields(1).toString(), QString());
        rs.close();

        ado::Recordset edit;
        edit.open(QStringLiteral("SELECT * FROM T WHERE ID = 4"), cn, ado::adOpenKeyset,
                  ado::adLockOptimistic);
        edit.fields(QStringLiteral("TEXTO")).setValue(largo + QString::number(round));
        edit.update();
        EXPECT_EQ(edit.fields(QStringLiteral("TEXTO")).toString(), largo + QString::number(round));
        edit.fields(QStringLiteral("TEXTO")).setValue(texto(4));
        edit.update();
    }
}

} // namespace
