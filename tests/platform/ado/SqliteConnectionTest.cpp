/*
 * Tests how the SQLite file backend of the ado layer imitates SQL Server. It covers opening and
 * refusing files, error numbers and error lists, batches, IF branches, nested transactions,
 * injected losses and refused reads, text comparison, parameters, schema queries, the script
 * builder, SYSTEM_USER and two suite procedures. Most tests use the SqliteConnection fixture,
 * which builds tables T and LOG and opens them before each test. Its TearDown clears the loss and
 * read-refusal switches set through free functions, so a test that sets them leaves the next one
 * undisturbed. Other tests build their own ScratchDb when they need another schema.
 */
#include "ScratchDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>

using adotest::errorNumber;
using adotest::firstColumn;
using adotest::ScratchDb;

namespace {

// NOMBRE is NOT NULL and UNIQUE under collation CI_AS, which the tests expect to ignore case. So
// both inserting 'UNO' beside 'uno' and leaving NOMBRE out must fail.
const char* kSchema = R"sql(
CREATE TABLE T (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(20) COLLATE CI_AS NOT NULL UNIQUE, CANT INT);
CREATE TABLE LOG (TEXTO VARCHAR(30));
)sql";

class SqliteConnection : public ::testing::Test {
protected:
    // cn.open needs the file already built. That holds because db is constructed with the fixture,
    // before SetUp runs.
    void SetUp() override { cn.open(db.connectionString()); }
    // The loss count and the read refusal are set through free functions, not on cn. Resetting
    // them here keeps them from outliving a test that fails midway.
    void TearDown() override {
        ado::injectConnectionLoss(0);
        ado::refuseReads({});
    }

    ScratchDb db{QString::fromUtf8(kSchema)};
    ado::Connection cn;
};

TEST_F(SqliteConnection, OpensAnExistingFileOnly) {
    EXPECT_EQ(cn.state(), ado::adStateOpen);
    EXPECT_TRUE(cn.isFileDatabase());
    // open() without a string reconnects with the string given before, as later tests use it. On
    // an open connection it fails with kAlreadyOpen.
    EXPECT_EQ(errorNumber([&] { cn.open(); }), ado::err::kAlreadyOpen);

    const QString missing = db.folder() + QStringLiteral("/missing.db");
    ado::Connection other;
    try {
        // The file is absent, so opening must fail rather than create it. The QFileInfo::exists
        // check below shows that no empty database was left behind.
        other.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=SQLITE;Database =%1;UId=u;Pwd=p;").arg(missing));
        FAIL() << "a missing file opened";
    } catch (const ado::Error& e) {
        EXPECT_EQ(e.number(), ado::err::kProvider);
        EXPECT_EQ(e.nativeError(), ado::native::kCannotOpenDatabase);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("No existe el archivo de base de datos")));
    }
    EXPECT_EQ(other.state(), ado::adStateClosed);
    // A failed open still leaves exactly one entry in the connection's error list.
    EXPECT_EQ(other.errors().count(), 1);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// What the operator reads when a file database cannot be opened: the reason in Spanish, with the
// path and what to do, under the number of a database that refuses the login.
struct OpeningRefusal {
    const char* what;
    std::function<QString(const QString& folder, const QString& good)> prepare; // gives the path to open
    const char* reason;
};

// Opens path on a fresh connection and checks the refusal. It expects the provider number, the
// cannot-open native error and the given reason in the description. The connection must end closed
// with one recorded error.
void expectRefusal(const QString& path, const char* what, const char* reason) {
    ado::Connection cn;
    try {
        cn.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=u;Pwd=p;").arg(path));
        ADD_FAILURE() << what << ": opened";
        return;
    } catch (const ado::Error& e) {
        EXPECT_EQ(e.number(), ado::err::kProvider) << what;
        EXPECT_EQ(e.nativeError(), ado::native::kCannotOpenDatabase) << what;
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(reason)))
            << what << ": " << e.description().toStdString();
        // Fragments of English wording. Finding any of them means an untranslated message reached
        // the operator in place of the Spanish reason.
        for (const char* english : {"Cannot", "login", "readonly", "unable", "file is not"})
            EXPECT_FALSE(e.description().contains(QLatin1String(english), Qt::CaseInsensitive))
                << what << ": " << e.description().toStdString();
    }
    EXPECT_EQ(cn.state(), ado::adStateClosed) << what;
    ASSERT_EQ(cn.errors().count(), 1) << what;
}

// Returns the path so a prepare lambda can create and name its file in one expression. A failed
// open is reported, but the path comes back anyway.
QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

