#pragma once

// Runs a program where one of the system's shared libraries cannot be loaded, without root: in a user and
// mount namespace of its own (unshare) the library's file is covered by an empty one, so the dynamic
// loader and dlopen both refuse it, as on a workstation where it is not installed.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

struct Corrida {
    int codigo = -1; // exit code; -1 when the program did not end normally
    QString salida;
    QString errores;
};

// The file of the shared library `nombre` (a base name and its major version, as QLibrary takes them),
// loaded into this process to learn it; empty when the system has no such library.
QString archivoDeBiblioteca(const QString& nombre, int version);

// Runs programa with argumentos and entorno where the file `biblioteca` reads as empty. False, with the
// reason in *motivo, when this system allows no such namespace (the caller skips); true when the program
// ran, whatever it answered.
bool correrSinBiblioteca(const QString& biblioteca, const QString& programa, const QStringList& argumentos,
                         const QProcessEnvironment& entorno, Corrida* corrida, QString* motivo);

} // namespace testsupport
