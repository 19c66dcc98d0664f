#include "platform/core/AppendLog.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/SharedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "support/ArchivosEspeciales.h"
#include "support/Entorno.h"
#include "support/Intercambio.h"

#include <gtest/gtest.h>

#include <functional>

#ifdef Q_OS_LINUX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Every writer of a shared file, with what it says when it does not write (empty: it says nothing).
struct Writer {
    const char* name;
    std::function<QString(const QString& path)> write;
};

// The refusal of an atomic write, empty when it wrote.
QString atomicRefusal(const QString& path, const QByteArray& bytes,
                      const core::AtomicWriteOptions& options = {}) {
    QString error;
    return core::writeFileAtomically(path, bytes, options, &error) ? QString() : error;
}

QString openAndWrite(const QString& path, QIODevice::OpenMode mode) {
    QFile file;
    QString error;
    if (!core::openSharedFile(file, path, mode, &error)) return error;
    file.write("escrito");
    return {};
}

const Writer kWriters[] = {
    {"atomic rewrite", [](const QString& p) { return atomicRefusal(p, "escrito"); }},
    {"log append",
     [](const QString& p) {
         return core::appendToLog(p, "escrito") ? QString() : core::symbolicLinkRefusal(p);
     }},
    {"write only", [](const QString& p) { return openAndWrite(p, QIODevice::WriteOnly); }},
    {"read and write", [](const QString& p) { return openAndWrite(p, QIODevice::ReadWrite); }},
    {"append", [](const QString& p) { return openAndWrite(p, QIODevice::WriteOnly | QIODevice::Append); }},
};

TEST(SharedFile, ALinkInTheFilesPlaceIsRefusedByEveryWriterDanglingOrNot) {
    for (const Writer& w : kWriters) {
        for (const bool dangling : {true, false}) {
            QTemporaryDir shared, elsewhere;
            const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("victima.txt"));
            if (!dangling) {
                QFile v(target);
                ASSERT_TRUE(v.open(QIODevice::WriteOnly));
                v.write("intacto");
            }
            const QString path = QDir(shared.path()).filePath(QStringLiteral("DADOZOV.ENC"));
            ASSERT_TRUE(QFile::link(target, path));

            EXPECT_EQ(w.write(path), core::symbolicLinkRefusal(path)) << w.name << dangling;
            EXPECT_TRUE(QFileInfo(path).isSymLink()) << w.name << " the link stays as it was";
            if (dangling) {
                EXPECT_FALSE(QFileInfo::exists(target)) << w.name << " nothing is created at the target";
            } else {
                QFile v(target);
                ASSERT_TRUE(v.open(QIODevice::ReadOnly));
                EXPECT_EQ(v.readAll(), "intacto") << w.name;
            }
            EXPECT_EQ(QDir(shared.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 1)
                << w.name;
        }
    }
}

TEST(SharedFile, AnOrdinaryFileIsWrittenAndAMissingOneCreated) {
    for (const Writer& w : kWriters) {
        QTemporaryDir shared;
        const QString path = QDir(shared.path()).filePath(QStringLiteral("BASES.TXT"));
        EXPECT_EQ(w.write(path), QString()) << w.name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << w.name;
        EXPECT_EQ(f.readAll(), "escrito") << w.name;
    }
}