TEST(SqliteOpening, EachRefusalSaysWhyAndWhatToDo) {
    ScratchDb good{QString::fromUtf8(kSchema)};
    const OpeningRefusal cases[] = {
        {"missing file", [](const QString& folder, const QString&) { return folder + "/no_existe.db"; },
         "No existe el archivo de base de datos"},
        {"a folder",
         [](const QString& folder, const QString&) {
             QDir(folder).mkdir("carpeta.db");
             return folder + "/carpeta.db";
         },
         "es una carpeta, no un archivo de base de datos"},
        {"not a database",
         [](const QString& folder, const QString&) {
             // A non-empty file whose contents are no database header.
             return writeFile(folder + "/texto.db", QByteArray(4096, 'x'));
         },
         "no es una base de datos"},
        {"a truncated database",
         [](const QString& folder, const QString& intact) {
             QFile f(intact);
             EXPECT_TRUE(f.open(QIODevice::ReadOnly));
             // Keeps the first 100 bytes of the intact database, which are its SQLite header, and
             // pads the rest with zeros. The header looks right, but what follows is not a
             // database.
             return writeFile(folder + "/cortada.db", f.readAll().left(100) + QByteArray(4000, '\0'));
         },
         "no es una base de datos"},
    };
    // Each prepare runs here, given the intact database's folder and path, just before its refusal
    // is checked.
    for (const OpeningRefusal& c : cases)
        expectRefusal(c.prepare(good.folder(), good.path()), c.what, c.reason);
}

// Permissions bind only a user without the rights to write any file.
TEST(SqliteOpening, AReadOnlyFileOrFolderIsRefusedAtOnce) {
    ScratchDb good{QString::fromUtf8(kSchema)};
    const QString folder = good.folder() + QStringLiteral("/solo_lectura");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString inFolder = folder + QStringLiteral("/base.db");
    ASSERT_TRUE(QFile::copy(good.path(), inFolder));
    // Full owner rights are restored at the end, since removing the temporary folder needs them.
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(good.path(), QFileDevice::ReadOwner);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // If the files still report writable after their write bits were dropped, the process has
    // rights that override modes. The refusal cannot be produced then, so the rights are restored
    // and the test is skipped.
    if (QFileInfo(good.path()).isWritable() || QFileInfo(folder).isWritable()) {
        QFile::setPermissions(good.path(), all);
        QFile::setPermissions(folder, all);
        GTEST_SKIP() << "running with rights that write any file";
    }
    expectRefusal(good.path(), "read-only file", "es de solo lectura para este usuario");
#ifndef Q_OS_WIN
    // The expected reason is that the database needs to create its working files in the folder.
    // This case is not checked on Windows.
    expectRefusal(inFolder, "read-only folder", "necesita crear en ella sus archivos de trabajo");
#endif
    QFile::setPermissions(good.path(), all);
    QFile::setPermissions(folder, all);
}

// A companion the database keeps beside it that is a link leading nowhere, or a file whose bits let nobody
// write it, is said as what it is, whoever runs the program, and left as it was: no other program is
// blamed, and an administrator does not use the read-only file and change its mode.
TEST(SqliteOpening, ACompanionLinkedNowhereOrReadOnlyIsSaidAsItIs) {
    // Tries both side files SQLite keeps beside a database in WAL mode: the write-ahead log and
    // the shared-memory file.
    for (const char* companion : {"-wal", "-shm"}) {
        const struct {
            const char* what;
            bool (*make)(const QString& path);
            const char* reason;
        } cases[] = {
            {"dangling link", [](const QString& p) { return QFile::link(p + ".no_existe/x", p); },
             "es un enlace simbólico que no lleva a ningún archivo"},
            {"read-only file",
             [](const QString& p) {
                 // Creates an empty file and leaves only read bits, for owner, group and others,
                 // so no mode bit grants writing.
                 return !writeFile(p, QByteArray()).isEmpty() &&
                        QFile::setPermissions(
                            p, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
             },
             "es de solo lectura"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(companion) + " " + c.what);
            // A fresh database per case, so a side file made by the previous case cannot affect
            // this one.
            ScratchDb good{QString::fromUtf8(kSchema)};
            const QString path = good.path() + QLatin1String(companion);
            ASSERT_TRUE(c.make(path));
            struct stat before {};
            // lstat rather than stat, so the link itself is examined. stat on a dangling link
            // would fail.
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &before), 0);
            expectRefusal(good.path(), c.what, c.reason);
            struct stat after {};
            ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
            // Same mode and same inode afterwards: the opener neither changed the file's mode nor
            // removed and recreated it.
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
    }
}

