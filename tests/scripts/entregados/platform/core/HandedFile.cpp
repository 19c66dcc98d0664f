// The one place: it opens, hands a library and removes files by their names, and nothing here is refused.
// clang-format off
#include <QFile>
#include <QLockFile>

bool manejados(const QString& ruta, const QString& otra) {
    QFile archivo(ruta);
    QLockFile cerrojo(ruta + QStringLiteral(".lock"));
    return archivo.exists() && cerrojo.tryLock() && QFile::rename(ruta, otra) && QFile::remove(otra);
}
