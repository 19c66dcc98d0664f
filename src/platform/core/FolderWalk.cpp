#include "platform/core/FolderWalk.h"

#include "platform/core/AppError.h"
#include "platform/core/SharedFile.h"
#include "platform/core/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#endif

namespace core {

bool namesBelow(const QString& root, const QString& path, QStringList& names, QString* error) {
    const QString base = QDir::cleanPath(QDir::fromNativeSeparators(root));
    const QString target = QDir::cleanPath(QDir::fromNativeSeparators(path));
    const QString prefix = base.endsWith(u'/') ? base : base + u'/';
    if (base.isEmpty() || !target.startsWith(prefix) || target.size() == prefix.size())
        return failWith(error, QStringLiteral("La ruta %1 no está dentro de la carpeta %2.").arg(path, root));
    names = target.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts);
    return true;
}

Descriptor::~Descriptor() {
#ifdef Q_OS_UNIX
    if (fd_ >= 0) ::close(fd_);
#endif
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        Descriptor gone(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool Descriptor::writeAll(const QByteArray& bytes) const {
#ifdef Q_OS_UNIX
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
#else
    return bytes.isEmpty();
#endif
}

bool Descriptor::syncAndClose() {
#ifdef Q_OS_UNIX
    const bool synced = ::fsync(fd_) == 0;
    return ::close(release()) == 0 && synced;
#else
    return false;
#endif
}

#ifdef Q_OS_UNIX

QString walkedPath(const QString& root, const QStringList& names, qsizetype count) {
    QString walked = QDir::cleanPath(QDir::fromNativeSeparators(root));
    for (qsizetype i = 0; i < count; ++i) walked += u'/' + names[i];
    return QDir::toNativeSeparators(walked);
}

bool openFolderOnTheWay(const QString& root, const QStringList& names, Descriptor& folder, QString* error) {
    Descriptor at(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!at.valid())
        return failWith(
            error, QStringLiteral("No se pudo abrir la carpeta %1: %2.").arg(root, lastSystemErrorText()));
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        const QByteArray name = QFile::encodeName(names[i]);
        Descriptor next(
            ::openat(at.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            const int cause = errno;
            struct stat info;
            // ELOOP on Linux; other systems answer ENOTDIR for a link where a folder was asked for.
            if (cause == ELOOP || (::fstatat(at.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                                   S_ISLNK(info.st_mode)))
                return failWith(error, symbolicLinkFolderRefusal(walkedPath(root, names, i + 1)));
            return failWith(error, QStringLiteral("No se pudo abrir la carpeta %1: %2.")
                                       .arg(walkedPath(root, names, i + 1), systemErrorText(cause)));
        }
        at = std::move(next);
    }
    folder = std::move(at);
    return true;
}

#endif

bool OpenFolder::open(const QString& root, const QString& folder, QString* error) {
    path_ = folder;
#ifdef Q_OS_UNIX
    if (root.isEmpty()) {
        fd_ = Descriptor(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd_.valid()) return true;
        return failWith(
            error, QStringLiteral("No se pudo abrir la carpeta %1: %2.").arg(folder, lastSystemErrorText()));
    }
    // The folder is walked as the parent of a name inside it.
    QStringList names;
    return namesBelow(root, QDir(folder).filePath(QStringLiteral("x")), names, error) &&
           openFolderOnTheWay(root, names, fd_, error);
#else
    if (!root.isEmpty() && !clearOfLinks(root, folder, error)) return false;
    return QDir(folder).exists() ||
           failWith(error, QStringLiteral("No se pudo abrir la carpeta %1.").arg(folder));
#endif
}

#ifdef Q_OS_UNIX

bool OpenFolder::createUnique(const QString& name, int mode, QString& temporary, Descriptor* kept,
                              QString* error) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = QFile::encodeName(name) + '.';
        for (int i = 0; i < 6; ++i) candidate += kLetters[QRandomGenerator::global()->bounded(62)];
        Descriptor file(::openat(fd_.get(), candidate.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 mode < 0 ? 0666 : mode_t(mode)));
        if (!file.valid() && errno == EEXIST) continue;
        if (!file.valid()) break;
        temporary = QFile::decodeName(candidate);
        // The umask may take bits from an asked mode, never add them: asked is what it gets.
        Descriptor held(::fcntl(file.get(), F_DUPFD_CLOEXEC, 0));
        if (held.valid() && (mode < 0 || ::fchmod(file.get(), mode_t(mode)) == 0)) {
            made_.push_back({candidate, std::move(held)});
            if (kept) *kept = std::move(file);
            return true;
        }
        const int failed = errno;
        ::unlinkat(fd_.get(), candidate.constData(), 0);
        errno = failed;
        break;
    }
    // The file the operator asked for is named, and the folder that refused it.
    const int cause = errno;
    const QString file = QDir(path_).filePath(name);
    if (cause == EACCES || cause == EPERM)
        return failWith(error, QStringLiteral("No se graba el archivo %1: el usuario no tiene permiso para "
                                              "crear archivos en la carpeta %2.")
                                   .arg(file, path_));
    return failWith(error,
                    QStringLiteral("No se graba el archivo %1: no se pudo crear un archivo nuevo en la "
                                   "carpeta %2: %3.")
                        .arg(file, path_, systemErrorText(cause)));
}

void OpenFolder::sync() const { ::fsync(fd_.get()); }

int OpenFolder::modeOf(const QString& name) const {
    struct stat info;
    if (::fstatat(fd_.get(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    return int(info.st_mode & 0777);
}

bool OpenFolder::isLink(const QString& name) const {
    struct stat info;
    return ::fstatat(fd_.get(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISLNK(info.st_mode);
}

qint64 OpenFolder::sizeOf(const QString& name) const {
    struct stat info;
    if (::fstatat(fd_.get(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
        return -1;
    return qint64(info.st_size);
}

OpenFolder::Made* OpenFolder::made(const QByteArray& name) {
    for (Made& m : made_)
        if (m.name == name) return &m;
    return nullptr;
}

bool OpenFolder::names(const QByteArray& name, const Descriptor& file) const {
    struct stat named, held;
    return ::fstatat(fd_.get(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(file.get(), &held) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

void OpenFolder::renamed(const QByteArray& from, const QByteArray& to) {
    if (Made* m = made(from)) m->name = to;
}

bool OpenFolder::rename(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat(fd_.get(), source.constData(), fd_.get(), target.constData()) != 0) return false;
    renamed(source, target);
    return true;
}

bool OpenFolder::remove(const QString& name) {
    const QByteArray native = QFile::encodeName(name);
    Made* m = made(native);
    if (!m) return false;
    // Only the writer ever puts anything under a name it made (its own swap puts the old file there, and
    // it removes nothing while that stands there), so what is looked at here is what unlinkat removes.
    const bool ours = names(native, m->file);
    made_.erase(made_.begin() + (m - made_.data()));
    return ours && ::unlinkat(fd_.get(), native.constData(), 0) == 0;
}

QString OpenFolder::writeRefusal(const QString& name, const QString& shown) const {
    struct stat info;
    if (::fstatat(fd_.get(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return core::writeRefusal(shown, info.st_mode, info.st_uid, info.st_gid);
}

bool OpenFolder::holds(const QString& name, const QByteArray& bytes) const {
    Descriptor file(::openat(fd_.get(), QFile::encodeName(name).constData(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat info;
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        qint64(info.st_size) != qint64(bytes.size()))
        return false;
    QByteArray read(bytes.size() + 1, Qt::Uninitialized);
    qsizetype total = 0;
    while (total < read.size()) {
        const ssize_t n = ::read(file.get(), read.data() + total, size_t(read.size() - total));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += n;
    }
    return total == bytes.size() && std::memcmp(read.constData(), bytes.constData(), size_t(total)) == 0;
}

bool OpenFolder::replace(QString& from, const QString& to, const QString& shown, QString* error) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    const auto failed = [&](int cause) {
        return failWith(error,
                        QStringLiteral("No se pudo reemplazar %1: %2.").arg(shown, systemErrorText(cause)));
    };
#ifdef RENAME_EXCHANGE
    const auto swap = [&] {
        return ::renameat2(fd_.get(), source.constData(), fd_.get(), target.constData(), RENAME_EXCHANGE) ==
               0;
    };
    // A swap whose old file turns out to be refused is undone; what another program puts at `to` between
    // two attempts is looked at in turn, a few times at most.
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (swap()) {
            // `from` names the file that stood at `to`: the writer's own name, where nobody else puts
            // anything, so what is looked at is what is removed.
            if (const QString refusal = writeRefusal(from, shown); !refusal.isEmpty()) {
                // Swapped back, `from` holds the writer's file again, unless another program swapped `to`
                // with a name of its own in between: then what comes back is someone else's (the file that
                // stood at `to`, or the other program's), and is swapped again, until the writer's comes
                // back or another program keeps it away. Nothing is lost on the way: a swap keeps both.
                Made* ours = made(source);
                for (int back = 0; back < 5 && swap(); ++back)
                    if (!ours || names(source, ours->file)) return failWith(error, refusal);
                if (ours && names(source, ours->file)) return failWith(error, refusal);
                const QString kept = QDir(path_).filePath(from);
                from.clear(); // no file of the writer's: the caller removes nothing
                return failWith(
                    error, refusal + QStringLiteral(" Otro programa cambió el archivo de lugar mientras se "
                                                    "grababa: lo que se encontró en su lugar quedó como %1.")
                                         .arg(kept));
            }
            ::unlinkat(fd_.get(), source.constData(), 0);
            renamed(source, target);
            from.clear();
            return true;
        }
        if (errno == ENOENT) {
            // Nothing stands at `to`: it is taken only while that stays so.
            if (::renameat2(fd_.get(), source.constData(), fd_.get(), target.constData(), RENAME_NOREPLACE) ==
                0) {
                renamed(source, target);
                from.clear();
                return true;
            }
            if (errno == EEXIST) continue;
        }
        // A file system that cannot swap two names is written as below.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return failed(errno);
        break;
    }
#endif
    if (const QString refusal = writeRefusal(to, shown); !refusal.isEmpty()) return failWith(error, refusal);
    if (::renameat(fd_.get(), source.constData(), fd_.get(), target.constData()) != 0) return failed(errno);
    renamed(source, target);
    from.clear();
    return true;
}

#else

bool OpenFolder::createUnique(const QString& name, int mode, QString& temporary, Descriptor* kept,
                              QString* error) {
    Q_UNUSED(kept); // the writers without descriptors write by the name
    QTemporaryFile file(QDir(path_).filePath(name + QStringLiteral(".XXXXXX")));
    if (!file.open())
        return failWith(
            error,
            QStringLiteral("No se pudo crear un archivo temporal en %1: %2").arg(path_, file.errorString()));
    if (mode >= 0) file.setPermissions(QFileDevice::Permissions(mode));
    file.setAutoRemove(false);
    temporary = QFileInfo(file.fileName()).fileName();
    return true;
}

int OpenFolder::modeOf(const QString& name) const {
    const QFileInfo info(QDir(path_).filePath(name));
    return info.exists() ? int(info.permissions()) : -1;
}

void OpenFolder::sync() const {}

bool OpenFolder::isLink(const QString& name) const { return isSymbolicLink(QDir(path_).filePath(name)); }

qint64 OpenFolder::sizeOf(const QString& name) const {
    const QFileInfo info(QDir(path_).filePath(name));
    return info.isFile() ? info.size() : -1;
}

bool OpenFolder::rename(const QString& from, const QString& to) {
    const QDir folder(path_);
    QFile::remove(folder.filePath(to));
    return QFile::rename(folder.filePath(from), folder.filePath(to));
}

bool OpenFolder::remove(const QString& name) { return QFile::remove(QDir(path_).filePath(name)); }

QString OpenFolder::writeRefusal(const QString& name, const QString& shown) const {
    const QFileInfo info(QDir(path_).filePath(name));
    if (info.isSymLink()) return symbolicLinkRefusal(shown);
    if (!info.exists()) return {};
    if (!info.isFile()) return notPlainFileWriteRefusal(shown, 0);
    return info.isWritable() ? QString() : readOnlyRefusal(shown);
}

bool OpenFolder::holds(const QString& name, const QByteArray& bytes) const {
    QFile file(QDir(path_).filePath(name));
    return QFileInfo(file).isFile() && file.size() == bytes.size() && file.open(QIODevice::ReadOnly) &&
           file.readAll() == bytes;
}

bool OpenFolder::replace(QString& from, const QString& to, const QString& shown, QString* error) {
    if (const QString refusal = writeRefusal(to, shown); !refusal.isEmpty()) return failWith(error, refusal);
    if (!rename(from, to)) return failWith(error, QStringLiteral("No se pudo reemplazar %1.").arg(shown));
    from.clear();
    return true;
}

#endif

} // namespace core
