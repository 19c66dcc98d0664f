#pragma once

// The environment of the built program when a test of tests/app starts it with the pilot (support/piloto)
// preloaded (KV_PILOTO_LIB is defined for those tests).

#include <QProcessEnvironment>
#include <QString>

namespace testsupport {

// The system's environment, and: a private runtime folder `sesion` (a desktop session gives every program
// one; without it Qt says so), the workstation folder `carpeta`, the pilot with its steps' file `pasos`,
// and Qt's offscreen platform unless the test runs on a real display (support/con-pantalla), which the
// program then takes with its window manager.
inline QProcessEnvironment entornoConPiloto(const QString& sesion, const QString& carpeta,
                                            const QString& pasos) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), sesion);
    if (!qEnvironmentVariableIsSet("KV_PANTALLA_REAL"))
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("KV000MN_DIR"), carpeta);
    entorno.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KV_PILOTO_LIB));
    entorno.insert(QStringLiteral("KV_PILOTO"), pasos);
    return entorno;
}

} // namespace testsupport