TEST_F(SqliteConnection, FindsARelativeFileInTheProgramFolder) {
    const QByteArray previous = qgetenv("KV000MN_DIR");
    // Points the variable at the scratch folder. The open below gives only the relative name
    // SCRATCH.DB, which differs in case from scratch.db, and expects it to be found there.
    qputenv("KV000MN_DIR", db.folder().toLocal8Bit());
    ado::Connection other;
    other.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =SCRATCH.DB;UId=u;Pwd=p;"));
    EXPECT_EQ(other.state(), ado::adStateOpen);
    EXPECT_EQ(firstColumn(other, QStringLiteral("SELECT COUNT(*) FROM T")), QVariantList{0});
    qputenv("KV000MN_DIR", previous);
}

TEST_F(SqliteConnection, OperationsOnAClosedConnectionFail) {
    cn.close();
    EXPECT_EQ(errorNumber([&] { cn.execute(QStringLiteral("SELECT 1")); }), ado::err::kClosed);
    EXPECT_EQ(errorNumber([&] { cn.close(); }), ado::err::kClosed);
    ado::Recordset rs;
    // A recordset opened on a closed connection fails with kConnectionUnusable. The connection's
    // own calls give kClosed instead.
    EXPECT_EQ(errorNumber([&] { rs.open(QStringLiteral("SELECT 1"), cn); }), ado::err::kConnectionUnusable);
}

// One failing statement, with the ado number, native number and SQLSTATE the connection must
// report for it.
struct Failure {
    const char* sql;
    long number;
    long nativeError;
    const char* sqlState;
};

TEST_F(SqliteConnection, ReportsFailuresUnderSqlServerNumbers) {
    // Row 1 named 'uno' is inserted first, so the repeated ID and the name differing only in case
    // both collide with it.
    cn.execute(QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (1, 'uno')"));
    const Failure cases[] = {
        {"SELECT * FROM NO_EXISTE", ado::err::kInvalidObject, 208, "42S02"},
        {"SELECT NO_EXISTE FROM T", ado::err::kSyntax, 207, "42S22"},
        {"SELEC 1", ado::err::kSyntax, 102, "42000"},
        {"INSERT INTO T (ID, NOMBRE) VALUES (1, 'otro')", ado::err::kIntegrity, 2627, "23000"},
        {"INSERT INTO T (ID, NOMBRE) VALUES (2, 'UNO')", ado::err::kIntegrity, 2627, "23000"},
        {"INSERT INTO T (ID) VALUES (3)", ado::err::kIntegrity, 547, "23000"},
        {"CREATE TABLE T (X INT)", ado::err::kSyntax, 2714, "42S01"},
        {"UPDATE T SET CANT = CONVERT(int, 'diez')", ado::err::kSyntax, ado::native::kConversion, "22018"},
        {"SELECT CONVERT(datetime, '31/02/2024', 103)", ado::err::kSyntax, 241, "22007"},
    };
    // Each case checks the thrown error and also the connection's error list, which must hold
    // exactly that one error.
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            cn.execute(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no failure";
        } catch (const ado::Error& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(e.nativeError(), c.nativeError);
        }
        ASSERT_EQ(cn.errors().count(), 1);
        EXPECT_EQ(cn.errors()[0].number, c.number);
        EXPECT_EQ(cn.errors()[0].nativeError, c.nativeError);
        EXPECT_EQ(cn.errors()[0].sqlState, QString::fromLatin1(c.sqlState));
        EXPECT_FALSE(cn.errors()[0].description.isEmpty());
    }
    // A successful statement empties the list the last failure filled.
    cn.execute(QStringLiteral("SELECT 1"));
    EXPECT_TRUE(cn.errors().empty()) << "each operation starts with an empty list";
}

// A statement that fails as it runs leaves the rest of its batch to run, unless what it names does not
// exist: the server ends the batch there.
TEST_F(SqliteConnection, ABatchGoesOnPastAFailingStatement) {
    // Starts at -1, so the check below shows the count was written even though execute threw.
    long affected = -1;
    try {
        // The repeated ID 1 fails, and the batch goes on to 'tres'. The missing table then ends
        // the batch, so 'cinco' never runs. The 'uno' row, the first T row and 'tres' give 3
        // affected.
        cn.execute(QStringLiteral("INSERT INTO LOG VALUES ('uno')\n"
                                  "INSERT INTO T (ID, NOMBRE) VALUES (1, 'a')\n"
                                  "INSERT INTO T (ID, NOMBRE) VALUES (1, 'b')\n"
                                  "INSERT INTO LOG VALUES ('tres')\n"
                                  "INSERT INTO NO_EXISTE VALUES ('dos')\n"
                                  "INSERT INTO LOG VALUES ('cinco')"),
                   &affected);
        FAIL() << "the batch reported no failure";
    } catch (const ado::Error& e) {
        EXPECT_EQ(e.nativeError(), 2627) << "the first failure is the one thrown";
    }
    // Both failures are listed in order, the missing table's native number second. Only the first
    // failure is thrown.
    ASSERT_EQ(cn.errors().count(), 2);
    EXPECT_EQ(cn.errors()[1].nativeError, 208);
    EXPECT_EQ(affected, 3);
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT TEXTO FROM LOG ORDER BY rowid")),
              (QVariantList{QStringLiteral("uno"), QStringLiteral("tres")}));
}

