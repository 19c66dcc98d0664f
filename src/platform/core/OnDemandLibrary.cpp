#include "platform/core/OnDemandLibrary.h"

#include <QLibrary>

namespace core {

bool loadLibraryFunctions(const QString& library, int version, const QList<const char*>& names,
                          QList<QFunctionPointer>& functions, QString* error) {
    QLibrary lib(library, version);
    if (!lib.load()) {
        if (error) *error = lib.errorString();
        return false;
    }
    QList<QFunctionPointer> found;
    found.reserve(names.size());
    for (const char* name : names) {
        const QFunctionPointer f = lib.resolve(name);
        if (!f) {
            if (error) *error = QStringLiteral("%1: %2 not found").arg(lib.fileName(), QLatin1String(name));
            return false;
        }
        found.append(f);
    }
    functions = std::move(found);
    return true;
}

} // namespace core
