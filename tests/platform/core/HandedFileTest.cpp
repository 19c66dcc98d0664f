// A handed file is read only when it is a plain file, and only as much of it as its use takes: what is
// not one (a pipe, a socket, a device, a folder) is refused before anything could wait on it, a file
// over the limit by the size the system gives, and one that gives no size stops one byte past it. Every
// refusal names the file as the operator gave it and says what it is.

#include "platform/core/HandedFile.h"
#include "support/ArchivosEspeciales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

class HandedFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }
    QString put(const char* name, const QByteArray& bytes) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir dir_;
};

// Whatever the use's limit, each kind is refused unread, named as given, with what it is; the test ends
// at all only because nothing waited for a writer that never comes.
TEST_F(HandedFileTest, WhatIsNoPlainFileIsRefusedAsWhatItIs) {
    ASSERT_TRUE(dir_.isValid());
    int made = 0;
    for (const testsupport::ArchivoEspecial& kind : testsupport::archivosEspeciales()) {
        SCOPED_TRACE(kind.nombre);
        const QString file = dir_.filePath(QString::number(made++));
        ASSERT_TRUE(kind.hacer(file));
        for (const qint64 limit : {core::kKeyBytes, core::kTextFileBytes, core::kPictureBytes}) {
            QByteArray bytes("left over");
            QString error;
            EXPECT_FALSE(
                core::readHandedFile(file, bytes, {limit, QStringLiteral("Imagenes\\foto.jpg")}, &error));
            EXPECT_TRUE(bytes.isEmpty());
            EXPECT_TRUE(
                error.startsWith(QStringLiteral("No se %1 el archivo Imagenes\\foto.jpg: ")
                                     .arg(kind.comun ? QStringLiteral("lee") : QStringLiteral("abre"))))
                << error.toStdString();
            EXPECT_TRUE(error.contains(kind.dice)) << error.toStdString();
        }
        EXPECT_EQ(core::handedFileExists(file), kind.comun);
        // A plain file, only too large, is a file all the same to those that take no limit.
        if (kind.comun) {
            EXPECT_TRUE(core::notPlainFileRefusal(file).isEmpty());
            continue;
        }
        EXPECT_TRUE(core::notPlainFileRefusal(file).contains(kind.dice));
        QFile opened;
        QString error;
        EXPECT_FALSE(core::openHandedFile(opened, file, QIODevice::ReadOnly, &error));
        EXPECT_FALSE(opened.isOpen());
        EXPECT_TRUE(error.contains(kind.dice)) << error.toStdString();
    }
}

// True when the thread `tid` of this process sleeps in the open of a named pipe, waiting for a writer.
bool waitsForAWriter(pid_t tid) {
    const QString task = QStringLiteral("/proc/self/task/%1/").arg(tid);
    QFile wchan(task + QStringLiteral("wchan"));
    const QByteArray where = wchan.open(QIODevice::ReadOnly) ? wchan.readAll().trimmed() : QByteArray();
    if (where == "wait_for_partner" || where == "fifo_open") return true;
    if (!where.isEmpty() && where != "0") return false;
    // Where the kernel hides the sleeping function: asleep in the open call.
    QFile stat(task + QStringLiteral("stat")), call(task + QStringLiteral("syscall"));
    if (!stat.open(QIODevice::ReadOnly) || !call.open(QIODevice::ReadOnly)) return false;
    const QByteArray state = stat.readAll();
    const qsizetype after = state.lastIndexOf(") ");
    return after > 0 && state.mid(after + 2, 1) == "S" &&
           call.readAll().split(' ').value(0) == QByteArray::number(SYS_openat);
}

