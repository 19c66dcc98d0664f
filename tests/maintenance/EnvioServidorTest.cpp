#include "data/DB_Dll.h"
#include "maintenance/EnvioServidor.h"
#include "support/ProgramDb.h"
#include "support/ServidorDePrueba.h"

#include <gtest/gtest.h>

namespace {

using EnvioServidorTest = testsupport::ProgramDb;

// A test that leaves the simulation on must not make the next one talk to a "server": the fixture's reset
// ends it, flag and statement hook alike.
TEST_F(EnvioServidorTest, ElReinicioDeLasPruebasTerminaLaSimulacionDeSqlServer) {
    QStringList enviadas;
    testsupport::simularSqlServer([&](ado::Connection&, const QString& sql, long*) {
        enviadas << sql;
        return std::make_shared<ado::Recordset>();
    });
    ASSERT_TRUE(kv::ConexionEsSqlServer());

    testsupport::reiniciarPrograma();
    abrir(kv::gDB(), db_);
    EXPECT_FALSE(kv::ConexionEsSqlServer());
    EXPECT_EQ(kv::EnviarAlServidor(QStringLiteral("DELETE FROM AUX_ERR")), std::nullopt);
    EXPECT_TRUE(enviadas.isEmpty());
    const std::optional<kv::FallaServidor> falla =
        kv::EnviarAlServidor(QStringLiteral("SELECT * FROM NO_EXISTE"));
    ASSERT_TRUE(falla.has_value()) << "the statement reached the file database";
    EXPECT_EQ(falla->numero, ado::native::kMissingObject);
}

} // namespace
