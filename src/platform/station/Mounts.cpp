/*
 * Decides whether a path lies on a network file system by reading a list in mountinfo format and
 * picking the deepest mount point that holds the path. The list is the process's own unless a test
 * has set another file through setMountInfoFile; each call reads the file again. fileSystemId
 * reads statfs' identifier instead. On Windows both answers are fixed.
 */
#include "platform/station/Mounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#ifndef Q_OS_WIN
#include <sys/statfs.h>
#endif

namespace station {

namespace {

QString& mountInfoSlot() {
    static QString path;
    return path;
}

#ifndef Q_OS_WIN
// Mount points write blank, tab, newline and backslash as octal escapes ("\040").
QString unescapeMountPoint(const QByteArray& field) {
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash; "\040" becomes the single byte octal 40 (a
        // blank), and i skips the digits. A backslash without three octal digits is copied as it
        // is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += char(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return QString::fromUtf8(out);
}

bool isNetworkType(const QByteArray& type) {
    static const QByteArrayList kTypes = {"cifs", "smb3", "smbfs", "nfs", "nfs4"};
    return kTypes.contains(type);
}

bool holds(const QString& mountPoint, const QString& path) {
    // The root holds every path. Any other mount point must match whole components, so "/mnt/a"
    // holds "/mnt/a/x" but not "/mnt/ab".
    if (mountPoint == QLatin1String("/")) return true;
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}
#endif

} // namespace

bool isOnNetworkMount(const QString& nativePath) {
#ifdef Q_OS_WIN
    Q_UNUSED(nativePath);
    return false;
#else
    if (nativePath.trimmed().isEmpty()) return false;
    const QFileInfo info(nativePath);
    QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    if (path.isEmpty()) path = QDir::cleanPath(info.absoluteFilePath());

    QFile file(mountInfoSlot().isEmpty() ? QStringLiteral("/proc/self/mountinfo") : mountInfoSlot());
    if (!file.open(QIODevice::ReadOnly)) return false;
    qsizetype deepest = -1;
    bool network = false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // "id parent major:minor root mountpoint options [optional fields] - type source options"
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The type is the first field after "-", whose position moves with the number of optional
        // fields.
        const qsizetype separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 0 || separator + 1 >= fields.size()) continue;
        const QString mountPoint = unescapeMountPoint(fields[4]);
        // Ties pass the check, so of several mounts on the same point, the later line decides.
        if (!holds(mountPoint, path) || mountPoint.size() < deepest) continue;
        deepest = mountPoint.size();
        network = isNetworkType(fields[separator + 1]);
    }
    return network;
#endif
}

quint32 fileSystemId(const QString& nativePath) {
#ifdef Q_OS_WIN
    Q_UNUSED(nativePath);
    return 0;
#else
    struct statfs info {};
    if (nativePath.isEmpty() || statfs(QFile::encodeName(nativePath).constData(), &info) != 0) return 0;
    quint32 words[2] = {};
    static_assert(sizeof(info.f_fsid) >= sizeof(words));
    // Only the first word is returned.
    std::memcpy(words, &info.f_fsid, sizeof(words));
    return words[0];
#endif
}

void setMountInfoFile(const QString& path) { mountInfoSlot() = path; }

} // namespace station
