#include "platform/core/SharedFile.h"

#include "platform/core/AppError.h"
#include "platform/core/FolderWalk.h"
#include "platform/core/HandedFile.h"
#include "platform/core/SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <vector>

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

QString notPlainFileWriteRefusal(const QString& path, unsigned mode) {
    return QStringLiteral("No se graba el archivo %1: %2; se deja como está.")
        .arg(path, notPlainFileKind(mode));
}

QString readOnlyRefusal(const QString& path) {
    return QStringLiteral(
               "No se graba el archivo %1: es de solo lectura (nadie tiene permiso para escribirlo); se deja "
               "como está.")
        .arg(path);
}

QString noWritePermissionRefusal(const QString& path) {
    return QStringLiteral(
               "No se graba el archivo %1: el usuario no tiene permiso para escribirlo; se deja "
               "como está.")
        .arg(path);
}

#ifdef Q_OS_UNIX

namespace {

bool inGroup(gid_t group) {
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[size_t(i)] == group) return true;
    return false;
}

} // namespace

QString writeRefusal(const QString& path, unsigned mode, unsigned owner, unsigned group) {
    const auto m = mode_t(mode);
    if (S_ISLNK(m)) return symbolicLinkRefusal(path);
    if (!S_ISREG(m)) return notPlainFileWriteRefusal(path, mode);
    if ((m & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return readOnlyRefusal(path);
    const uid_t user = ::geteuid();
    if (user == 0) return {};
    const mode_t bit = uid_t(owner) == user ? S_IWUSR : inGroup(gid_t(group)) ? S_IWGRP : S_IWOTH;
    return (m & bit) ? QString() : noWritePermissionRefusal(path);
}

#endif

bool clearOfLinks(const QString& root, const QString& path, QString* error) {
    QStringList parts;
    if (!namesBelow(root, path, parts, error)) return false;
    QString walked = QDir::cleanPath(QDir::fromNativeSeparators(root));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        walked += u'/' + parts[i];
        if (isSymbolicLink(walked))
            return failWith(error, i + 1 < parts.size() || QFileInfo(walked).isDir()
                                       ? symbolicLinkFolderRefusal(QDir::toNativeSeparators(walked))
                                       : symbolicLinkRefusal(QDir::toNativeSeparators(walked)));
    }
    return true;
}

bool createFolderUnder(const QString& root, const QString& path, QString* error, int mode) {
    const QString failure = QStringLiteral("No se pudo crear la carpeta %1.").arg(path);
#ifdef Q_OS_UNIX
    QStringList names;
    Descriptor parent;
    if (!namesBelow(root, path, names, error) || !openFolderOnTheWay(root, names, parent, error))
        return false;
    const QByteArray name = QFile::encodeName(names.last());
    if (::mkdirat(parent.get(), name.constData(), mode >= 0 ? mode_t(mode) : 0777) == 0) {
        // The umask may take bits from an asked mode, never add them: asked is what it gets.
        if (mode >= 0) {
            Descriptor made(
                ::openat(parent.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (made.valid()) ::fchmod(made.get(), mode_t(mode));
        }
        return true;
    }
    struct stat info;
    if (::fstatat(parent.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        return failWith(error, symbolicLinkFolderRefusal(
                                   QDir::toNativeSeparators(walkedPath(root, names, names.size()))));
    return failWith(error, failure);
#else
    if (!clearOfLinks(root, path, error)) return false;
    const QFileInfo info(QDir::cleanPath(QDir::fromNativeSeparators(path)));
    // mkdir makes only the last level and never follows a link standing in its place.
    // (The mode is the Unix one: elsewhere the folder takes its parent's access rules.)
    Q_UNUSED(mode);
    return QDir(info.path()).mkdir(info.fileName()) || failWith(error, failure);
#endif
}

bool removeFileUnder(const QString& root, const QString& path, QString* error) {
    if (QString refusal; isHeldDatabaseFile(path, &refusal)) return failWith(error, refusal);
#ifdef Q_OS_UNIX
    QStringList names;
    Descriptor folder;
    if (!namesBelow(root, path, names, error) || !openFolderOnTheWay(root, names, folder, error))
        return false;
    const QByteArray name = QFile::encodeName(names.last());
    struct stat info;
    if (::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return failWith(error, QStringLiteral("No existe el archivo %1.").arg(path));
    if (S_ISLNK(info.st_mode)) return failWith(error, symbolicLinkRefusal(path));
    if (!S_ISREG(info.st_mode) || ::unlinkat(folder.get(), name.constData(), 0) != 0)
        return failWith(error, QStringLiteral("No se pudo borrar el archivo %1.").arg(path));
    return true;
#else
    if (!clearOfLinks(root, path, error)) return false;
    if (QFileInfo(path).isFile() && QFile::remove(path)) return true;
    return failWith(error, QStringLiteral("No se pudo borrar el archivo %1.").arg(path));
#endif
}

#ifdef Q_OS_UNIX
namespace {

// Why what the system describes (st_mode) is not opened: in a writer's words for a write (a pipe would hold
// the writer until something reads it, not the other way round), a reader's otherwise; empty for a plain
// file.
QString kindRefusal(const QString& path, bool writes, int result, const struct stat& info) {
    if (result != 0 || S_ISREG(info.st_mode)) return {};
    return writes ? notPlainFileWriteRefusal(path, info.st_mode) : notPlainFileRefusal(path);
}

} // namespace
#endif

bool openSharedFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
#ifdef Q_OS_UNIX
    const bool writes = mode.testAnyFlags(QIODevice::WriteOnly | QIODevice::Append);
    const auto kindAtPath = [&] {
        struct stat info {};
        const int result = ::stat(QFile::encodeName(path).constData(), &info);
        return kindRefusal(path, writes, result, info);
    };
#endif
    if (isSymbolicLink(path)) return fail(symbolicLinkRefusal(path));
    if (QString refusal; isHeldDatabaseFile(path, &refusal)) return fail(refusal);
        // A named pipe would hold the open (a writer waits for a reader) or the reads, a device takes or
        // gives without end: only a plain file is opened, asked by name first and of the open file after.
#ifdef Q_OS_UNIX
    if (QString refusal = kindAtPath(); !refusal.isEmpty()) return fail(refusal);
    atHandedOpen(path);
    // The check above and the opening are one step for the system: a link planted in between fails too.
    // A file is emptied only once it is known to be the plain file it may write.
    int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR | O_CREAT;
    else if (writes)
        flags |= O_WRONLY | O_CREAT;
    else
        flags |= O_RDONLY;
    if (mode & QIODevice::Append) flags |= O_APPEND;
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0666);
    if (fd < 0) {
        const int cause = errno;
        if (cause == ELOOP) return fail(symbolicLinkRefusal(path));
        // Put in the file's place after the check (a pipe with nobody reading it, a socket, a folder):
        // said as what it is rather than as the open's failure.
        if (QString refusal = kindAtPath(); !refusal.isEmpty()) return fail(refusal);
        if (writes && (cause == EACCES || cause == EPERM)) return fail(noWritePermissionRefusal(path));
        return fail(QStringLiteral("No se pudo abrir el archivo %1: %2.").arg(path, systemErrorText(cause)));
    }
    Descriptor open(fd);
    struct stat opened {};
    const int described = ::fstat(fd, &opened);
    if (QString refusal = writes ? kindRefusal(path, true, described, opened) : notPlainFileRefusal(fd, path);
        !refusal.isEmpty())
        return fail(refusal);
    struct stat info;
    if (writes && ::fstat(fd, &info) == 0) {
        if (QString refusal = writeRefusal(path, info.st_mode, info.st_uid, info.st_gid); !refusal.isEmpty())
            return fail(refusal);
    }
    if ((mode & QIODevice::Truncate) && writes && ::ftruncate(fd, 0) != 0)
        return fail(QStringLiteral("No se pudo vaciar el archivo %1: %2.").arg(path, lastSystemErrorText()));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(open.release(), mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(path, file.errorString()));
    }
    return true;
#else
    if (QString refusal = notPlainFileRefusal(path); !refusal.isEmpty()) return fail(refusal);
    file.setFileName(path);
    if (!file.open(mode))
        return fail(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(path, file.errorString()));
    return true;
#endif
}

} // namespace core
