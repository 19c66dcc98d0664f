#include "platform/core/AtomicFile.h"
#include "platform/core/SharedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class AtomicFileTest : public ::testing::Test {
protected:
    void TearDown() override { core::setAtomicFaultHook({}); }
    QString target() const { return dir_.filePath(QStringLiteral("BASES.TXT")); }
    QStringList entries() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
    QTemporaryDir dir_;
};

TEST_F(AtomicFileTest, ReplacesTheTargetAndLeavesNothingBeside) {
    put(target(), "old");
    EXPECT_TRUE(core::writeFileAtomically(target(), "new bytes"));
    EXPECT_EQ(contents(target()), QByteArray("new bytes"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("BASES.TXT")});
}

TEST_F(AtomicFileTest, CreatesAMissingTarget) {
    EXPECT_TRUE(core::writeFileAtomically(target(), "first"));
    EXPECT_EQ(contents(target()), QByteArray("first"));
}

// A full disk or a failing device at any step: the target keeps its old bytes, the failure is reported
// and no temporary file is left behind.
TEST_F(AtomicFileTest, AFailingStepKeepsTheOldBytesAndIsReported) {
    for (const char* step : {"write", "flush", "sync", "rename"}) {
        SCOPED_TRACE(step);
        put(target(), "old");
        const QString failing = QString::fromLatin1(step);
        core::setAtomicFaultHook([failing](const QString& s) {
            return s == failing ? QStringLiteral("No queda espacio en el dispositivo") : QString();
        });
        QString error;
        EXPECT_FALSE(core::writeFileAtomically(target(), "new", {}, &error));
        EXPECT_TRUE(error.contains(QStringLiteral("No queda espacio"))) << error.toStdString();
        EXPECT_EQ(contents(target()), QByteArray("old"));
        EXPECT_EQ(entries(), QStringList{QStringLiteral("BASES.TXT")});
    }
}

TEST_F(AtomicFileTest, KeepsOrSetsPermissions) {
    put(target(), "old");
    QFile::setPermissions(target(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(core::writeFileAtomically(target(), "new"));
    EXPECT_EQ(QFile::permissions(target()) & 0x7077,
              (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup) & 0x7077);

    const QString key = dir_.filePath(QStringLiteral("privada.key"));
    core::AtomicWriteOptions owner;
    owner.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(core::writeFileAtomically(key, "secret", owner));
    EXPECT_EQ(QFile::permissions(key) & 0x7077, (QFileDevice::ReadOwner | QFileDevice::WriteOwner) & 0x7077);

    // A file asked to be its owner's to read only is made so; once so, it is read-only and left as it is.
    owner.permissions = QFileDevice::ReadOwner;
    ASSERT_TRUE(core::writeFileAtomically(key, "secret", owner));
    EXPECT_EQ(QFile::permissions(key) & 0x7077, QFileDevice::ReadOwner & 0x7077);
    QString error;
    EXPECT_FALSE(core::writeFileAtomically(key, "other", owner, &error));
    EXPECT_EQ(error, core::readOnlyRefusal(key));
}

TEST_F(AtomicFileTest, AMissingFolderIsReported) {
    QString error;
    EXPECT_FALSE(core::writeFileAtomically(dir_.filePath(QStringLiteral("no/such/file")), "x", {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

// What is replaced is the file looked at before writing: another program's plain file, one it may well
// write, put at the name just before the new file takes it (the first moved aside, or none there at all),
// is left as it is, the first kept too, and the refusal says why.
TEST_F(AtomicFileTest, AFileAnotherProgramPutAtTheNameMeanwhileIsLeftAsItIs) {
    for (const bool earlier : {true, false}) {
        QFile::remove(target());
        const QString aside = dir_.filePath(QStringLiteral("aparte"));
        QFile::remove(aside);
        if (earlier) put(target(), "del operador");
        core::setAtomicFaultHook([&](const QString& step) {
            if (step == u"rename") {
                if (earlier) QFile::rename(target(), aside);
                put(target(), "de otro programa");
            }
            return QString();
        });
        QString error;
        EXPECT_FALSE(core::writeFileAtomically(target(), "nuevo", {}, &error)) << earlier;
        EXPECT_TRUE(error.contains(QStringLiteral("otro programa"))) << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("se deja como está."))) << error.toStdString();
        EXPECT_EQ(contents(target()), QByteArray("de otro programa")) << earlier;
        if (earlier) {
            EXPECT_EQ(contents(aside), QByteArray("del operador"));
        }
        QStringList left = entries();
        left.removeAll(QStringLiteral("aparte"));
        EXPECT_EQ(left, QStringList{QStringLiteral("BASES.TXT")}) << earlier;
        core::setAtomicFaultHook({});
    }
}

} // namespace