// A named pipe, a socket or a folder in the file's place: a writer that opens it is refused at once and
// says what stands there (a pipe with no reader would hold a writer's open for ever), and leaves it.
// (A link in the place, to a device say, is refused as a link above; the rewrite, which replaces the name
// rather than opening it, leaves them as they are too: test_config's ArchivosEscritos.)
TEST(SharedFile, WhatIsNoPlainFileIsRefusedByTheWritersThatOpenIt) {
    for (const testsupport::ArchivoEspecial& kind : testsupport::archivosEspeciales()) {
        QTemporaryDir shared;
        const QString path = QDir(shared.path()).filePath(QStringLiteral("QZERR.LOG"));
        ASSERT_TRUE(kind.hacer(path)) << kind.nombre;
        if (kind.comun || core::isSymbolicLink(path)) continue;
        const QFileInfo before(path);
        for (const Writer& w : kWriters) {
            if (QLatin1String(w.name) == QLatin1String("atomic rewrite")) continue;
            SCOPED_TRACE(std::string(w.name) + " / " + kind.nombre);
            if (QLatin1String(w.name) == QLatin1String("log append")) {
                EXPECT_FALSE(core::appendToLog(path, "escrito"));
            } else {
                const QString refusal = w.write(path);
                // In a writer's words: a pipe holds a writer until something reads it, not a reader.
                EXPECT_TRUE(refusal.startsWith(QStringLiteral("No se graba el archivo ") + path +
                                               QStringLiteral(": es ")))
                    << refusal.toStdString();
                EXPECT_TRUE(refusal.contains(kind.dice)) << refusal.toStdString();
                EXPECT_FALSE(refusal.contains(QStringLiteral("leerla"))) << refusal.toStdString();
            }
            const QFileInfo after(path);
            EXPECT_EQ(after.isDir(), before.isDir());
            EXPECT_FALSE(after.isFile());
        }
    }
}

// A writer that goes down from a shared folder refuses a link anywhere on the way, not only in the
// file's place; the shared folder itself may be one (the installation's choice).
TEST(SharedFile, ALinkedFolderOnTheWayIsRefusedAndTheRootMayBeALink) {
    QTemporaryDir real, elsewhere, outside;
    ASSERT_TRUE(QDir(real.path()).mkpath(QStringLiteral("IMAGENES/Web")));
    const QString root = QDir(outside.path()).filePath(QStringLiteral("programa"));
    ASSERT_TRUE(QFile::link(real.path(), root)); // the program folder reached through a link
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(root).filePath(QStringLiteral("IMAGENES/FOTOS"))));

    const QString linked = QDir(root).filePath(QStringLiteral("IMAGENES/FOTOS"));
    const QString refusal = core::symbolicLinkFolderRefusal(linked);
    core::AtomicWriteOptions options;
    options.root = root;
    EXPECT_EQ(atomicRefusal(linked + QStringLiteral("/thumbs0/logo.bmp"), "x", options), refusal);
    EXPECT_EQ(atomicRefusal(linked + QStringLiteral("/logo.jpg"), "x", options), refusal);
    QString error;
    EXPECT_FALSE(core::createFolderUnder(root, linked + QStringLiteral("/thumbs0"), &error));
    EXPECT_EQ(error, refusal);
    EXPECT_FALSE(core::createFolderUnder(root, linked, &error));
    EXPECT_EQ(error, refusal);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    // Outside the root nothing is written either.
    EXPECT_FALSE(
        core::writeFileAtomically(QDir(elsewhere.path()).filePath(QStringLiteral("x")), "x", options));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());

    // Real folders under a linked root are written and made.
    const QString web = QDir(root).filePath(QStringLiteral("IMAGENES/Web"));
    EXPECT_TRUE(core::writeFileAtomically(web + QStringLiteral("/logo.jpg"), "x", options));
    EXPECT_TRUE(core::createFolderUnder(root, web + QStringLiteral("/thumbs0"), &error))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(real.filePath(QStringLiteral("IMAGENES/Web/thumbs0"))));
}

#ifdef Q_OS_UNIX

