#pragma once

// The environment of the built program when a test of tests/app starts it with the pilot (support/piloto)
// preloaded (KV_PILOTO_RELATIVO and KV_PROGRAMA_RELATIVO are defined for those tests), and its start as a
// user starts it on a file database.

#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
    entorno.insert(QStringLiteral("LD_PRELOAD"), testsupport::rutaConstruida(KV_PILOTO_RELATIVO));
    entorno.insert(QStringLiteral("KV_PILOTO"), pasos);
    return entorno;
}

// The parameter string that starts the program on the file database at `rutaBase` as its administrator
// (the demo's), followed by `adicional` ("@ParametroAdicional=A;", say).
inline QString parametrosDe(const QString& rutaBase, const QString& adicional = {}) {
    return QStringLiteral("@Server=sqlite;@DbName=%1;@Usuario=ADMIN;@Password=ADMIN;@Caja=1;")
               .arg(QFileInfo(rutaBase).fileName()) +
           adicional;
}

// Starts the built program in the folder of the file database at `rutaBase`, on that database, with the
// pilot playing `pasos`, written to the file "pasos" in the private folder `sesion` (the pilot's record
// goes beside it), and `extra` added to its environment. The steps' file, or an empty text when it could
// not be written (nothing started then). The caller waits for the program's end.
inline QString arrancarConPiloto(QProcess& programa, const QString& sesion, const QString& rutaBase,
                                 const QByteArray& pasos, const QProcessEnvironment& extra = {}) {
    QFile archivo(QDir(sesion).filePath(QStringLiteral("pasos")));
    if (!archivo.open(QIODevice::WriteOnly) || archivo.write(pasos) != pasos.size()) return {};
    archivo.close();
    const QString carpeta = QFileInfo(rutaBase).absolutePath();
    QProcessEnvironment entorno = entornoConPiloto(sesion, carpeta, archivo.fileName());
    entorno.insert(extra);
    programa.setProcessEnvironment(entorno);
    programa.setWorkingDirectory(carpeta);
    programa.start(testsupport::rutaConstruida(KV_PROGRAMA_RELATIVO), {parametrosDe(rutaBase)});
    return archivo.fileName();
}

// Waits for the program's end; one that has not ended by then is killed, so that no run outlives its test.
// Whether it ended by itself.
inline bool terminadoOCortado(QProcess& programa) {
    if (programa.waitForFinished(180000)) return true;
    programa.kill();
    programa.waitForFinished(30000);
    return false;
}

} // namespace testsupport
