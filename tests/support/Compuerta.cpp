#include "support/Compuerta.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

Compuerta::Compuerta() : fifo_(QDir(carpeta_.path()).filePath(QStringLiteral("compuerta"))) {
    if (carpeta_.isValid()) ::mkfifo(QFile::encodeName(fifo_).constData(), 0600);
}

QByteArray Compuerta::esperar() const { return "read _ < '" + QFile::encodeName(fifo_) + "'\n"; }

bool Compuerta::soltar() const {
    // Opened without waiting, it opens only while a program has it open to read: each of them then reads
    // the line, or the end once it is closed.
    const int fd = ::open(QFile::encodeName(fifo_).constData(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return false;
    const bool escrito = ::write(fd, "\n", 1) == 1;
    ::close(fd);
    return escrito;
}

QString guion(const QString& carpeta, const QString& nombre, const QByteArray& cuerpo) {
    const QString ruta = QDir(carpeta).filePath(nombre);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write("#!/bin/sh\n" + cuerpo);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return ruta;
}

} // namespace testsupport
