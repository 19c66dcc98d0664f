// The folder held open: what it removes, and what it replaces, is only ever the very file it made or looked
// at, whatever another program put under the same name meanwhile.

#include "platform/core/FolderWalk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A file the folder made is removed by its name only while that name still holds it: another program that
// moved it and put a file of its own under that name keeps both.
TEST(OpenFolder, RemovesOnlyTheFileItMadeNeverWhatAnotherProgramPutUnderItsName) {
    QTemporaryDir dir;
    core::OpenFolder folder;
    ASSERT_TRUE(folder.open({}, dir.path()));
    for (const bool moved : {false, true}) {
        QString temporary;
        core::Descriptor file;
        ASSERT_TRUE(folder.createUnique(QStringLiteral("DESTINO.TXT"), -1, temporary, &file));
        ASSERT_TRUE(file.writeAll("del programa\r\n") && file.syncAndClose());
        const QString made = dir.filePath(temporary), elsewhere = dir.filePath(QStringLiteral("movido"));
        if (moved) {
            ASSERT_TRUE(QFile::rename(made, elsewhere));
            ASSERT_TRUE(put(made, "de otro\r\n"));
        }
        EXPECT_EQ(folder.remove(temporary), !moved) << moved;
        EXPECT_EQ(contents(made), moved ? QByteArray("de otro\r\n") : QByteArray("<missing>")) << moved;
        if (moved) {
            EXPECT_EQ(contents(elsewhere), QByteArray("del programa\r\n"));
        }
    }
}

} // namespace
