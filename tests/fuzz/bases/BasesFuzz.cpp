// "BASES.TXT" read from any file content.

#include "FuzzTarget.h"

#include "app/Bases.h"
#include "platform/core/AppError.h"

#include <QFile>
#include <QTemporaryDir>

KV_FUZZ_TARGET(bases) {
    // Created once and reused by every input; each run truncates and rewrites the same BASES.TXT.
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("BASES.TXT"));
    {
        QFile f(path);
        // An input that cannot be written is skipped.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    // AppError is how LeerBases refuses bad content, so only a crash or another exception fails
    // the run.
    try {
        const std::vector<kv::ConexionRegistrada> records = kv::LeerBases(path);
        (void)records;
    } catch (const core::AppError&) {}
}
