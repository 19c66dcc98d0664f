#include "maintenance/EnvioServidor.h"

#include "data/DB_Dll.h"
#include "data/SqlText.h"

namespace kv {

bool ConexionEsSqlServer() {
    const DB_Dll& db = gDB();
    if (!db.gCnn || !db.gCnn->isSqlServer()) return false;
    // The data-access object takes the Oracle path for any string that names Oracle.
    return !sqltext::containsCI(db.gCnn->connectionString(), QStringLiteral("ORACLE"));
}

std::optional<FallaServidor> EnviarAlServidor(const QString& sql) {
    DB_Dll& db = gDB();
    if (db.gCnn) db.gCnn->errors().clear();
    long filas = 0;
    if (db.EjecutaConsultaSQL(sql, &filas)) return std::nullopt;
    // Not run, with nothing said (the link went and came back): a failure all the same.
    if (!db.gCnn || db.gCnn->errors().empty())
        return FallaServidor{0, QStringLiteral("No se pudo ejecutar la sentencia en el servidor.")};
    const ado::ErrorItem& primero = db.gCnn->errors()[0];
    FallaServidor falla{primero.nativeError, primero.description};
    db.gCnn->errors().clear();
    return falla;
}

} // namespace kv
