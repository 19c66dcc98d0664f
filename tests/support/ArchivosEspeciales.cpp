/*
 * Makes each special kind of file the header describes at a path a test chooses. It uses POSIX
 * calls for the pipe, the socket and the sparse file, and symbolic links for devices.
 * archivosEspeciales builds the list once and returns the same list on every later call; the
 * block-device kind is added only when /dev holds one.
 */
#include "support/ArchivosEspeciales.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Paths go through Qt's file-name encoding, so the POSIX calls get the same bytes QFile would use.
QByteArray nativo(const QString& ruta) { return QFile::encodeName(ruta); }

bool tuberia(const QString& ruta) { return ::mkfifo(nativo(ruta).constData(), 0644) == 0; }

// Links only to a target that exists on this machine, so a missing device gives false rather than
// a dangling link.
bool enlaceA(const char* destino, const QString& ruta) {
    struct stat info {};
    return ::stat(destino, &info) == 0 && ::symlink(destino, nativo(ruta).constData()) == 0;
}

bool esparcido(const QString& ruta) {
    // O_EXCL makes the open fail when the path already exists, which keeps the rule that `ruta`
    // must be new.
    const int fd = ::open(nativo(ruta).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // ftruncate on the new empty file sets its size to kTamanoEsparcido without writing any bytes.
    const bool hecho = ::ftruncate(fd, off_t(kTamanoEsparcido)) == 0;
    ::close(fd);
    return hecho;
}

// The first block device of the machine, for a link to it; empty when none.
QString dispositivoDeBloques() {
    // lstat rather than stat, so a symbolic link inside /dev is not taken for the block device it
    // points to.
    for (const QFileInfo& i : QDir(QStringLiteral("/dev")).entryInfoList(QDir::System)) {
        struct stat info {};
        if (::lstat(nativo(i.filePath()).constData(), &info) == 0 && S_ISBLK(info.st_mode))
            return i.filePath();
    }
    return {};
}

} // namespace

bool socketUnix(const QString& ruta) {
    const QByteArray nombre = nativo(ruta);
    sockaddr_un direccion{};
    // The zero-initialized address keeps a terminating zero after the name; a name that leaves no
    // room for it is refused rather than cut.
    if (size_t(nombre.size()) >= sizeof(direccion.sun_path)) return false;
    direccion.sun_family = AF_UNIX;
    std::memcpy(direccion.sun_path, nombre.constData(), size_t(nombre.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0) return false;
    // The name stays in the folder once the socket is closed: a reader meets a socket's entry all the same.
    const bool hecho = ::bind(s, reinterpret_cast<const sockaddr*>(&direccion), sizeof(direccion)) == 0;
    ::close(s);
    return hecho;
}

const std::vector<ArchivoEspecial>& archivosEspeciales() {
    static const std::vector<ArchivoEspecial> todos = [] {
        std::vector<ArchivoEspecial> v = {
            {"una tuberia con nombre sin escritor", QStringLiteral("tubería con nombre (FIFO)"), &tuberia},
            {"/dev/zero", QStringLiteral("dispositivo"),
             [](const QString& r) { return enlaceA("/dev/zero", r); }},
            {"/dev/urandom", QStringLiteral("dispositivo"),
             [](const QString& r) { return enlaceA("/dev/urandom", r); }},
            {"un socket", QStringLiteral("socket"), &socketUnix},
            {"una carpeta", QStringLiteral("carpeta"), [](const QString& r) { return QDir().mkdir(r); }},
            {"un archivo esparcido de 2 GB", QStringLiteral("2.147.483.648 bytes"), &esparcido, true},
        };
        // The length of the list therefore depends on the machine the tests run on.
        if (!dispositivoDeBloques().isEmpty())
            v.push_back({"un dispositivo de bloques", QStringLiteral("dispositivo"),
                         [](const QString& r) { return QFile::link(dispositivoDeBloques(), r); }});
        return v;
    }();
    return todos;
}

} // namespace testsupport
