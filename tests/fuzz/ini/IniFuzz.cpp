// The private-profile reader and writer on any file content: keys read, sections listed and a key written
// without failing.

#include "FuzzTarget.h"

#include "platform/ini/Ini.h"

#include <QFile>
#include <QTemporaryDir>

KV_FUZZ_TARGET(ini) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("KV000mn.INI"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const QStringList sections = ini::sections(path);
    for (const QString& section : sections.mid(0, 4))
        (void)ini::readKey(path, section, QStringLiteral("Servidor"), QStringLiteral("x"));
    (void)ini::readKey(path, QStringLiteral("LoginSQL"), QStringLiteral("Usuario_DEMO"), {});
    (void)ini::writeKey(path, QStringLiteral("Ultima"), QStringLiteral("Base"), QStringLiteral("DEMO"));
    (void)ini::readKey(path, QStringLiteral("Ultima"), QStringLiteral("Base"), {});
}