// Another program puts something else in the file's place after its name was checked and before it is
// opened: the answer of the open descriptor counts, and the open never waits. Each opener runs on a thread
// of its own; should its open wait for a writer of the pipe, the test sees it asleep there, fails, and
// writes to wake it.
TEST_F(HandedFileTest, WhatTakesTheFilesPlaceBetweenItsCheckAndItsOpenIsRefusedUnread) {
    struct Kind {
        const char* name;
        QString says;
        bool (*make)(const QString& path);
    };
    const Kind kinds[] = {
        {"a named pipe with no writer", QStringLiteral("tubería con nombre (FIFO)"),
         [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0644) == 0; }},
        {"a link to /dev/zero", QStringLiteral("dispositivo"),
         [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
        {"a folder", QStringLiteral("carpeta"), [](const QString& p) { return QDir().mkdir(p); }},
    };
    struct Opener {
        const char* name;
        std::function<bool(const QString& path, QString* error)> open;
    };
    const Opener openers[] = {
        {"read",
         [](const QString& p, QString* error) {
             QByteArray bytes("left over");
             const bool read = core::readHandedFile(p, bytes, {core::kKeyBytes}, error);
             EXPECT_TRUE(bytes.isEmpty() || read);
             return read;
         }},
        {"open",
         [](const QString& p, QString* error) {
             QFile file;
             return core::openHandedFile(file, p, QIODevice::ReadOnly, error);
         }},
    };
    int made = 0;
    for (const Kind& kind : kinds) {
        for (const Opener& opener : openers) {
            SCOPED_TRACE(std::string(opener.name) + " / " + kind.name);
            const QString file = put(QString::number(made++).toLatin1().constData(), "plain");
            bool swapped = false;
            core::setHandedOpenHook([&](const QString& p) {
                ASSERT_EQ(p, file);
                ASSERT_TRUE(QFile::remove(p));
                swapped = kind.make(p);
            });
            std::atomic<pid_t> tid{0};
            std::atomic<bool> done{false};
            bool opened = true;
            QString error;
            std::thread reader([&] {
                tid = pid_t(::syscall(SYS_gettid));
                opened = opener.open(file, &error);
                done = true;
            });
            bool waited = false;
            while (!done) {
                if (tid != 0 && waitsForAWriter(tid)) {
                    waited = true;
                    // A writer comes, so that the open returns.
                    const int writer = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NONBLOCK);
                    if (writer >= 0) ::close(writer);
                    break;
                }
                std::this_thread::yield();
            }
            reader.join();
            core::setHandedOpenHook({});
            ASSERT_TRUE(swapped);
            EXPECT_FALSE(waited) << "the open waited for a writer of the pipe";
            EXPECT_FALSE(opened);
            EXPECT_TRUE(
                error.startsWith(QStringLiteral("No se abre el archivo ") + file + QStringLiteral(": es ")))
                << error.toStdString();
            EXPECT_TRUE(error.contains(kind.says)) << error.toStdString();
        }
    }
}

// A link that leads to itself, a name longer than the system takes, a path through a plain file: each
// said in the operator's words, never as a missing file unless it is one, nor in the system's English.
TEST_F(HandedFileTest, AnOpenThatFailsSaysWhyInSpanish) {
    const QString loop = path("bucle.ini");
    ASSERT_TRUE(QFile::link(loop, loop));
    const QString plain = put("plano.ini", "x");
    const struct {
        QString path;
        QString says;
    } cases[] = {
        {loop, QStringLiteral("enlace que lleva a sí mismo")},
        {dir_.filePath(QString(300, u'n')), QStringLiteral("más largo de lo que el sistema admite")},
        {plain + QStringLiteral("/dentro.ini"), QStringLiteral("una parte de su ruta no es una carpeta")},
    };
    for (const auto& c : cases) {
        QByteArray bytes;
        QString error;
        EXPECT_FALSE(core::readHandedFile(c.path, bytes, {core::kTextFileBytes}, &error));
        EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
        EXPECT_EQ(error.contains(QStringLiteral("No existe")), c.says.contains(QStringLiteral("ruta no es")))
            << error.toStdString();
    }
    // What the readers tell from a file not found: a link is something, even one that leads nowhere.
    EXPECT_FALSE(core::nothingAtPath(loop));
    const QString dangling = path("colgado.ini");
    ASSERT_TRUE(QFile::link(path("no-esta"), dangling));
    EXPECT_FALSE(core::nothingAtPath(dangling));
    EXPECT_TRUE(core::nothingAtPath(path("no-esta")));
}

TEST_F(HandedFileTest, AFileIsReadUpToItsUsesLimitAndRefusedPastItWithBothSizes) {
    const QString exact = put("exacto.ini", QByteArray(1000, 'a'));
    const QString over = put("grande.ini", QByteArray(1001, 'a'));
    const QString empty = put("vacio.ini", {});
    QByteArray bytes;
    QString error;
    EXPECT_TRUE(core::readHandedFile(exact, bytes, {1000}, &error)) << error.toStdString();
    EXPECT_EQ(bytes, QByteArray(1000, 'a'));
    EXPECT_TRUE(core::readHandedFile(empty, bytes, {1000}));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(core::readHandedFile(over, bytes, {1000}, &error));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(error,
              QStringLiteral("No se lee el archivo %1: tiene 1.001 bytes, y para este uso se leen como "
                             "máximo 1.000.")
                  .arg(over));
}

