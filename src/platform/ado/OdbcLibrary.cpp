/*
 * Resolves the ODBC driver manager's functions on demand. loadOdbcApi passes the function list to
 * the shared library resolver, and odbcApi does that once per process, so each later call gets the
 * same table or the same failure reason.
 */
#include "platform/ado/OdbcLibrary.h"

#include "platform/core/OnDemandLibrary.h"

namespace ado {

bool loadOdbcApi(const QString& library, int version, OdbcApi& api, QString* error) {
    return KV_RESOLVE_LIBRARY(KV_ODBC_FUNCTIONS, library, version, api, error);
}

const OdbcApi* odbcApi(QString* error) {
    struct Loaded {
        OdbcApi api;
        bool ok = false;
        QString reason;
    };
    // A function-local static is initialized once, even under concurrent first calls, so a failed
    // load is never retried and its reason is kept for every later caller.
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