TEST_F(SqliteConnection, ExecuteReturnsTheLastRowsAndCountsChanges) {
    long affected = -1;
    // affected sums every change in the batch: two inserts plus the update of both rows make 4.
    // The recordset comes from the SELECT, which counted 2 rows before the update.
    ado::RecordsetPtr rs = cn.execute(QStringLiteral("INSERT INTO LOG VALUES ('a')\n"
                                                     "INSERT INTO LOG VALUES ('b')\n"
                                                     "SELECT COUNT(*) AS N FROM LOG\n"
                                                     "UPDATE LOG SET TEXTO = 'c'"),
                                      &affected);
    EXPECT_EQ(affected, 4);
    ASSERT_EQ(rs->state(), ado::adStateOpen);
    // The column is named N; looking it up as "n" expects a case-insensitive field lookup.
    EXPECT_EQ(rs->fields(QStringLiteral("n")).toLongLong(), 2);

    rs = cn.execute(QStringLiteral("DELETE FROM LOG"), &affected);
    // A batch with no SELECT gives a recordset that exists but is closed.
    EXPECT_EQ(rs->state(), ado::adStateClosed);
    EXPECT_EQ(affected, 2);
}

TEST_F(SqliteConnection, RunsTheBranchTheConditionChooses) {
    const QString insertOnce = QStringLiteral(
        "IF NOT EXISTS (SELECT * FROM LOG WHERE TEXTO = 'a')\n"
        "INSERT INTO LOG VALUES ('a')\n"
        "ELSE\n"
        "INSERT INTO LOG VALUES ('otra vez')");
    // The first run finds no 'a' and inserts it. The second finds it and takes the ELSE branch.
    cn.execute(insertOnce);
    cn.execute(insertOnce);
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT TEXTO FROM LOG ORDER BY rowid")),
              (QVariantList{QStringLiteral("a"), QStringLiteral("otra vez")}));

    // A condition that fails runs neither branch.
    EXPECT_NE(errorNumber([&] {
                  cn.execute(
                      QStringLiteral("IF EXISTS (SELECT * FROM NO_EXISTE) INSERT INTO LOG VALUES ('x') "
                                     "ELSE INSERT INTO LOG VALUES ('y')"));
              }),
              0);
    // Still two rows: the failing condition inserted neither 'x' nor 'y'.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM LOG")), QVariantList{2});
}

TEST_F(SqliteConnection, TransactionsNestAsOnSqlServer) {
    cn.execute(QStringLiteral("BEGIN TRANSACTION"));
    cn.execute(QStringLiteral("BEGIN TRANSACTION"));
    cn.execute(QStringLiteral("INSERT INTO LOG VALUES ('x')"));
    cn.execute(QStringLiteral("COMMIT TRANSACTION")); // inner: only counts
    // The outer rollback undoes the insert that the inner commit only counted.
    cn.execute(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM LOG")), QVariantList{0});

    cn.beginTrans();
    cn.execute(QStringLiteral("INSERT INTO LOG VALUES ('y')"));
    cn.commitTrans();
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM LOG")), QVariantList{1});

    // With no transaction open, a bare COMMIT or ROLLBACK fails, each with its own native number.
    const std::pair<const char*, long> unmatched[] = {{"COMMIT TRANSACTION", 3902},
                                                      {"ROLLBACK TRANSACTION", 3903}};
    for (const auto& [sql, nativeError] : unmatched) {
        EXPECT_NE(errorNumber([&] { cn.execute(QString::fromLatin1(sql)); }), 0);
        ASSERT_EQ(cn.errors().count(), 1);
        EXPECT_EQ(cn.errors()[0].nativeError, nativeError);
    }
    // commitTrans with nothing open fails as well.
    EXPECT_NE(errorNumber([&] { cn.commitTrans(); }), 0);
}

TEST_F(SqliteConnection, InjectedLossesFailThenRecover) {
    // The count is how many operations fail as a lost link: here only the next one.
    ado::injectConnectionLoss(1);
    try {
        cn.execute(QStringLiteral("INSERT INTO LOG VALUES ('x')"));
        FAIL() << "no loss";
    } catch (const ado::Error& e) {
        EXPECT_EQ(e.number(), ado::err::kProvider);
        EXPECT_EQ(e.nativeError(), ado::native::kLostConnection);
        EXPECT_EQ(e.sqlState(), QStringLiteral("08S01"));
    }
    EXPECT_EQ(cn.state(), ado::adStateOpen) << "a broken link still looks open";
    EXPECT_EQ(cn.errors()[0].nativeError, 11);
    // The insert used up the single loss, so this query runs. It finds that the insert never
    // happened.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM LOG")), QVariantList{0});

    // Reconnection: the first two openings fail, the third succeeds.
    cn.close();
    // Two losses: each of the next two opens fails and leaves the connection closed, and the third
    // opens.
    ado::injectConnectionLoss(2);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            cn.open();
            FAIL() << "open succeeded during the loss";
        } catch (const ado::Error& e) {
            EXPECT_EQ(e.nativeError(), 11);
        }
        EXPECT_EQ(cn.state(), ado::adStateClosed);
    }
    cn.open();
    EXPECT_EQ(cn.state(), ado::adStateOpen);
}