// The system's files give no size (0) and still hold bytes: they are read to their end, or stopped one
// byte past the limit, never further.
TEST_F(HandedFileTest, AFileThatGivesNoSizeStopsPastTheLimit) {
    const QString maps = QStringLiteral("/proc/self/maps");
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(core::readHandedFile(maps, bytes, {core::kTextFileBytes}, &error)) << error.toStdString();
    ASSERT_GT(bytes.size(), 100);
    EXPECT_FALSE(core::readHandedFile(maps, bytes, {100}, &error));
    EXPECT_EQ(error, QStringLiteral("No se lee el archivo /proc/self/maps: al leerlo pasó de 100 bytes, el "
                                    "máximo que se lee para este uso."));
}

// The reader that hands a file over in pieces reads as the whole reader does: the same files refused with
// the same words, and the same bytes, in order, never more than a piece at a time.
TEST_F(HandedFileTest, ReadInPiecesAsReadWhole) {
    ASSERT_TRUE(testsupport::archivosEspeciales().front().hacer(path("especial")));
    const struct {
        QString file;
        qint64 limit;
    } cases[] = {
        {put("exacto.sql", QByteArray(1000, 'a')), 1000},
        {put("grande.sql", QByteArray(1001, 'a')), 1000},
        {put("vacio.sql", {}), 1000},
        {put("varias.sql", QByteArray(2500, 'b') + "fin"), 4000},
        {QStringLiteral("/proc/self/maps"), 100},
        {QStringLiteral("/proc/self/maps"), core::kTextFileBytes},
        {path("no-esta.sql"), 1000},
        {path("especial"), 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + std::to_string(c.limit));
        QByteArray whole;
        QString wholeError;
        const bool read =
            core::readHandedFile(c.file, whole, {c.limit, QStringLiteral("dado.sql")}, &wholeError);
        QByteArray pieces;
        QString error;
        EXPECT_EQ(core::readHandedFileInPieces(
                      c.file, {c.limit, QStringLiteral("dado.sql")}, 1000,
                      [&](QByteArrayView piece) {
                          EXPECT_GT(piece.size(), 0);
                          EXPECT_LE(piece.size(), 1000);
                          pieces += piece;
                      },
                      &error),
                  read);
        EXPECT_EQ(error, wholeError);
        // /proc's maps change as the test reads them; their start does not.
        if (read) {
            EXPECT_EQ(pieces.left(100), whole.left(100));
            if (!c.file.startsWith(u"/proc")) {
                EXPECT_EQ(pieces, whole);
            }
        } else if (QFileInfo(c.file).isFile() && QFileInfo(c.file).size() > c.limit) {
            EXPECT_TRUE(pieces.isEmpty()) << "refused by its size before a byte is handed";
        }
    }
}

TEST_F(HandedFileTest, AMissingFileIsNamedAsGivenAndWhereItWasLookedFor) {
    QByteArray bytes;
    QString error;
    const QString missing = path("no-esta.pem");
    EXPECT_FALSE(
        core::readHandedFile(missing, bytes, {core::kKeyBytes, QStringLiteral("../no-esta.pem")}, &error));
    EXPECT_EQ(error, QStringLiteral("No existe el archivo ../no-esta.pem (buscado en %1).").arg(missing));
    EXPECT_FALSE(core::readHandedFile(missing, bytes, {core::kKeyBytes}, &error));
    EXPECT_EQ(error, QStringLiteral("No existe el archivo %1.").arg(missing));
}

// The refusal of an open database's own file says what it is; whether another can be chosen is for the
// caller to say, as the file may be a fixed one.
TEST_F(HandedFileTest, AnOpenDatabasesFileIsRefusedNamedAsGiven) {
    const QString database = put("base.db", "SQLite format 3");
    const int owner = 0;
    core::holdDatabaseFiles(&owner, database, {database, database + QStringLiteral("-wal")});
    QByteArray bytes;
    QString error;
    EXPECT_FALSE(
        core::readHandedFile(database, bytes, {core::kPictureBytes, QStringLiteral("base.db")}, &error));
    core::releaseDatabaseFiles(&owner);
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("No se abre el archivo base.db: es el archivo de la base de datos "
                                        "abierta ")))
        << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("Elija"))) << error.toStdString();
    EXPECT_TRUE(core::readHandedFile(database, bytes, {core::kPictureBytes}));
}

} // namespace
