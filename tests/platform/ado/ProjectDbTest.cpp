// The backend on the suite's own database, built from db/ as every test and
// the run command build it.

#include "ScratchDb.h"
#include "support/TestDb.h"

using adotest::firstColumn;

namespace {

TEST(ProjectDb, FindsASettingIgnoringCaseAndWritesItBack) {
    testsupport::TestDb db;
    ado::Connection cn;
    cn.open(db.connectionString());

    ado::Recordset rs;
    rs.open(
        QStringLiteral("SELECT * FROM TA_CONFIGURACION WITH (NOLOCK) WHERE CLAVE = 'validacantidadpañol'"),
        cn, ado::adOpenKeyset, ado::adLockOptimistic);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.fields(QStringLiteral("clave")).toString(), QStringLiteral("VALIDACANTIDADPAÑOL"));
    EXPECT_EQ(rs.fields(QStringLiteral("CLAVE")).definedSize(), 100);

    // The settings table has no key: the row is written back by its rowid.
    rs.fields(QStringLiteral("VALOR")).setValue(QStringLiteral("SI"));
    rs.update();
    EXPECT_EQ(
        firstColumn(
            cn, QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'VALIDACANTIDADPAÑOL  '")),
        QVariantList{QStringLiteral("SI")});
}

} // namespace
