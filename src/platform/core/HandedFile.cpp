#include "platform/core/HandedFile.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <mutex>
#include <optional>
#include <vector>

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

bool isHeldDatabaseFile(const QString& path, QString* error) {
    if (path.trimmed().isEmpty()) return false;
    std::vector<Held> databases;
    {
        const std::lock_guard<std::mutex> lock(guard());
        for (const auto& [owner, files] : held()) databases.push_back(files);
    }
    if (databases.empty()) return false;
    const std::optional<Identity> identity = identityOf(path);
    const QString name = fullName(path);
    for (const Held& database : databases) {
        for (const QString& file : database.files) {
            const std::optional<Identity> its = identityOf(file);
            const bool same = (identity && its && *identity == *its) || name == fullName(file);
            if (!same) continue;
            if (error)
                *error = QStringLiteral(
                             "No se abre el archivo %1: es %2 de la base de datos abierta %3. "
                             "Abrirlo desde fuera de la base de datos le quitaría sus bloqueos, "
                             "y otro programa que la use podría perder sus cambios o dañarla. "
                             "Elija otro archivo.")
                             .arg(path, whatItIs(file, database.database), database.database);
            return true;
        }
    }
    return false;
}

bool handedFileExists(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo info(path);
    return info.isFile() && ::access(QFile::encodeName(path).constData(), R_OK) == 0;
}

bool openHandedFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error) {
    QString refusal;
    if (isHeldDatabaseFile(path, &refusal)) return fail(error, refusal);
    if (QFileInfo(path).isDir())
        return fail(error, QStringLiteral("No se puede abrir %1: es una carpeta, no un archivo.").arg(path));
    file.setFileName(path);
    if (!file.open(mode))
        return fail(error,
                    QStringLiteral("No se puede leer el archivo %1: %2").arg(path, file.errorString()));
    return true;
}

bool readHandedFile(const QString& path, QByteArray& bytes, QString* error) {
    QFile file;
    if (!openHandedFile(file, path, QIODevice::ReadOnly, error)) return false;
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error,
                    QStringLiteral("No se puede leer el archivo %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace core
