#include "platform/core/SharedFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace core {

bool isSymbolicLink(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
#else
    return QFileInfo(path).isSymLink();
#endif
}

QString symbolicLinkRefusal(const QString& path) {
    return QStringLiteral("El archivo %1 es un enlace simbólico: no se escribe a través de él.").arg(path);
}

bool openSharedFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    if (isSymbolicLink(path)) return fail(symbolicLinkRefusal(path));
#ifdef Q_OS_UNIX
    // The check above and the opening are one step for the system: a link planted in between fails too.
    int flags = O_NOFOLLOW | O_CLOEXEC;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR | O_CREAT;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    if (mode & QIODevice::Append) flags |= O_APPEND;
    if (mode & QIODevice::Truncate) flags |= O_TRUNC;
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0644);
    if (fd < 0) {
        const int cause = errno;
        return fail(cause == ELOOP ? symbolicLinkRefusal(path)
                                   : QStringLiteral("No se pudo abrir el archivo %1: %2")
                                         .arg(path, QString::fromLocal8Bit(std::strerror(cause))));
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(path, file.errorString()));
    }
    return true;
#else
    file.setFileName(path);
    if (!file.open(mode))
        return fail(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(path, file.errorString()));
    return true;
#endif
}

} // namespace core
