#include "platform/core/AppendLog.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/SharedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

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

} // namespace
