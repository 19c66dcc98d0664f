#include "support/GrafiasDeLaBase.h"

#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace testsupport {

QStringList grafiasDeLaBase(const TestDb& base, const QString& aparte) {
    const QString db = base.path();
    QStringList grafias{db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")};
    const QString simbolico = QDir(aparte).filePath(QStringLiteral("enlace.db"));
    EXPECT_TRUE(QFile::link(db, simbolico));
    grafias << simbolico;
    const QString duro = QDir(base.folder()).filePath(QStringLiteral("otro-nombre.db"));
    EXPECT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(duro).constData()), 0);
    grafias << duro;
    grafias << base.folder() + QStringLiteral("/./../") + QFileInfo(base.folder()).fileName() + u'/' +
                   QFileInfo(db).fileName();
    // The descriptor SQLite holds on the main file, as /proc names it.
    const QString canonica = QFileInfo(db).canonicalFilePath();
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        if (fd.symLinkTarget() == canonica) {
            grafias << fd.absoluteFilePath();
            break;
        }
    }
    return grafias;
}

} // namespace testsupport
