#pragma once

// Stand-in programs that show things (the desktop's opener, a browser), and a gate where they wait until
// the test lets them go: an opener that answers "after 5 seconds" or "after 30 seconds" is one that the
// test lets go after other events have happened, never after a time.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class Compuerta {
public:
    Compuerta();
    Compuerta(const Compuerta&) = delete;
    Compuerta& operator=(const Compuerta&) = delete;

    // Shell text (built-ins only) that waits at the gate until the test lets it go.
    QByteArray esperar() const;
    // Lets go every program waiting at the gate now; false when none was waiting there.
    bool soltar() const;

private:
    QTemporaryDir carpeta_;
    QString fifo_;
};

// Writes the executable shell script `nombre` in `carpeta` ("#!/bin/sh" and the body); its path.
QString guion(const QString& carpeta, const QString& nombre, const QByteArray& cuerpo);

} // namespace testsupport