// A refused read is the database saying no while the link stays up: the statement fails under the
// permission error, everything else goes on, and a statement the connection keeps prepared is refused
// as well as a new one.
TEST_F(SqliteConnection, RefusedReadsFailWithoutLosingTheLink) {
    cn.execute(QStringLiteral("INSERT INTO T (NOMBRE, CANT) VALUES ('a', 1)"));
    cn.execute(QStringLiteral("INSERT INTO T (NOMBRE, CANT) VALUES ('b', 2)"));
    cn.execute(QStringLiteral("CREATE VIEW V_T AS SELECT NOMBRE FROM T"));
    // The command runs once before the refusal is set. The later check then covers a statement
    // prepared earlier, not only new ones.
    ado::Command porId(cn);
    porId.setCommandText(QStringLiteral("SELECT NOMBRE FROM T WHERE ID = ?"));
    porId.addParameter(1);
    EXPECT_EQ(porId.execute()->fields(0).value().toString(), QStringLiteral("a")); // now kept prepared

    // The table is named in lower case. The refusal must still catch a direct read of T, a read
    // through the view V_T, and an UPDATE whose WHERE reads T.
    ado::refuseReads(QStringLiteral("t"));
    for (const QString& lectura :
         {QStringLiteral("SELECT NOMBRE FROM T"), QStringLiteral("SELECT * FROM V_T"),
          QStringLiteral("UPDATE T SET CANT = 3 WHERE NOMBRE = 'a'")}) {
        try {
            cn.execute(lectura);
            ADD_FAILURE() << "not refused: " << lectura.toStdString();
        } catch (const ado::Error& e) {
            EXPECT_EQ(e.number(), ado::err::kPermissionDenied) << lectura.toStdString();
            EXPECT_EQ(e.nativeError(), ado::native::kPermissionDenied);
            EXPECT_TRUE(e.description().startsWith(QStringLiteral("Se denegó el permiso de lectura")))
                << e.description().toStdString();
        }
    }
    EXPECT_EQ(errorNumber([&] { porId.execute(); }), ado::err::kPermissionDenied);
    EXPECT_EQ(cn.state(), ado::adStateOpen);
    // The link still answers queries on other tables. LOG was never written, so it is empty.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT TEXTO FROM LOG")), QVariantList{});

    // Only the statements the filter names: one row's read, not its neighbour's.
    ado::refuseReads(QStringLiteral("T"),
                     [](const QString& sql) { return sql.contains(QLatin1String("'b'")); });
    // Statements the filter does not pick still read T. Reading 'a' again after 'b' was refused
    // shows that refusing 'b' left 'a' untouched.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT CANT FROM T WHERE NOMBRE = 'a'")), QVariantList{1});
    EXPECT_EQ(errorNumber([&] { cn.execute(QStringLiteral("SELECT CANT FROM T WHERE NOMBRE = 'b'")); }),
              ado::err::kPermissionDenied);
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT CANT FROM T WHERE NOMBRE = 'a'")), QVariantList{1});

    // An empty name lifts the refusal, and the prepared command reads again.
    ado::refuseReads({});
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT CANT FROM T WHERE NOMBRE = 'b'")), QVariantList{2});
    EXPECT_EQ(porId.execute()->fields(0).value().toString(), QStringLiteral("a"));
}

