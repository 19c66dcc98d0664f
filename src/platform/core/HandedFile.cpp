#include "platform/core/HandedFile.h"

#include "platform/core/AppError.h"
#include "platform/core/SharedFile.h"
#include "platform/core/SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

struct Held {
    QString database;
    QStringList files;
};

// Never destroyed: connections held by statics close (and release their files) after the statics of this
// file would have gone.
std::mutex& guard() {
    static auto* m = new std::mutex;
    return *m;
}

std::map<const void*, Held>& held() {
    static auto* all = new std::map<const void*, Held>;
    return *all;
}

struct Identity {
    dev_t device;
    ino_t inode;
    bool operator==(const Identity&) const = default;
};

// stat() follows links and opens nothing, so it leaves every lock where it is.
std::optional<Identity> identityOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

// The full name with the folder's links and ".." resolved: the same for every spelling of a file that
// does not exist yet.
QString fullName(const QString& path) {
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + u'/' + info.fileName();
}

QString whatItIs(const QString& file, const QString& database) {
    const QString own = fullName(file), main = fullName(database);
    if (own == main + QLatin1String("-wal")) return QStringLiteral("el registro de escritura (-wal)");
    if (own == main + QLatin1String("-shm")) return QStringLiteral("la memoria compartida (-shm)");
    if (own == main + QLatin1String("-journal")) return QStringLiteral("el diario (-journal)");
    return QStringLiteral("el archivo");
}

bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

} // namespace

void holdDatabaseFiles(const void* owner, const QString& database, const QStringList& files) {
    const std::lock_guard<std::mutex> lock(guard());
    held()[owner] = Held{database, files};
}

void releaseDatabaseFiles(const void* owner) {
    const std::lock_guard<std::mutex> lock(guard());
    held().erase(owner);
}

