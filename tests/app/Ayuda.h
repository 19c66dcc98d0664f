/*
 * Helpers for start-up tests: a temporary program folder exported through KV000MN_DIR for the
 * object's life, and whole-file read and write.
 */
#pragma once

// Small helpers shared by the start-up tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace prueba {

// A temporary program folder (KV000MN_DIR) for the object's life.
class CarpetaPrograma {
public:
    // dir_ is declared first, so it already exists when the body exports its path; the destructor
    // restores the previous value or unsets it.
    CarpetaPrograma() : anterior_(qgetenv("KV000MN_DIR")), habia_(qEnvironmentVariableIsSet("KV000MN_DIR")) {
        qputenv("KV000MN_DIR", dir_.path().toLocal8Bit());
    }
    ~CarpetaPrograma() {
        if (habia_)
            qputenv("KV000MN_DIR", anterior_);
        else
            qunsetenv("KV000MN_DIR");
    }
    QString ruta(const QString& nombre) const { return dir_.filePath(nombre); }
    QString carpeta() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray anterior_;
    bool habia_;
};

inline QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    // A file that is missing or cannot be opened reads as an empty array, just like an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void escribir(const QString& ruta, const QByteArray& contenido) {
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly)) f.write(contenido);
}

}  // namespace prueba
