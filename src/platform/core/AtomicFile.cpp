#include "platform/core/AtomicFile.h"

#include "platform/core/AppError.h"
#include "platform/core/SharedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace core {
namespace {

AtomicFaultHook& faultHook() {
    static AtomicFaultHook hook;
    return hook;
}

QString injected(const char* step) {
    const AtomicFaultHook& hook = faultHook();
    return hook ? hook(QString::fromLatin1(step)) : QString();
}

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

#ifdef Q_OS_UNIX
// The rename is durable only once the folder entry itself reached the disk.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

} // namespace

void setAtomicFaultHook(AtomicFaultHook hook) { faultHook() = std::move(hook); }

namespace {

// The steps of writeFileAtomically; empty when every step succeeded, else what failed.
QString writeSteps(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options) {
    if (isSymbolicLink(path)) return symbolicLinkRefusal(path);
    if (!options.root.isEmpty()) {
        if (QString refusal = linkOnTheWay(options.root, path); !refusal.isEmpty()) return refusal;
    }
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // A unique name beside the target: the rename stays on one file system, and nobody can plant the file.
    QTemporaryFile temp(QDir(folder).filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temp.open())
        return QStringLiteral("No se pudo crear un archivo temporal en %1: %2")
            .arg(folder, temp.errorString());

    QFileDevice::Permissions permissions = options.permissions;
    // Only the mode bits of the target: its "user" flags say what this process may do, and would add the
    // owner's write access to a file that had none.
    if (permissions == QFileDevice::Permissions{} && target.exists())
        permissions = QFile(path).permissions() &
                      ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    if (permissions != QFileDevice::Permissions{} && !temp.setPermissions(permissions))
        return QStringLiteral("No se pudieron fijar los permisos de %1: %2").arg(path, temp.errorString());

    QString error = injected("write");
    if (error.isEmpty() && temp.write(bytes) != bytes.size()) error = temp.errorString();
    if (error.isEmpty()) error = injected("flush");
    if (error.isEmpty() && !temp.flush()) error = temp.errorString();
#ifdef Q_OS_UNIX
    if (error.isEmpty()) error = injected("sync");
    if (error.isEmpty() && ::fsync(temp.handle()) != 0) error = systemError();
#endif
    if (!error.isEmpty()) return QStringLiteral("No se pudo escribir %1: %2").arg(path, error);

    temp.close();
    if (temp.error() != QFileDevice::NoError)
        return QStringLiteral("No se pudo escribir %1: %2").arg(path, temp.errorString());

    error = injected("rename");
    const QString tempPath = temp.fileName();
#ifdef Q_OS_UNIX
    if (error.isEmpty() &&
        std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData()) != 0)
        error = systemError();
#else
    if (error.isEmpty()) {
        QFile::remove(path);
        if (!QFile::rename(tempPath, path)) error = QStringLiteral("no se pudo renombrar");
    }
#endif
    if (!error.isEmpty()) return QStringLiteral("No se pudo reemplazar %1: %2").arg(path, error);
    temp.setAutoRemove(false);
#ifdef Q_OS_UNIX
    syncFolder(folder);
#endif
    return {};
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options,
                         QString* error) {
    const QString failure = writeSteps(path, bytes, options);
    return failure.isEmpty() || failWith(error, failure);
}

bool writeFileIfChanged(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options,
                        QString* error) {
    QFile actual(path);
    if (actual.size() == bytes.size() && actual.open(QIODevice::ReadOnly) && actual.readAll() == bytes)
        return true;
    return writeFileAtomically(path, bytes, options, error);
}

} // namespace core
