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
#include <chrono>
#include <cstring>
#include <thread>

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

FileIdentity OpenFolder::identityOf(const QString& name) const {
    struct stat info;
    if (::fstatat(fd_.get(), QFile::encodeName(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) return {};
    return {true, quint64(info.st_dev), quint64(info.st_ino)};
}

namespace {

// The refusals of a file that another program put, took or moved while it was being written.
QString changedRefusal(const QString& shown) {
    return QStringLiteral(
               "No se graba el archivo %1: otro programa lo cambió mientras se grababa; se deja "
               "como está.")
        .arg(shown);
}

QString putThereRefusal(const QString& shown) {
    return QStringLiteral(
               "No se graba el archivo %1: otro programa puso algo en su lugar mientras se grababa; "
               "se deja como está.")
        .arg(shown);
}

QString takenRefusal(const QString& shown) {
    return QStringLiteral(
               "No se graba el archivo %1: otro programa lo quitó de su lugar mientras se grababa; "
               "no se reemplaza nada.")
        .arg(shown);
}

// How many times a name another program keeps moving is tried again. The other program holds a name away
// only for an instant, but it must run to give it back: after the first few tries the writer lets it, a
// little longer each time (about a fifth of a second in all at most).
constexpr int kTries = 64;

void letOthersRun(int attempt) {
    if (attempt >= 4) std::this_thread::sleep_for(std::chrono::microseconds(100 * (attempt - 3)));
}

} // namespace

OpenFolder::Back OpenFolder::swapBack(const QByteArray& kept, const QByteArray& target, Made* ours) {
#ifdef RENAME_EXCHANGE
    for (int back = 0; back < kTries; ++back) {
        if (::renameat2(fd_.get(), kept.constData(), fd_.get(), target.constData(), RENAME_EXCHANGE) == 0) {
            // What came back is the writer's file, unless another program swapped the name with one of its
            // own in between: then that is swapped again (a swap keeps both, so nothing is lost on the way).
            if (!ours || names(kept, ours->file)) return Back::Ours;
            letOthersRun(back);
            continue;
        }
        if (errno != ENOENT) break;
        // Nothing at the name: another program holds it away for an instant, the writer's file with it. What
        // was kept goes back by a rename that replaces nothing; should the name be taken again meanwhile,
        // the swap is tried again.
        if (::renameat2(fd_.get(), kept.constData(), fd_.get(), target.constData(), RENAME_NOREPLACE) == 0)
            return Back::TakenAway;
        if (errno != EEXIST) break;
        letOthersRun(back);
    }
#else
    Q_UNUSED(target);
#endif
    return ours && names(kept, ours->file) ? Back::Ours : Back::Stuck;
}

bool OpenFolder::replaceSteps(QString& from, const QString& to, const QString& shown, QString* error,
                              const FileIdentity* looked, bool keep) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    const auto failed = [&](int cause) {
        return failWith(error,
                        QStringLiteral("No se pudo reemplazar %1: %2.").arg(shown, systemErrorText(cause)));
    };
    // Why what now stands under `name` (what stood at `to`) is not replaced; empty when it may be.
    const auto refusalOf = [&](const QString& name) {
        QString refusal = writeRefusal(name, shown);
        if (refusal.isEmpty() && looked && identityOf(name) != *looked) refusal = changedRefusal(shown);
        return refusal;
    };
    const auto done = [&](const FileIdentity& earlier) {
        renamed(source, target);
        if (keep && earlier.exists)
            kept_.emplace_back(source, earlier);
        else
            from.clear();
        return true;
    };
#ifdef RENAME_EXCHANGE
    const auto takeFree = [&] {
        return ::renameat2(fd_.get(), source.constData(), fd_.get(), target.constData(), RENAME_NOREPLACE) ==
               0;
    };
    // A swap whose old file turns out to be refused is undone; what another program puts at `to` between
    // two attempts is looked at in turn, kTries times at most.
    bool swaps = true;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        if (looked && !looked->exists) {
            // Nothing stood at `to`: it is taken only while that stays so.
            if (takeFree()) return done({});
            if (errno == EEXIST) return failWith(error, putThereRefusal(shown));
        } else if (::renameat2(fd_.get(), source.constData(), fd_.get(), target.constData(),
                               RENAME_EXCHANGE) == 0) {
            // `from` names the file that stood at `to`: the writer's own name, where nobody else puts
            // anything, so what is looked at is what is removed.
            const FileIdentity earlier = identityOf(from);
            if (const QString refusal = refusalOf(from); !refusal.isEmpty()) {
                Made* ours = made(source);
                switch (swapBack(source, target, ours)) {
                    case Back::Ours: return failWith(error, refusal);
                    case Back::TakenAway:
                        // The made file is no longer the writer's to remove: where it is, only the other
                        // program knows.
                        if (ours) made_.erase(made_.begin() + (ours - made_.data()));
                        from.clear();
                        return failWith(error,
                                        refusal + QStringLiteral(" Otro programa se llevó de su lugar el "
                                                                 "archivo nuevo mientras se grababa: lo "
                                                                 "que estaba volvió a %1 y el archivo "
                                                                 "nuevo quedó donde ese programa lo "
                                                                 "dejó.")
                                                      .arg(shown));
                    case Back::Stuck: break;
                }
                const QString kept = QDir(path_).filePath(from);
                from.clear(); // no file of the writer's: the caller removes nothing
                return failWith(
                    error,
                    refusal + QStringLiteral(" Otro programa cambió el archivo de lugar mientras se "
                                             "grababa: lo que se encontró en su lugar quedó como %1 y el "
                                             "archivo nuevo quedó donde ese programa lo dejó.")
                                  .arg(kept));
            }
            if (!keep) ::unlinkat(fd_.get(), source.constData(), 0);
            return done(earlier);
        } else if (errno == ENOENT) {
            // Another program holds the name away: the file looked at may come back, and nothing else is
            // taken in its place.
            letOthersRun(attempt);
            if (looked) continue;
            if (takeFree()) return done({});
            if (errno == EEXIST) continue;
        }
        // A file system that cannot swap two names is written as below.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return failed(errno);
        swaps = false;
        break;
    }
    // Every try found the name taken away, or taken again as soon as it was free.
    if (swaps) return failWith(error, takenRefusal(shown));
#endif
    if (const QString refusal = refusalOf(to); !refusal.isEmpty()) return failWith(error, refusal);
    const FileIdentity earlier = identityOf(to);
    if (keep && earlier.exists) {
        // Without a swap, the earlier file is first moved aside under a name of the writer's own.
        QString aside;
        if (!createUnique(to, 0600, aside)) return failed(errno);
        const QByteArray asideName = QFile::encodeName(aside);
        Made* placeholder = made(asideName);
        if (placeholder) made_.erase(made_.begin() + (placeholder - made_.data()));
        if (::renameat(fd_.get(), target.constData(), fd_.get(), asideName.constData()) != 0) {
            const int cause = errno;
            ::unlinkat(fd_.get(), asideName.constData(), 0);
            return failed(cause);
        }
        if (::renameat(fd_.get(), source.constData(), fd_.get(), target.constData()) != 0) {
            const int cause = errno;
            ::renameat(fd_.get(), asideName.constData(), fd_.get(), target.constData());
            return failed(cause);
        }
        renamed(source, target);
        kept_.emplace_back(asideName, earlier);
        from = aside;
        return true;
    }
    if (::renameat(fd_.get(), source.constData(), fd_.get(), target.constData()) != 0) return failed(errno);
    renamed(source, target);
    from.clear();
    return true;
}

