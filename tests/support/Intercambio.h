#pragma once

// Another user of a shared folder at work: a thread that swaps two paths over and over (renameat2
// RENAME_EXCHANGE, Linux), typically a folder the program writes into and a link to a folder elsewhere,
// while the test makes the program write.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

namespace testsupport {

class Intercambio {
public:
    // Starts swapping a and b; bounded to 20 s whatever the test does.
    Intercambio(const QString& a, const QString& b);
    ~Intercambio();
    Intercambio(const Intercambio&) = delete;
    Intercambio& operator=(const Intercambio&) = delete;

    // Stops and puts both paths back under their names; the number of swaps made, or -1 when they could
    // not be put back.
    int detener();

private:
    QByteArray a_;
    QByteArray b_;
    std::atomic<bool> parar_{false};
    std::atomic<int> cambios_{0};
    std::thread hilo_;
};

} // namespace testsupport
