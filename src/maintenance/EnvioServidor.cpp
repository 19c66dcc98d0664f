#include "maintenance/EnvioServidor.h"

#include "data/DB_Dll.h"
#include "data/SqlText.h"
#include "data/TestHooks.h"

namespace kv {

namespace {

bool& simulado() {
    static bool instancia = false;
    return instancia;
}

} // namespace

bool ConexionEsSqlServer() {
    if (simulado()) return true;
    const DB_Dll& db = gDB();
    if (!db.gCnn || db.gCnn->state() != ado::adStateOpen || db.gCnn->isFileDatabase()) return false;
    // The data-access object takes the Oracle path for any string that names Oracle.
    return !db.gCnn->isOracle() &&
           !sqltext::containsCI(db.gCnn->connectionString(), QStringLiteral("ORACLE"));
}

std::optional<FallaServidor> EnviarAlServidor(const QString& sql) {
    DB_Dll& db = gDB();
    if (db.gCnn) db.gCnn->errors().clear();
    long filas = 0;
    db.EjecutaConsultaSQL(sql, &filas);
    if (!db.gCnn || db.gCnn->errors().empty()) return std::nullopt;
    const ado::ErrorItem& primero = db.gCnn->errors()[0];
    FallaServidor falla{primero.nativeError, primero.description};
    db.gCnn->errors().clear();
    return falla;
}

namespace pruebas {

void simularSqlServer(Grabador grabador) {
    simulado() = bool(grabador);
    testhooks::setExecute(std::move(grabador));
}

} // namespace pruebas

} // namespace kv
