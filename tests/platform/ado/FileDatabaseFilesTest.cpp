// The file database's own files: the file itself and the three SQLite keeps beside it under its name (the
// journal, the write-ahead log and the shared memory). Whatever stands at one of those names that is not
// a plain file this user may read and write (a named pipe, a device, a socket, a folder, a read-only file,
// a link that leads round in a circle) is refused before SQLite opens it, at once, saying what it is and
// whose it is; a pipe taken for the journal would hold the opening for ever, one taken for the log would
// swallow every commit. A path longer than SQLite takes is refused as too long, not as a missing
// permission. And a file replaced under its name after the opening is a lost link at the next write: the
// commit must not go into a file, or the log of a file, that nobody opens again.

#include "ScratchDb.h"
#include "support/ArchivosEspeciales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

using adotest::firstColumn;
using adotest::ScratchDb;

namespace {

const char* kSchema =
    "CREATE TABLE T (ID INTEGER PRIMARY KEY, NOMBRE VARCHAR(20));"
    "INSERT INTO T (NOMBRE) VALUES ('uno');";

QString connectionString(const QString& path) {
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=U;Pwd=P;").arg(path);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A named pipe made by a test keeps a reader and a writer here while the case runs: a build that opened it
// as SQLite does (to read a journal) then fails the case instead of hanging the test program.
class PipeKeptOpen {
public:
    explicit PipeKeptOpen(const QString& path) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode))
            fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    PipeKeptOpen(const PipeKeptOpen&) = delete;
    PipeKeptOpen& operator=(const PipeKeptOpen&) = delete;
    ~PipeKeptOpen() {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_ = -1;
};

struct Kind {
    const char* name;
    QString says; // words of the refusal: what the file is
    // Makes the kind at `path`; `copyOf`, when given, is a good database whose copy the kind may start from.
    std::function<bool(const QString& path, const QString& copyOf)> make;
};

// Every kind this machine can make: the special files the program meets anywhere, a read-only file (for a
// user whom permissions bind), and a link to itself.
std::vector<Kind> kinds() {
    std::vector<Kind> all;
    for (const testsupport::ArchivoEspecial& special : testsupport::archivosEspeciales()) {
        if (special.comun) continue; // a plain file: SQLite reads it as what it holds
        // A build that let SQLite take a disk for its log or shared memory would write over the disk: the
        // devices that take anything (/dev/zero, /dev/urandom) stand for every device.
        if (special.dice == QStringLiteral("dispositivo") && QByteArray(special.nombre).contains("bloques"))
            continue;
        all.push_back({special.nombre, special.dice,
                       [make = special.hacer](const QString& path, const QString&) { return make(path); }});
    }
    // Permissions bind only a user without the rights to write any file.
    if (::geteuid() != 0)
        all.push_back(
            {"a read-only file", QStringLiteral("solo lectura"),
             [](const QString& path, const QString& copyOf) {
                 if (!(copyOf.isEmpty() ? QFile(path).open(QIODevice::WriteOnly) : QFile::copy(copyOf, path)))
                     return false;
                 return QFile::setPermissions(path, QFileDevice::ReadOwner) &&
                        ::access(QFile::encodeName(path).constData(), W_OK) != 0;
             }});
    all.push_back(
        {"a link to itself", QStringLiteral("ciclo de enlaces"),
         [](const QString& path, const QString&) { return QFile::link(QFileInfo(path).fileName(), path); }});
    return all;
}

// Refused at once as a database that cannot be opened, in Spanish, with the words given and none of the
// wrong reasons; false when it opened.
void expectRefused(const QString& path, const QStringList& words, bool readOnly) {
    ado::Connection cn;
    try {
        cn.open(connectionString(path));
        ADD_FAILURE() << "opened";
        return;
    } catch (const ado::Error& e) {
        const std::string text = e.description().toStdString();
        EXPECT_EQ(e.nativeError(), ado::native::kCannotOpenDatabase) << text;
        for (const QString& word : words) EXPECT_TRUE(e.description().contains(word)) << text;
        // The wrong reasons: a file said missing, a permission blamed on the user or another program.
        EXPECT_FALSE(e.description().contains(QStringLiteral("No existe"))) << text;
        EXPECT_FALSE(e.description().contains(QStringLiteral("lo tenga tomado"))) << text;
        if (!readOnly) {
            EXPECT_FALSE(e.description().contains(QStringLiteral("permiso"))) << text;
        }
        for (const char* english : {"unable", "file", "database", "denied", "directory", "such"})
            EXPECT_FALSE(e.description().contains(QLatin1String(english), Qt::CaseInsensitive)) << text;
    }
    EXPECT_EQ(cn.state(), ado::adStateClosed);
}

TEST(FileDatabaseFiles, WhatStandsAtTheDatabasesNamesIsRefusedBeforeSqliteOpensIt) {
    for (const char* companion : {"", "-journal", "-wal", "-shm"}) {
        for (const Kind& kind : kinds()) {
            SCOPED_TRACE(std::string(*companion ? companion : "the database") + " / " + kind.name);
            ScratchDb good{QString::fromUtf8(kSchema)};
            // The database itself is made under another name; a companion stands beside a good database.
            const QString database =
                *companion ? good.path() : QDir(good.folder()).filePath(QStringLiteral("base.db"));
            const QString path = database + QLatin1String(companion);
            QFile::remove(path);
            ASSERT_TRUE(kind.make(path, *companion ? QString() : good.path()));
            const PipeKeptOpen pipe(path);
            const QByteArray before = bytesOf(good.path());
            QStringList words{kind.says, QFileInfo(path).fileName()};
            if (*companion) words << QStringLiteral("de la base de datos \"%1\"").arg(database);
            expectRefused(database, words, QByteArray(kind.name) == "a read-only file");
            EXPECT_EQ(bytesOf(good.path()), before) << "the database was written to";
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
}

// SQLite takes a database's name, with its whole folder, of at most 504 bytes (its journal's name must fit
// in 512): one byte more is refused as too long, with both numbers; the longest it takes opens.
TEST(FileDatabaseFiles, APathLongerThanSqliteTakesIsRefusedAsTooLong) {
    ScratchDb good{QString::fromUtf8(kSchema)};
    const QString base = QFileInfo(good.folder()).canonicalFilePath();
    for (const int length : {504, 505, 600}) {
        SCOPED_TRACE(length);
        // Folders of 100 bytes, then the file's name with what is left (at least "/x.db").
        QString folder = base;
        while (length - folder.size() > 100 + 10) folder += u'/' + QString(99, u'c');
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path =
            folder + u'/' + QString(length - folder.size() - 4, u'x') + QStringLiteral(".db");
        ASSERT_EQ(QFile::encodeName(path).size(), length);
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(good.path(), path));
        if (length <= 504) {
            ado::Connection cn;
            cn.open(connectionString(path));
            EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT NOMBRE FROM T")),
                      QVariantList{QStringLiteral("uno")});
            continue;
        }
        expectRefused(path,
                      {QStringLiteral("demasiado larga"), QStringLiteral("tiene %1 bytes").arg(length),
                       QStringLiteral("hasta 504 bytes")},
                      false);
    }
}

// What a test puts in the database file's place after the opening; the file moved aside is the one the
// connection holds open.
struct Swap {
    const char* name;
    std::function<bool(const QString& path, const QString& other)> make;
};

const Swap kSwaps[] = {
    {"a link to /dev/zero",
     [](const QString& path, const QString&) { return QFile::link("/dev/zero", path); }},
    {"a named pipe", [](const QString& path,
                        const QString&) { return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0; }},
    {"another database file",
     [](const QString& path, const QString& other) { return QFile::copy(other, path); }},
};

// The next write, or the commit of a transaction written before the swap, fails as a lost link, and the
// database that was open holds nothing of it; the file put in its place is left as it was.
TEST(FileDatabaseFiles, AFileReplacedAfterTheOpeningIsALostLinkAtTheNextWrite) {
    ScratchDb other{QString::fromUtf8(kSchema)};
    for (const Swap& swap : kSwaps) {
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(std::string(swap.name) + (inTransaction ? " / commit" : " / write"));
            ScratchDb db{QString::fromUtf8(kSchema)};
            ado::Connection cn, watcher;
            cn.open(db.connectionString());
            watcher.open(db.connectionString());
            cn.execute(
                QStringLiteral("UPDATE T SET NOMBRE = 'uno' WHERE ID = 1")); // settles the journal mode
            if (inTransaction) {
                cn.beginTrans();
                cn.execute(QStringLiteral("INSERT INTO T (NOMBRE) VALUES ('dos')"));
            }
            ASSERT_TRUE(QFile::rename(db.path(), db.path() + QStringLiteral(".aparte")));
            ASSERT_TRUE(swap.make(db.path(), other.path()));
            const PipeKeptOpen pipe(db.path());
            const QByteArray put = QFileInfo(db.path()).isFile() ? bytesOf(db.path()) : QByteArray();
            try {
                if (inTransaction)
                    cn.commitTrans();
                else
                    cn.execute(QStringLiteral("INSERT INTO T (NOMBRE) VALUES ('dos')"));
                ADD_FAILURE() << "the save went through";
            } catch (const ado::Error& e) {
                EXPECT_EQ(e.nativeError(), ado::native::kLostConnection) << e.description().toStdString();
            }
            EXPECT_EQ(firstColumn(watcher, QStringLiteral("SELECT NOMBRE FROM T ORDER BY ID")),
                      QVariantList{QStringLiteral("uno")});
            cn.close();
            if (QFileInfo(db.path()).isFile()) {
                EXPECT_EQ(bytesOf(db.path()), put) << "the file put there changed";
            }
        }
    }
}

