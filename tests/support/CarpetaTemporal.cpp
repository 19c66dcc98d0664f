/*
 * Makes a temporary folder for the test process under the one it was started with, points TMPDIR,
 * TMP and TEMP at it, and lets each test check that they still point there. Both folders are kept
 * in function-local statics that usarCarpetaTemporalPropia sets, so the getters return empty and
 * the check fails until it has run.
 */
#include "support/CarpetaTemporal.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace testsupport {

namespace {

constexpr const char* kVariables[] = {"TMPDIR", "TMP", "TEMP"};

QString& propia() {
    static QString carpeta;
    return carpeta;
}

QString& delPuesto() {
    static QString carpeta;
    return carpeta;
}

} // namespace

bool usarCarpetaTemporalPropia() {
    // Where the process was started to keep its temporary files, as Qt reads it.
    delPuesto() = QDir::cleanPath(QDir::tempPath());
    // A short name: a socket a test makes inside has a path of at most 107 bytes.
    QByteArray plantilla = QFile::encodeName(delPuesto() + QStringLiteral("/kv-XXXXXX"));
    // mkdtemp replaces the trailing XXXXXX in place, so plantilla then holds the new folder's
    // path; on failure perror prints the template and the system's reason.
    if (!::mkdtemp(plantilla.data())) {
        std::perror(plantilla.constData());
        return false;
    }
    propia() = QFile::decodeName(plantilla);
    // The variables get the path in its encoded bytes, the same bytes mkdtemp used to create the
    // folder.
    for (const char* variable : kVariables) qputenv(variable, plantilla);
    return true;
}

QString carpetaTemporalPropia() { return propia(); }

QString carpetaTemporalDelPuesto() { return delPuesto(); }

void quitarCarpetaTemporalPropia() {
    if (!propia().isEmpty()) QDir(propia()).removeRecursively();
}

void revisarCarpetaTemporal() {
    QStringList fuera;
    for (const char* variable : kVariables) {
        const QString nombre = QString::fromLatin1(variable);
        if (!qEnvironmentVariableIsSet(variable)) {
            fuera << nombre + QStringLiteral(" unset");
            continue;
        }
        const QString valor = qEnvironmentVariable(variable);
        const QString limpio = QDir::cleanPath(valor);
        // A value passes only when its cleaned path equals the folder or starts with it followed
        // by a slash; the slash keeps a sibling such as ".../kv-abc123x" from passing.
        if (propia().isEmpty() || (limpio != propia() && !limpio.startsWith(propia() + u'/')))
            fuera << nombre + u'=' + valor;
    }
    if (!fuera.isEmpty())
        ADD_FAILURE() << "The temporary folder is not the test process's own (" << propia().toStdString()
                      << "): " << fuera.join(u' ').toStdString();
}

} // namespace testsupport
