#include "support/Entorno.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace testsupport {

Entorno::Entorno(const char* nombre, const std::optional<QString>& valor)
    : nombre_(nombre), anterior_(qgetenv(nombre)), habia_(qEnvironmentVariableIsSet(nombre)) {
    if (valor)
        qputenv(nombre, valor->toLocal8Bit());
    else
        qunsetenv(nombre);
}

Entorno::~Entorno() {
    if (habia_)
        qputenv(nombre_, anterior_);
    else
        qunsetenv(nombre_);
}

// A short name: the program writes paths under its folder into settings that hold 40 characters, and a
// file dialog shows the folder it opens in whole.
CarpetaPrograma::CarpetaPrograma()
    : dir_(QDir::tempPath() + QStringLiteral("/p-XXXXXX")), variable_("KV000MN_DIR", dir_.path()) {}

#ifdef Q_OS_UNIX
Mascara::Mascara(unsigned mascara) : antes_(::umask(mode_t(mascara))) {}

Mascara::~Mascara() { ::umask(mode_t(antes_)); }

int modoDe(const QString& ruta) {
    struct stat info;
    return ::lstat(QFile::encodeName(ruta).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}
#endif

} // namespace testsupport