// Before the first write the database is in the journal mode its file has: a database that does not keep
// a write-ahead log opens its journal at the start of every read (to roll back a writer that died) and
// takes up a log found beside it. So what is put at those names after the opening is refused at the next
// read or write, as at the opening, and nothing is written; the database is whole once it is taken away.
TEST(FileDatabaseFiles, ACompanionPutThereAfterTheOpeningIsRefusedBeforeSqliteOpensIt) {
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        for (const bool write : {false, true}) {
            SCOPED_TRACE(std::string(companion) + (write ? " / write" : " / read"));
            ScratchDb db{QString::fromUtf8(kSchema) + QStringLiteral("PRAGMA journal_mode=DELETE;")};
            ado::Connection cn;
            cn.open(db.connectionString());
            const QString path = db.path() + QLatin1String(companion);
            ASSERT_FALSE(QFileInfo::exists(path));
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
            const PipeKeptOpen pipe(path);
            try {
                cn.execute(write ? QStringLiteral("INSERT INTO T (NOMBRE) VALUES ('dos')")
                                 : QStringLiteral("SELECT COUNT(*) FROM T"));
                ADD_FAILURE() << "went on with a pipe as " << companion;
            } catch (const ado::Error& e) {
                const std::string text = e.description().toStdString();
                EXPECT_TRUE(e.description().contains(QStringLiteral("tubería con nombre (FIFO)"))) << text;
                EXPECT_TRUE(e.description().contains(QFileInfo(path).fileName())) << text;
                EXPECT_NE(e.nativeError(), ado::native::kLostConnection)
                    << "reconnecting meets the same file";
            }
            ASSERT_TRUE(QFile::remove(path));
            EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT NOMBRE FROM T ORDER BY ID")),
                      QVariantList{QStringLiteral("uno")});
        }
    }
}

} // namespace