bool OpenFolder::replace(QString& from, const QString& to, const QString& shown, QString* error,
                         const FileIdentity* looked) {
    return replaceSteps(from, to, shown, error, looked, false);
}

bool OpenFolder::replaceKeeping(QString& from, const QString& to, const QString& shown, QString* error,
                                const FileIdentity* looked) {
    return replaceSteps(from, to, shown, error, looked, true);
}

bool OpenFolder::removeKept(QString& kept) {
    const QByteArray name = QFile::encodeName(kept);
    for (auto at = kept_.begin(); at != kept_.end(); ++at) {
        if (at->first != name) continue;
        const FileIdentity earlier = at->second;
        kept_.erase(at);
        kept.clear();
        return identityOf(QFile::decodeName(name)) == earlier &&
               ::unlinkat(fd_.get(), name.constData(), 0) == 0;
    }
    return false;
}

bool OpenFolder::undoReplace(QString& kept, const QString& to, const QString& shown, QString* error) {
    const QByteArray target = QFile::encodeName(to);
    Made* ours = made(target);
    if (!ours) return failWith(error, QStringLiteral("No se pudo deshacer el reemplazo de %1.").arg(shown));
    if (!kept.isEmpty()) {
        const QByteArray name = QFile::encodeName(kept);
        const QString keptPath = QDir(path_).filePath(kept);
        const auto forget = [&] {
            for (auto at = kept_.begin(); at != kept_.end(); ++at)
                if (at->first == name) {
                    kept_.erase(at);
                    break;
                }
        };
        switch (swapBack(name, target, ours)) {
            case Back::Ours:
                forget();
                renamed(target, name);
                remove(kept);
                kept.clear();
                return true;
            case Back::TakenAway:
                forget();
                made_.erase(made_.begin() + (ours - made_.data()));
                kept.clear();
                return failWith(error,
                                QStringLiteral("Otro programa se llevó de su lugar el archivo nuevo %1 "
                                               "mientras se deshacía el reemplazo: el anterior volvió a "
                                               "su lugar y el nuevo quedó donde ese programa lo dejó.")
                                    .arg(shown));
            case Back::Stuck: break;
        }
        forget();
        kept.clear();
        return failWith(error,
                        QStringLiteral("Otro programa cambió %1 de lugar mientras se deshacía el "
                                       "reemplazo: el archivo anterior quedó como %2, y el nuevo donde "
                                       "ese programa lo dejó.")
                            .arg(shown, keptPath));
    }
    // Nothing stood there: the writer's file is moved aside under a name of its own and removed, unless what
    // the move took is another program's, which goes back by a rename that replaces nothing.
    QString aside;
    if (!createUnique(to, 0600, aside))
        return failWith(error, QStringLiteral("No se pudo quitar el archivo nuevo %1.").arg(shown));
    const QByteArray asideName = QFile::encodeName(aside);
    for (int attempt = 0; attempt < kTries; ++attempt) {
        // The placeholder made under the aside name is replaced by whatever stands at `to`.
        if (::renameat(fd_.get(), target.constData(), fd_.get(), asideName.constData()) != 0) {
            if (errno != ENOENT) break;
            letOthersRun(attempt);
            continue;
        }
        if (names(asideName, ours->file)) {
            Made* placeholder = made(asideName);
            if (placeholder) made_.erase(made_.begin() + (placeholder - made_.data()));
            renamed(target, asideName);
            remove(aside);
            return true;
        }
#ifdef RENAME_NOREPLACE
        if (::renameat2(fd_.get(), asideName.constData(), fd_.get(), target.constData(), RENAME_NOREPLACE) !=
            0)
            break;
        letOthersRun(attempt);
#else
        break;
#endif
    }
    if (made(asideName) && names(asideName, made(asideName)->file)) remove(aside);
    return failWith(error,
                    QStringLiteral("Otro programa cambió %1 de lugar mientras se deshacía el reemplazo: "
                                   "el archivo nuevo quedó donde ese programa lo dejó.")
                        .arg(shown));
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
