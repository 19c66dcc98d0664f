#include "support/Compuerta.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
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
    // The last reader may close its end between the open and the write: the write then fails, and the
    // SIGPIPE it raises (which would end the test without a word) is taken here instead of delivered.
    sigset_t tuberia, antes;
    sigemptyset(&tuberia);
    sigaddset(&tuberia, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &tuberia, &antes);
    const bool escrito = ::write(fd, "\n", 1) == 1;
    if (!escrito && errno == EPIPE) {
        const timespec ahora{};
        while (sigtimedwait(&tuberia, nullptr, &ahora) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &antes, nullptr);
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
