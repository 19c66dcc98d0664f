#include "platform/core/AppendLog.h"

#include "platform/core/SharedFile.h"

namespace core {

bool appendToLog(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) return false;
    QFile file;
    if (!openSharedFile(file, path, QIODevice::WriteOnly | QIODevice::Append)) return false;
    return bytes.isEmpty() || (file.write(bytes) == bytes.size() && file.flush());
}

} // namespace core
