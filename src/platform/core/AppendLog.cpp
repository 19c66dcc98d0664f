/*
 * Appends bytes to a shared log opened through openSharedFile, with failures described in Spanish.
 */
#include "platform/core/AppendLog.h"

#include "platform/core/AppError.h"
#include "platform/core/SharedFile.h"
#include "platform/core/SystemError.h"

#include <QDir>

namespace core {

bool appendToLog(const QString& path, const QByteArray& bytes, QString* error) {
    // An empty path answers false and leaves the error text untouched.
    if (path.isEmpty()) return false;
    QFile file;
    if (!openSharedFile(file, path, QIODevice::WriteOnly | QIODevice::Append, error)) return false;
    // Empty bytes succeed once the file is open, so a call can just create the file; a short write
    // or a failed flush falls through.
    if (bytes.isEmpty() || (file.write(bytes) == bytes.size() && file.flush())) return true;
    return failWith(error, QStringLiteral("No se pudo escribir en el archivo ") +
                               QDir::toNativeSeparators(path) + QStringLiteral(": ") + lastSystemErrorText());
}

} // namespace core