namespace {

// The refusal of one of an open database's own files, naming it as shown; empty when it is none.
QString heldRefusal(const QString& path, const QString& shown) {
    if (path.trimmed().isEmpty()) return {};
    std::vector<Held> databases;
    {
        const std::lock_guard<std::mutex> lock(guard());
        for (const auto& [owner, files] : held()) databases.push_back(files);
    }
    if (databases.empty()) return {};
    const std::optional<Identity> identity = identityOf(path);
    const QString name = fullName(path);
    for (const Held& database : databases) {
        for (const QString& file : database.files) {
            const std::optional<Identity> its = identityOf(file);
            const bool same = (identity && its && *identity == *its) || name == fullName(file);
            if (!same) continue;
            // Whether another file can be chosen is the caller's to say: this one may be a fixed one.
            return QStringLiteral(
                       "No se abre el archivo %1: es %2 de la base de datos abierta %3. "
                       "Abrirlo desde fuera de la base de datos le quitaría sus bloqueos, "
                       "y otro programa que la use podría perder sus cambios o dañarla.")
                .arg(shown, whatItIs(file, database.database), database.database);
        }
    }
    return {};
}

QString shownName(const QString& path, const QString& shownAs) {
    return shownAs.trimmed().isEmpty() ? path : shownAs;
}

// A reader's refusal of a file that is not a plain one, from the system's mode.
// `writes`: the refusal of a write, in a writer's words (a pipe would hold the writer until something reads
// it, not the other way round).
QString kindRefusal(mode_t mode, const QString& shown, bool writes = false) {
    if (writes) return notPlainFileWriteRefusal(shown, unsigned(mode));
    QString kind = notPlainFileKind(unsigned(mode));
    if (S_ISFIFO(mode))
        kind += QStringLiteral(": leerla dejaría al programa esperando a que otro programa escriba en ella");
    return QStringLiteral("No se abre el archivo %1: %2.").arg(shown, kind);
}

QString bytesText(qint64 n) { return QLocale(QLocale::Spanish, QLocale::Argentina).toString(n); }

// `size` is the system's; a file that gave none, or grew while it was read, has only passed the limit.
QString tooLargeRefusal(const QString& shown, std::optional<qint64> size, qint64 limit) {
    if (size)
        return QStringLiteral(
                   "No se lee el archivo %1: tiene %2 bytes, y para este uso se leen como máximo %3.")
            .arg(shown, bytesText(*size), bytesText(limit));
    return QStringLiteral(
               "No se lee el archivo %1: al leerlo pasó de %2 bytes, el máximo que se lee para este "
               "uso.")
        .arg(shown, bytesText(limit));
}

// Why the open failed, for the operator; `path` is named where it differs from what was shown, so that a
// name taken from the program folder says where it was looked for.
QString openFailure(int cause, const QString& path, const QString& shown) {
    const QString where = QDir::cleanPath(shown) == QDir::cleanPath(path)
                              ? QString()
                              : QStringLiteral(" (buscado en %1)").arg(path);
    switch (cause) {
        case ENOENT: return QStringLiteral("No existe el archivo %1%2.").arg(shown, where);
        case ENOTDIR:
            return QStringLiteral("No existe el archivo %1%2: una parte de su ruta no es una carpeta.")
                .arg(shown, where);
        case EACCES:
        case EPERM:
            return QStringLiteral("El usuario no tiene permiso para leer el archivo %1%2.").arg(shown, where);
        default:
            return QStringLiteral("No se puede leer el archivo %1%2: %3.")
                .arg(shown, where, systemErrorText(cause));
    }
}

HandedOpenHook& openHook() {
    static HandedOpenHook hook;
    return hook;
}

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// The descriptor of the plain file at `path`, opened for `flags`, or -1 with the reason in error. The
// kind is asked before the open, so that no device or pipe is opened at all as a rule, and of the open
// descriptor, which is the answer that counts; the open never waits (a pipe with no writer).
int openPlainFile(const QString& path, const QString& shown, int flags, struct stat& info, QString* error) {
    const QByteArray name = QFile::encodeName(path);
    const bool writes = (flags & (O_WRONLY | O_RDWR)) != 0;
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        failWith(error, kindRefusal(info.st_mode, shown, writes));
        return -1;
    }
    atHandedOpen(path);
    int fd = -1;
    do {
        fd = ::open(name.constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int cause = errno;
        // What was put in the file's place after the check (a pipe nobody reads, for a writer; a socket)
        // is said as what it is rather than as the open's failure.
        if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
            failWith(error, kindRefusal(info.st_mode, shown, writes));
        else
            failWith(error, openFailure(cause, path, shown));
        return -1;
    }
    Descriptor open(fd);
    if (::fstat(fd, &info) != 0) {
        failWith(error, openFailure(errno, path, shown));
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        failWith(error, kindRefusal(info.st_mode, shown, writes));
        return -1;
    }
    // A plain file never waits; the flag is dropped so that the reads below are ordinary ones.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return open.release();
}

} // namespace

void setHandedOpenHook(HandedOpenHook hook) { openHook() = std::move(hook); }

void atHandedOpen(const QString& path) {
    if (const HandedOpenHook& hook = openHook()) hook(path);
}

QString notPlainFileKind(unsigned mode) {
    const auto m = mode_t(mode);
    if (S_ISREG(m)) return {};
    if (S_ISDIR(m)) return QStringLiteral("es una carpeta, no un archivo");
    if (S_ISFIFO(m)) return QStringLiteral("es una tubería con nombre (FIFO), no un archivo común");
    if (S_ISSOCK(m))
        return QStringLiteral("es un socket (una conexión entre programas), no un archivo común");
    if (S_ISCHR(m) || S_ISBLK(m)) return QStringLiteral("es un dispositivo del sistema, no un archivo común");
    if (S_ISLNK(m)) return QStringLiteral("es un enlace simbólico, no un archivo común");
    return QStringLiteral("no es un archivo común");
}

bool isHeldDatabaseFile(const QString& path, QString* error) {
    const QString refusal = heldRefusal(path, path);
    if (refusal.isEmpty()) return false;
    if (error) *error = refusal;
    return true;
}

QString notPlainFileRefusal(const QString& path, const QString& shownAs) {
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    return kindRefusal(info.st_mode, shownName(path, shownAs));
}