TEST_F(SqliteConnection, AVanishedFileIsALostConnection) {
    // The file is deleted under an open connection. The next write must report a lost connection
    // rather than succeed.
    ASSERT_TRUE(QFile::remove(db.path()));
    try {
        cn.execute(QStringLiteral("INSERT INTO LOG VALUES ('x')"));
        FAIL() << "wrote into a deleted file";
    } catch (const ado::Error& e) {
        EXPECT_EQ(e.nativeError(), ado::native::kLostConnection);
    }
}

TEST_F(SqliteConnection, ComparesTextIgnoringCaseAndTrailingBlanks) {
    cn.execute(
        QStringLiteral("INSERT INTO T (ID, NOMBRE) VALUES (1, 'ABC')\n"
                       "INSERT INTO T (ID, NOMBRE) VALUES (2, 'VALIDACANTIDADPAÑOL')"));
    // Trailing blanks in the literal are ignored as well as case, so 'abc  ' matches 'ABC'.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT ID FROM T WHERE NOMBRE = 'abc  '")), QVariantList{1});
    // Case folding covers the non-ASCII letter too: the lower-case ñ matches the stored Ñ.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT ID FROM T WHERE NOMBRE = 'validacantidadpañol'")),
              QVariantList{2});
}

TEST_F(SqliteConnection, CommandBindsParametersInOrder) {
    ado::Command cmd(cn);
    cmd.setCommandText(QStringLiteral("INSERT INTO T (ID, NOMBRE, CANT) VALUES (?, ?, ?)"));
    cmd.addParameter(7);
    // The quote and semicolon travel as bound data, so the row is stored with this exact text and
    // T still exists for the query below.
    cmd.addParameter(QStringLiteral("O'Brien;DROP TABLE T"));
    // An invalid QVariant binds as NULL, which reads back as a null CANT.
    cmd.addParameter(QVariant());
    long affected = 0;
    cmd.execute(&affected);
    EXPECT_EQ(affected, 1);

    cmd.setCommandText(QStringLiteral("SELECT ID, CANT FROM T WHERE NOMBRE = ?"));
    // Drops the three insert values, so only the name is bound to the single placeholder.
    cmd.clearParameters();
    // The lower-case search finds the row through NOMBRE's case-insensitive collation.
    cmd.addParameter(QStringLiteral("o'brien;drop table t"));
    ado::RecordsetPtr rs = cmd.execute();
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->fields(0).toLongLong(), 7);
    EXPECT_TRUE(rs->fields(1).isNull());
}

TEST_F(SqliteConnection, SchemaQueriesGiveTypesAndSizes) {
    cn.execute(
        QStringLiteral("CREATE TABLE TIPOS (A INT NOT NULL, B VARCHAR(30), C CHAR(2), D TEXT, E DATETIME, "
                       "F MONEY, G BIT, H FLOAT, I IMAGE, J DECIMAL(18,4), K NVARCHAR(15))"));
    cn.execute(QStringLiteral("CREATE VIEW V_T AS SELECT ID FROM T"));
    const QStringList tables = cn.tables();
    EXPECT_TRUE(tables.contains(QStringLiteral("TIPOS")));
    EXPECT_TRUE(tables.contains(QStringLiteral("V_T")));
    // Tables SQLite keeps for itself, named with the sqlite_ prefix, must not appear in the list.
    for (const QString& t : tables) EXPECT_FALSE(t.startsWith(QStringLiteral("sqlite_"))) << t.toStdString();

    struct Expected {
        int type;
        long size;
    };
    // One entry per column of TIPOS, in declared order. Character columns report their declared
    // length, including NVARCHAR(15) read as adVarChar. TEXT and IMAGE report 2147483647, the
    // largest 32-bit signed value, and the other types report fixed sizes.
    const Expected expected[] = {
        {ado::adInteger, 4},
        {ado::adVarChar, 30},
        {ado::adChar, 2},
        {ado::adLongVarChar, 2147483647},
        {ado::adDBTimeStamp, 16},
        {ado::adCurrency, 8},
        {ado::adBoolean, 2},
        {ado::adDouble, 8},
        {ado::adLongVarBinary, 2147483647},
        {ado::adNumeric, 19},
        {ado::adVarChar, 15},
    };
    // The name has a schema prefix, brackets and lower case, and must still resolve to TIPOS.
    const std::vector<ado::ColumnInfo> columns = cn.columns(QStringLiteral("dbo.[tipos]"));
    ASSERT_EQ(columns.size(), std::size(expected));
    for (size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(columns[i].name.toStdString());
        EXPECT_EQ(columns[i].type, expected[i].type);
        EXPECT_EQ(columns[i].definedSize, expected[i].size);
    }
    EXPECT_FALSE(columns[0].nullable);
    EXPECT_TRUE(columns[1].nullable);
    // An unknown table gives an empty list rather than an error.
    EXPECT_TRUE(cn.columns(QStringLiteral("NO_EXISTE")).empty());
}

