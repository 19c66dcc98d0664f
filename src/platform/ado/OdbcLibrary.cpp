#include "platform/ado/OdbcLibrary.h"

#include <QLibrary>

namespace ado {

bool loadOdbcApi(const QString& library, int version, OdbcApi& api, QString* error) {
    // Never unloaded: the driver manager and the drivers it loads stay for the life of the process.
    QLibrary lib(library, version);
    if (!lib.load()) {
        if (error) *error = lib.errorString();
        return false;
    }
    OdbcApi loaded;
    bool complete = true;
#define KV_ODBC_RESOLVE(name)                                                                          \
    if (complete) {                                                                                    \
        loaded.name = reinterpret_cast<decltype(loaded.name)>(lib.resolve(#name));                     \
        if (!loaded.name) {                                                                            \
            complete = false;                                                                          \
            if (error)                                                                                 \
                *error = QStringLiteral("%1: %2 not found").arg(lib.fileName(), QLatin1String(#name)); \
        }                                                                                              \
    }
    KV_ODBC_FUNCTIONS(KV_ODBC_RESOLVE)
#undef KV_ODBC_RESOLVE
    if (complete) api = loaded;
    return complete;
}

const OdbcApi* odbcApi(QString* error) {
    struct Loaded {
        OdbcApi api;
        bool ok = false;
        QString reason;
    };
    static const Loaded loaded = [] {
        Loaded l;
#ifdef Q_OS_WIN
        l.ok = loadOdbcApi(QStringLiteral("odbc32"), -1, l.api, &l.reason);
#else
        l.ok = loadOdbcApi(QStringLiteral("odbc"), 2, l.api, &l.reason);
#endif
        return l;
    }();
    if (loaded.ok) return &loaded.api;
    if (error)
        *error = QStringLiteral(
                     "No se pudo cargar el administrador de controladores ODBC, sin el cual no se "
                     "abre una conexión a un servidor de base de datos. Instale unixODBC en este "
                     "equipo (en Debian y Ubuntu, el paquete libodbc2) o use una base de datos "
                     "de archivo. Detalle: %1")
                     .arg(loaded.reason);
    return nullptr;
}

} // namespace ado
