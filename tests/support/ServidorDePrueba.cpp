/*
 * Turns a test's function into the statement hook of kv::gDB()'s connection: each statement
 * executed there goes to the function, and a flag sets whether the connection counts as SQL
 * Server. Both public calls share one installer.
 */
#include "support/ServidorDePrueba.h"

#include "data/DB_Dll.h"
#include "platform/ado/StatementHook.h"

namespace testsupport {

namespace {

class HookDeFuncion : public ado::StatementHook {
public:
    HookDeFuncion(Ejecucion ejecucion, bool sqlServer)
        : ejecucion_(std::move(ejecucion)), sqlServer_(sqlServer) {}
    ado::RecordsetPtr execute(ado::Connection& cn, const QString& sql, long* filas) override {
        return ejecucion_(cn, sql, filas);
    }
    bool standsInForSqlServer() const override { return sqlServer_; }

private:
    Ejecucion ejecucion_;
    bool sqlServer_;
};

void instalar(Ejecucion ejecucion, bool sqlServer) {
    kv::DB_Dll& db = kv::gDB();
    // With no connection yet, one is made so the hook can be set before opening; an empty function
    // installs no hook.
    if (!db.gCnn) db.gCnn = std::make_shared<ado::Connection>();
    db.gCnn->setStatementHook(ejecucion ? std::make_shared<HookDeFuncion>(std::move(ejecucion), sqlServer)
                                        : nullptr);
}

} // namespace

void interceptarSentencias(Ejecucion ejecucion) { instalar(std::move(ejecucion), false); }

void simularSqlServer(Ejecucion ejecucion) { instalar(std::move(ejecucion), true); }

} // namespace testsupport