QString notPlainFileRefusal(int descriptor, const QString& shown) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || S_ISREG(info.st_mode)) return {};
    return kindRefusal(info.st_mode, shown);
}

bool nothingAtPath(const QString& path) {
    struct stat info {};
    return path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &info) != 0;
}

bool handedFileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.isFile() && ::access(QFile::encodeName(path).constData(), R_OK) == 0;
}

bool openHandedFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error) {
    if (QString refusal = heldRefusal(path, path); !refusal.isEmpty()) return fail(error, refusal);
    // As QFile opens by name: a mode that writes makes a missing file.
    int flags = O_RDONLY;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags = O_RDWR | O_CREAT;
    else if (mode & QIODevice::WriteOnly)
        flags = O_WRONLY | O_CREAT;
    if (mode & QIODevice::Append) flags |= O_APPEND;
    const bool writesOnly =
        (mode & QIODevice::WriteOnly) && !(mode & (QIODevice::ReadOnly | QIODevice::Append));
    struct stat info {};
    const int fd = openPlainFile(path, path, flags, info, error);
    if (fd < 0) return false;
    // A file is emptied only once it is known to be one it may write (SharedFile.h).
    if (flags & (O_WRONLY | O_RDWR)) {
        QString refusal = writeRefusal(path, info.st_mode, info.st_uid, info.st_gid);
        if (refusal.isEmpty() && ((mode & QIODevice::Truncate) || writesOnly) && ::ftruncate(fd, 0) != 0)
            refusal = QStringLiteral("No se pudo vaciar el archivo %1: %2.").arg(path, lastSystemErrorText());
        if (!refusal.isEmpty()) {
            ::close(fd);
            return fail(error, refusal);
        }
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(error,
                    QStringLiteral("No se puede leer el archivo %1: %2").arg(path, file.errorString()));
    }
    return true;
}

bool readHandedFile(const QString& path, QByteArray& bytes, const HandedRead& use, QString* error) {
    bytes.clear();
    QByteArray read;
    if (!readHandedFileInPieces(
            path, use, 64 * 1024, [&](QByteArrayView piece) { read.append(piece); }, error))
        return false;
    bytes = std::move(read);
    return true;
}

bool readHandedFileInPieces(const QString& path, const HandedRead& use, qsizetype pieceBytes,
                            const std::function<void(QByteArrayView)>& piece, QString* error) {
    const QString shown = shownName(path, use.shownAs);
    if (QString refusal = heldRefusal(path, shown); !refusal.isEmpty()) return fail(error, refusal);
    struct stat info {};
    const Descriptor file(openPlainFile(path, shown, O_RDONLY, info, error));
    if (file.get() < 0) return false;
    const qint64 limit = std::max<qint64>(use.limit, 0);
    if (qint64(info.st_size) > limit) return fail(error, tooLargeRefusal(shown, qint64(info.st_size), limit));
    if (use.identity) *use.identity = {true, quint64(info.st_dev), quint64(info.st_ino)};
    QByteArray buffer(std::max<qsizetype>(pieceBytes, 1), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return fail(
                error,
                QStringLiteral("No se puede leer el archivo %1: %2.").arg(shown, lastSystemErrorText()));
        if (n == 0) return true;
        // A file that grew (or gives no size) is refused as soon as it passes the limit.
        if (total + n > limit) return fail(error, tooLargeRefusal(shown, std::nullopt, limit));
        total += n;
        piece(QByteArrayView(buffer.constData(), n));
    }
}

bool openScratchFile(QFile& file, const QString& folder, QString* error) {
    const QByteArray where = QFile::encodeName(folder);
    int fd = -1;
    do {
        fd = ::open(where.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a unique name, taken away at once.
        QByteArray name = where + "/.kv-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) ::unlink(name.constData());
    }
    if (fd < 0)
        return fail(error, QStringLiteral("No se puede crear un archivo de trabajo en la carpeta %1: %2.")
                               .arg(folder, lastSystemErrorText()));
    if (!file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(error, QStringLiteral("No se puede crear un archivo de trabajo en la carpeta %1: %2")
                               .arg(folder, file.errorString()));
    }
    return true;
}

} // namespace core