TEST(CreateFileDatabase, ReplacesTheTargetOnlyWhenEveryFileRan) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("x.db"));
    const QString good = dir.filePath(QStringLiteral("good.sql"));
    const QString bad = dir.filePath(QStringLiteral("bad.sql"));
    auto write = [](const QString& path, const char* text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(good, "CREATE TABLE A (X INT);\nINSERT INTO A VALUES (1);\n");
    // bad.sql creates B and then fails on the missing table NOPE, after good.sql has already run
    // in the same build.
    write(bad, "CREATE TABLE B (X INT);\nINSERT INTO NOPE VALUES (1);\n");

    ASSERT_EQ(ado::createFileDatabase(target, {good}), QString());
    // This build fails, and it must leave x.db as the earlier successful build made it.
    const QString error = ado::createFileDatabase(target, {good, bad});
    EXPECT_TRUE(error.contains(QStringLiteral("bad.sql"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("NOPE"))) << error.toStdString();
    // The folder holds only x.db, good.sql and bad.sql, so the failed build left no working copy
    // beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3) << "no leftovers beside the target";

    ado::Connection cn;
    cn.open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;").arg(target));
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT X FROM A")), QVariantList{1})
        << "the earlier file is intact";
    cn.close();

    // Rebuilding with good.sql alone replaces the file. The reopened connection must then list
    // exactly table A.
    ASSERT_EQ(ado::createFileDatabase(target, {good}), QString());
    cn.open();
    EXPECT_EQ(cn.tables(), QStringList{QStringLiteral("A")});
}

// The restricted accounts view names the session's login; on the file database that is the user of the
// connection string, so each user sees the accounts of his own group.
TEST(SqliteLogin, SystemUserIsTheConnectionStringsUser) {
    ScratchDb db{QStringLiteral(
        "CREATE TABLE TA_USUARIOS (Nombre VARCHAR(30) COLLATE CI_AS, Grupo VARCHAR(10) COLLATE CI_AS);"
        "CREATE TABLE MA_CUENTAS (CODIGO VARCHAR(10) COLLATE CI_AS);"
        "CREATE TABLE MA_CUENTAS_USUARIOS (Cuenta VARCHAR(10) COLLATE CI_AS, "
        "GrupoUser VARCHAR(10) COLLATE CI_AS);"
        "INSERT INTO TA_USUARIOS VALUES ('ANA', 'G1'), ('LUIS', 'G2');"
        "INSERT INTO MA_CUENTAS VALUES ('1.1'), ('2.1');"
        "INSERT INTO MA_CUENTAS_USUARIOS VALUES ('1.1', 'G1'), ('2.1', 'G2');")};
    // Each call opens its own connection, with the given name as UId.
    auto open = [&](const QString& user) {
        auto cn = std::make_unique<ado::Connection>();
        cn->open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=%2;Pwd=x;")
                     .arg(db.path(), user));
        return cn;
    };
    auto ana = open(QStringLiteral("ana"));
    // The view filters by SYSTEM_USER, so its rows depend on which connection reads it. It is
    // created once through ana's connection and read by every user.
    ana->execute(QStringLiteral(
        "CREATE VIEW dbo.SS_MA_CUENTAS  AS  SELECT MA_CUENTAS.*  FROM MA_CUENTAS_USUARIOS INNER JOIN  "
        "MA_CUENTAS ON   MA_CUENTAS_USUARIOS.Cuenta = MA_CUENTAS.CODIGO INNER   Join TA_USUARIOS ON  "
        "MA_CUENTAS_USUARIOS.GrupoUser = TA_USUARIOS.Grupo   Where (TA_USUARIOS.Nombre = SYSTEM_USER)"));
    ASSERT_EQ(ana->errors().count(), 0);
    EXPECT_EQ(firstColumn(*ana, QStringLiteral("SELECT CODIGO FROM SS_MA_CUENTAS")), QVariantList{"1.1"});
    // SYSTEM_USER gives the name as written in the string, 'ana'. The view still matches the
    // stored 'ANA' through the CI_AS collation.
    EXPECT_EQ(firstColumn(*ana, QStringLiteral("SELECT SYSTEM_USER")), QVariantList{"ana"});
    auto luis = open(QStringLiteral("LUIS"));
    EXPECT_EQ(firstColumn(*luis, QStringLiteral("SELECT CODIGO FROM SS_MA_CUENTAS")), QVariantList{"2.1"});
    // A user absent from TA_USUARIOS sees no accounts.
    auto nobody = open(QStringLiteral("OTRO"));
    EXPECT_EQ(firstColumn(*nobody, QStringLiteral("SELECT COUNT(*) FROM SS_MA_CUENTAS")), QVariantList{0});
}

