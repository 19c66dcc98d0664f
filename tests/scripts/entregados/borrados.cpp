// A file removed or renamed by its name: each shape the check must refuse (the marked lines).
// clang-format off
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <cstdio>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

bool borrados(const QString& ruta, const QString& otra, const char* nombre, const std::string& texto) {
    bool hecho = QFile::remove(ruta); // refused: removes
    hecho &= QFile::rename(ruta, otra); // refused: removes
    QFile a(ruta); // refused: opens
    hecho &= a.remove(); // refused: removes
    hecho &= a.rename(otra); // refused: removes
    hecho &= QFile::moveToTrash(ruta); // refused: removes
    QTemporaryFile b;
    hecho &= b.rename(otra); // refused: removes
    QDir c(otra);
    hecho &= c.remove(ruta); // refused: removes
    hecho &= c.rename(ruta, otra); // refused: removes
    hecho &= QDir(ruta).removeRecursively(); // refused: removes
    std::error_code error;
    hecho &= fs::remove(texto, error); // refused: removes
    hecho &= fs::remove_all(fs::path(texto), error) > 0; // refused: removes
    fs::rename(texto, texto + ".old", error); // refused: removes
    hecho &= fs::copy_file(texto, texto + ".copia", error); // refused: removes
    fs::copy(texto, texto + ".copia", error); // refused: removes
    hecho &= std::remove(nombre) == 0; // refused: removes
    hecho &= ::rename(nombre, "otro") == 0; // refused: removes
    hecho &= ::unlink(nombre) == 0; // refused: removes
    hecho &= ::unlinkat(AT_FDCWD, nombre, 0) == 0; // refused: removes
    hecho &= ::renameat(AT_FDCWD, nombre, AT_FDCWD, "otro") == 0; // refused: removes
    bool (*borrar)(const QString&) = &QFile::remove; // refused: removes
    hecho &= borrar(ruta);
    return hecho;
}
