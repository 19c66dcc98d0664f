#pragma once

// What a name the operator gives may stand for besides a plain file of a sensible size: a named pipe with
// no writer (an open that waits for one would never return), the system's endless devices, a socket, a
// folder, a block device, and a plain file far larger than any use takes (sparse: it holds no disk). Each
// kind is made at the path a test chooses, so that a reader that finds its file by a fixed name meets it
// there too.

#include <QString>
#include <QtGlobal>

#include <vector>

namespace testsupport {

struct ArchivoEspecial {
    const char* nombre; // for the test's trace
    QString dice;       // words the refusal holds: what the file is, or its size
    // Makes the kind at `ruta` (which must not exist); false when this machine cannot.
    bool (*hacer)(const QString& ruta);
    bool comun = false; // a plain file, refused only by its size
};

// A Unix socket's entry at `ruta`; false when this machine cannot make one there.
bool socketUnix(const QString& ruta);

// Every kind this machine can make.
const std::vector<ArchivoEspecial>& archivosEspeciales();

// The size of the sparse file, above every limit of the program's readers.
constexpr qint64 kTamanoEsparcido = qint64(2) * 1024 * 1024 * 1024;

} // namespace testsupport