// The calendar builder and the settings reader are procedures of the suite's database; the file database
// offers them too.
TEST(SqliteSuiteProcedures, CalendarBuilderMakesTheMissingDays) {
    ScratchDb db{
        QStringLiteral("CREATE TABLE MA_CALENDARIO (Fecha DATETIME NOT NULL PRIMARY KEY, "
                       "nolaborable BIT DEFAULT 0);"
                       "INSERT INTO MA_CALENDARIO VALUES ('2024-07-14 00:00:00', 1);")};
    ado::Connection cn;
    cn.open(db.connectionString());
    // Row count, first and last date, and the number of non-working days, joined by spaces.
    auto summary = [&] {
        ado::RecordsetPtr rs = cn.execute(QStringLiteral(
            "SELECT COUNT(*), strftime('%Y-%m-%d', MIN(Fecha)), strftime('%Y-%m-%d', MAX(Fecha)), "
            "SUM(nolaborable) FROM MA_CALENDARIO"));
        QStringList parts;
        for (int c = 0; c < 4; ++c) parts << rs->fields(c).value().toString();
        return parts.join(u' ');
    };
    // Dates are day/month/year, so the range runs from 1 July 2024 to 30 June 2025, which is 365
    // days. Running twice adds no duplicates. The row already present, 14 July, stays single and
    // keeps its flag, so the sum stays 1.
    for (int run = 0; run < 2; ++run) {
        cn.execute(QStringLiteral("qz_CreaCalendario '01/07/2024','30/06/2025'"));
        EXPECT_EQ(cn.errors().count(), 0);
        EXPECT_EQ(summary(), QStringLiteral("365 2024-07-01 2025-06-30 1"));
    }
    // Sundays from 1 July to 31 December 2024 number 26, and 14 July, already flagged, is one of
    // them. So the sum becomes 26.
    cn.execute(
        QStringLiteral("update MA_CALENDARIO set nolaborable = 1  WHERE DATENAME(dw, Fecha) in "
                       "('Domingo','Sunday') AND YEAR(FECHA) = 2024"));
    EXPECT_EQ(summary(), QStringLiteral("365 2024-07-01 2025-06-30 26"));

    // The start comes after the end. The EXEC form runs without an error and adds no row.
    cn.execute(QStringLiteral("EXEC qz_CreaCalendario '31/12/2025','01/01/2025'"));
    EXPECT_EQ(summary(), QStringLiteral("365 2024-07-01 2025-06-30 26")) << "an empty range adds nothing";
    // 31/02 is no date, so the call fails and the table stays as it was.
    EXPECT_NE(errorNumber([&] { cn.execute(QStringLiteral("qz_CreaCalendario '31/02/2025','01/03/2025'")); }),
              0);
    EXPECT_EQ(summary(), QStringLiteral("365 2024-07-01 2025-06-30 26"));
}

TEST(SqliteSuiteProcedures, SettingsReaderGivesValueAndAuxiliaryValue) {
    ScratchDb db{QStringLiteral(
        "CREATE TABLE TA_CONFIGURACION (GRUPO VARCHAR(50) COLLATE CI_AS, CLAVE VARCHAR(100) COLLATE CI_AS, "
        "VALOR TEXT COLLATE CI_AS, VALORAUX TEXT COLLATE CI_AS);"
        "INSERT INTO TA_CONFIGURACION VALUES ('DATOS', 'BuscaCodigo', 'SI', 'aux');")};
    ado::Connection cn;
    cn.open(db.connectionString());
    ado::Command cmd(cn);
    // The procedure is called by name with a positional ? parameter.
    cmd.setCommandText(QStringLiteral("sp1_getCfg ?"));
    // Upper case plus a trailing blank must still find the key 'BuscaCodigo'.
    cmd.addParameter(QStringLiteral("BUSCACODIGO "));
    ado::RecordsetPtr rs = cmd.execute();
    ASSERT_FALSE(rs->eof());
    EXPECT_EQ(rs->fields(QStringLiteral("Valor")).value(), QVariant("SI"));
    EXPECT_EQ(rs->fields(QStringLiteral("ValorAux")).value(), QVariant("aux"));

    // EXEC with a named parameter. A key that is not stored gives no rows.
    rs = cn.execute(QStringLiteral("EXEC sp1_getCfg @Campo = 'otra'"));
    EXPECT_TRUE(rs->eof());
}

} // namespace
