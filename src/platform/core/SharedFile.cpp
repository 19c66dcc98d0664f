#include "platform/core/SharedFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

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

QString symbolicLinkFolderRefusal(const QString& path) {
    return QStringLiteral("La carpeta %1 es un enlace simbólico: no se escribe a través de ella.").arg(path);
}

QString linkOnTheWay(const QString& root, const QString& path) {
    const QString base = QDir::cleanPath(QDir::fromNativeSeparators(root));
    const QString target = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString prefix = base.endsWith(u'/') ? base : base + u'/';
    if (base.isEmpty() || !target.startsWith(prefix) || target.size() == prefix.size())
        return QStringLiteral("La ruta %1 no está dentro de la carpeta %2.").arg(path, root);
    const QStringList parts = target.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts);
    QString walked = base;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        walked += u'/' + parts[i];
        if (isSymbolicLink(walked))
            return i + 1 < parts.size() || QFileInfo(walked).isDir()
                       ? symbolicLinkFolderRefusal(QDir::toNativeSeparators(walked))
                       : symbolicLinkRefusal(QDir::toNativeSeparators(walked));
    }
    return {};
}

bool createFolderUnder(const QString& root, const QString& path, QString* error) {
    QString refusal = linkOnTheWay(root, path);
    if (refusal.isEmpty()) {
        const QFileInfo info(QDir::cleanPath(QDir::fromNativeSeparators(path)));
        // mkdir makes only the last level and never follows a link standing in its place.
        if (QDir(info.path()).mkdir(info.fileName())) return true;
        refusal = QStringLiteral("No se pudo crear la carpeta %1.").arg(path);
    }
    if (error) *error = refusal;
    return false;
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
