// The ODBC driver manager, loaded when the first server connection opens: a library that is missing or is
// not the driver manager is refused whole, and a workstation without it still opens a file database while
// a server connection says what to install.

#include "ScratchDb.h"
#include "platform/ado/OdbcLibrary.h"
#include "support/SinBiblioteca.h"

#include <QCoreApplication>

using adotest::firstColumn;

namespace {

TEST(OdbcLibrary, LoadsOnlyALibraryWithEveryFunction) {
    struct Caso {
        const char* biblioteca;
        int version;
        bool carga;
        const char* motivo; // part of the reason given when it is refused
    };
    const Caso casos[] = {
        {"odbc", 2, true, ""},
        {"kv-no-such-odbc", 2, false, "kv-no-such-odbc"},
        // Loads, but is not the driver manager: none of its functions may be called.
        {"z", 1, false, "SQLAllocHandle not found"},
    };
    for (const Caso& c : casos) {
        ado::OdbcApi api;
        QString motivo;
        EXPECT_EQ(ado::loadOdbcApi(QString::fromLatin1(c.biblioteca), c.version, api, &motivo), c.carga)
            << c.biblioteca << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(QString::fromLatin1(c.motivo))) << c.biblioteca << motivo.toStdString();
#define KV_EXPECT_RESOLVED(name) EXPECT_EQ(api.name != nullptr, c.carga) << c.biblioteca << " " #name;
        KV_ODBC_FUNCTIONS(KV_EXPECT_RESOLVED)
#undef KV_EXPECT_RESOLVED
    }
}

// The same test runs twice: here it starts itself again where the driver manager's file cannot be loaded,
// and there (KV_PRUEBA_SIN_ODBC set) it checks what a connection does.
TEST(OdbcLibrary, WithoutTheDriverManagerServersSayWhatToInstallAndFilesStillOpen) {
    if (qEnvironmentVariableIsSet("KV_PRUEBA_SIN_ODBC")) {
        const QString servidores[] = {
            QStringLiteral("DRIVER={SQLite3};Database=:memory:;"),
            QStringLiteral("PROVIDER=SQLOLEDB;Server=srv01;Database=KV;UId=kv;Pwd=secreto;"),
            QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User ID=kv;Password=secreto;"),
        };
        for (const QString& servidor : servidores) {
            ado::Connection cn;
            try {
                cn.open(servidor);
                ADD_FAILURE() << "opened " << servidor.toStdString();
            } catch (const ado::Error& e) {
                EXPECT_TRUE(e.description().contains(QStringLiteral("unixODBC")))
                    << e.description().toStdString();
            }
            ASSERT_EQ(cn.errors().count(), 1) << servidor.toStdString();
            EXPECT_TRUE(
                cn.errors()[0].description.contains(QStringLiteral("administrador de controladores ODBC")));
            EXPECT_FALSE(cn.errors()[0].description.contains(QStringLiteral("secreto")));
            EXPECT_EQ(cn.state(), ado::adStateClosed);
        }
        adotest::ScratchDb db(QStringLiteral("CREATE TABLE T (N INT);\nINSERT INTO T VALUES (7);\n"));
        ado::Connection archivo;
        archivo.open(db.connectionString());
        EXPECT_EQ(firstColumn(archivo, QStringLiteral("SELECT N FROM T")), QVariantList{7});
        return;
    }
    const QString biblioteca = testsupport::archivoDeBiblioteca(QStringLiteral("odbc"), 2);
    if (biblioteca.isEmpty()) GTEST_SKIP() << "the ODBC driver manager is not installed";
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("KV_PRUEBA_SIN_ODBC"), QStringLiteral("1"));
    testsupport::Corrida corrida;
    QString motivo;
    if (!testsupport::correrSinBiblioteca(
            biblioteca, QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=OdbcLibrary."
                            "WithoutTheDriverManagerServersSayWhatToInstallAndFilesStillOpen")},
            entorno, &corrida, &motivo))
        GTEST_SKIP() << motivo.toStdString();
    EXPECT_EQ(corrida.codigo, 0) << corrida.salida.toStdString() << corrida.errores.toStdString();
    EXPECT_TRUE(corrida.salida.contains(QStringLiteral("[  PASSED  ] 1 test")))
        << corrida.salida.toStdString();
}

} // namespace