// Every writer of the files the suite's other users read, under several umasks: a new file gets 0666
// less the umask, a rewritten one keeps the mode it had, whatever the umask; only what the caller asks
// to be private is 0600, new or rewritten; a new folder gets 0777 less the umask.
TEST(SharedFile, ANewFileGetsTheUmasksModeARewrittenOneKeepsItsOwn) {
    core::AtomicWriteOptions privada;
    privada.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const struct {
        const char* name;
        std::function<bool(const QString& root, const QString& path)> write;
        int asked; // -1: none
    } writers[] = {
        {"atomic rewrite", [](const QString&, const QString& p) { return core::writeFileAtomically(p, "x"); },
         -1},
        {"rewrite if changed",
         [](const QString&, const QString& p) {
             static int n = 0;
             return core::writeFileIfChanged(p, QByteArray::number(++n));
         },
         -1},
        {"rewrite under a shared folder",
         [](const QString& root, const QString& p) {
             core::AtomicWriteOptions options;
             options.root = root;
             return core::writeFileAtomically(p, "x", options);
         },
         -1},
        {"log append", [](const QString&, const QString& p) { return core::appendToLog(p, "x"); }, -1},
        {"open for writing",
         [](const QString&, const QString& p) { return openAndWrite(p, QIODevice::WriteOnly).isEmpty(); },
         -1},
        {"key material",
         [privada](const QString&, const QString& p) { return core::writeFileAtomically(p, "x", privada); },
         0600},
    };
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(002), mode_t(077)}) {
        const testsupport::Mascara umask(mask);
        for (const auto& w : writers) {
            SCOPED_TRACE(std::string(w.name) + " umask " + std::to_string(mask));
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("BASES.TXT"));
            ASSERT_TRUE(w.write(dir.path(), path));
            EXPECT_EQ(testsupport::modoDe(path), w.asked >= 0 ? w.asked : int(0666 & ~mask));
            // (A file nobody may write is left as it is: WritersLeaveWhatIsNoWritablePlainFile.)
            for (const int before : {0640, 0604, 0664, 0200}) {
                ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(before)), 0);
                ASSERT_TRUE(w.write(dir.path(), path)) << before;
                EXPECT_EQ(testsupport::modoDe(path), w.asked >= 0 ? w.asked : before) << before;
            }
        }
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("thumbs0"));
        ASSERT_TRUE(core::createFolderUnder(dir.path(), folder));
        EXPECT_EQ(testsupport::modoDe(folder), int(0777 & ~mask));
        const QString own = dir.filePath(QStringLiteral("OpenSSL"));
        ASSERT_TRUE(core::createFolderUnder(dir.path(), own, nullptr, 0700));
        EXPECT_EQ(testsupport::modoDe(own), 0700);
    }
}

#endif

#ifdef Q_OS_LINUX

// Another user of the shared folder swaps the picture folder with a link to a folder elsewhere, over and
// over (renameat2 RENAME_EXCHANGE), while pictures are written into it and its miniature folders made:
// each picture reported written lies in the picture folder, nothing lands elsewhere, and no temporary
// file is left in either. (On tmpfs where there is one: the syncs would only slow the loop down.)
TEST(SharedFile, AFolderSwappedForALinkWhileWritingCarriesNothingElsewhere) {
    const QString base =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/kv-XXXXXX") : QString();
    QTemporaryDir shared(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/kv-XXXXXX") : base);
    QTemporaryDir elsewhere(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/kv-XXXXXX") : base);
    ASSERT_TRUE(shared.isValid() && elsewhere.isValid());
    const QString root = shared.path();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("IMAGENES/FOTOS")));
    const QString fotos = root + QStringLiteral("/IMAGENES/FOTOS");
    const QString link = root + QStringLiteral("/IMAGENES/OTRA");
    ASSERT_TRUE(QFile::link(elsewhere.path(), link));
    testsupport::Intercambio intercambio(fotos, link);
    constexpr int kPictures = 2000;
    std::vector<bool> written(kPictures);
    int refused = 0;
    core::AtomicWriteOptions options;
    options.root = root;
    for (int i = 0; i < kPictures; ++i) {
        written[size_t(i)] =
            core::writeFileAtomically(fotos + QStringLiteral("/%1.bmp").arg(i), "BM", options);
        if (!written[size_t(i)]) ++refused;
        if (i % 100 == 0) core::createFolderUnder(root, fotos + QStringLiteral("/thumbs%1").arg(i / 100));
    }
    const int swaps = intercambio.detener();
    ASSERT_TRUE(core::isSymbolicLink(link));
    ASSERT_GT(swaps, 0);

    EXPECT_EQ(QDir(elsewhere.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
    QStringList expected;
    for (int i = 0; i < kPictures; ++i)
        if (written[size_t(i)]) expected << QStringLiteral("%1.bmp").arg(i);
    QStringList found = QDir(fotos).entryList(QDir::Files | QDir::Hidden | QDir::System);
    expected.sort();
    found.sort();
    EXPECT_EQ(found, expected) << swaps << " swaps, " << refused << " refused";
    for (const QString& folder : QDir(fotos).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_TRUE(folder.startsWith(QStringLiteral("thumbs"))) << folder.toStdString();
}

#endif

} // namespace
