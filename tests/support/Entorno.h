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

#ifdef Q_OS_UNIX
// The process's umask set for the object's life, the one before put back afterwards.
class Mascara {
public:
    explicit Mascara(unsigned mascara);
    ~Mascara();
    Mascara(const Mascara&) = delete;
    Mascara& operator=(const Mascara&) = delete;

private:
    unsigned antes_;
};

// The mode bits of the file at ruta (a link's own, not followed), or -1 when there is none.
int modoDe(const QString& ruta);
#endif

} // namespace testsupport
