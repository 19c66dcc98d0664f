/*
 * Runs a background thread that swaps two paths atomically until it is stopped or 20 s pass, then
 * restores both names when stopped.
 */
#include "support/Intercambio.h"

#include <QElapsedTimer>
#include <QFile>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Calls renameat2 through syscall with RENAME_EXCHANGE, which swaps both names in one step;
// relative paths resolve from the working directory.
bool intercambiar(const QByteArray& a, const QByteArray& b) {
    return ::syscall(SYS_renameat2, AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_EXCHANGE) == 0;
}

} // namespace

Intercambio::Intercambio(const QString& a, const QString& b)
    : a_(QFile::encodeName(a)), b_(QFile::encodeName(b)) {
    // Failed swaps are simply tried again; only successful ones are counted.
    hilo_ = std::thread([this] {
        QElapsedTimer reloj;
        reloj.start();
        while (!parar_.load() && reloj.elapsed() < 20000)
            if (intercambiar(a_, b_)) ++cambios_;
    });
}

Intercambio::~Intercambio() {
    if (hilo_.joinable()) detener();
}

int Intercambio::detener() {
    parar_ = true;
    // The join comes before the parity check, so the count is final when it is read.
    if (hilo_.joinable()) hilo_.join();
    // An odd number of swaps leaves each path under the other's name.
    if (cambios_.load() % 2 != 0) {
        if (!intercambiar(a_, b_)) return -1;
        ++cambios_;
    }
    return cambios_.load();
}

} // namespace testsupport

#endif
