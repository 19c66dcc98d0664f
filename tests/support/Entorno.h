#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace testsupport {

// Sets an environment variable (or removes it, given no value) for the object's life, then puts back
// what was there before, including its absence.
class Entorno {
public:
    Entorno(const char* nombre, const std::optional<QString>& valor);
    ~Entorno();
    Entorno(const Entorno&) = delete;
    Entorno& operator=(const Entorno&) = delete;

private:
    const char* nombre_;
    QByteArray anterior_;
    bool habia_;
};

// A temporary folder serving as the program folder (KV000MN_DIR) for the object's life.
class CarpetaPrograma {
public:
    CarpetaPrograma();

    QString carpeta() const { return dir_.path(); }
    QString ruta(const QString& nombre) const { return dir_.filePath(nombre); }

private:
    QTemporaryDir dir_;
    Entorno variable_;
};

} // namespace testsupport
