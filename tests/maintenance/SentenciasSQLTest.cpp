/*
 * Tests AgregarCampoValor, which turns one value into a SQL literal and appends the field and
 * literal to the shared list ParesCampoValor. ArmarSentenciaSQL and ArmarInsertValores then turn
 * that list into INSERT or UPDATE text and, unless told to keep it, empty it. SqlParaOracle
 * rewrites SQL Server syntax only when gConnString names an Oracle provider. Each test's first
 * AgregarCampoValor call passes true, which starts the list anew, so pairs left by an earlier test
 * do not leak in.
 */
#include "data/DB_Dll.h"
#include "maintenance/SentenciasSQL.h"
#include "support/ProgramDb.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

// valor is the raw input, comilla the quote argument, and literal the text expected in the stored
// pair.
struct CasoValor {
    const char* valor;
    const char* comilla;
    const char* literal;
};

class LiteralDeValor : public ::testing::TestWithParam<CasoValor> {};

TEST_P(LiteralDeValor, SeGuardaComoLiteralSQL) {
    const CasoValor& caso = GetParam();
    AgregarCampoValor(QStringLiteral("C"), QString::fromUtf8(caso.valor), QString::fromLatin1(caso.comilla),
                      true);
    ASSERT_EQ(ParesCampoValor.size(), 1u);
    EXPECT_EQ(ParesCampoValor[0].Campo, QStringLiteral("C"));
    EXPECT_EQ(ParesCampoValor[0].Valor, QString::fromUtf8(caso.literal));
}

// Cases traced: NULL in any case, or already quoted, becomes Null; "Nullidad" stays a string;
// embedded quotes are dropped, so D'Angelo becomes 'DAngelo'; an empty comilla leaves the value
// unquoted; "@" turns the decimal comma of 1,5 into 1.5; an empty value becomes ''.
INSTANTIATE_TEST_SUITE_P(Valores, LiteralDeValor,
                         ::testing::Values(CasoValor{"NULL", "'", "Null"}, CasoValor{"null", "'", "Null"},
                                           CasoValor{"Nullidad", "'", "'Nullidad'"},
                                           CasoValor{"ANA", "'", "'ANA'"},
                                           CasoValor{"D'Angelo", "'", "'DAngelo'"},
                                           CasoValor{"'NULL'", "'", "Null"}, CasoValor{"1'5", "", "15"},
                                           CasoValor{"1,5", "@", "1.5"}, CasoValor{"12", "", "12"},
                                           CasoValor{"", "'", "''"}));

TEST(ArmarSentenciaSQL, InsertConTresParesSinBlancosTrasLasComas) {
    AgregarCampoValor(QStringLiteral("Maquina"), QStringLiteral("PC1"), QStringLiteral("'"), true);
    AgregarCampoValor(QStringLiteral("Usuario"), QStringLiteral("ANA"), QStringLiteral("'"), false);
    AgregarCampoValor(QStringLiteral("Tarea"), QStringLiteral("NULL"), QStringLiteral("'"), false);
    QStringList sentencias{QStringLiteral("primera")};
    QString donde;
    // The statement is appended after the existing "primera" entry. Columns and values are joined
    // by commas with no blanks, and the false last argument empties the pairs.
    ArmarSentenciaSQL(ParesCampoValor, sentencias, QStringLiteral("Control_Acceso"), false, donde, false);
    ASSERT_EQ(sentencias.size(), 2);
    EXPECT_EQ(sentencias[1],
              QStringLiteral("INSERT INTO Control_Acceso (Maquina,Usuario,Tarea) VALUES ('PC1','ANA',Null)"));
    EXPECT_TRUE(ParesCampoValor.empty());
}

// The WHERE clause is added only when donde lacks it, detected regardless of case, and the
// finished clause is written back into donde.
TEST(ArmarSentenciaSQL, UpdateAgregaWhereSoloCuandoFalta) {
    struct Caso {
        QString donde;
        QString condicion;
    };
    const Caso casos[] = {
        {QStringLiteral("CLAVE = 'X'"), QStringLiteral(" WHERE CLAVE = 'X'")},
        {QStringLiteral(" where CLAVE = 'X'"), QStringLiteral(" where CLAVE = 'X'")},
    };
    for (const Caso& caso : casos) {
        // The true here resets the list each iteration, which is why the pair count is exactly 2
        // after the pairs were kept.
        AgregarCampoValor(QStringLiteral("VALOR"), QStringLiteral("SI"), QStringLiteral("'"), true);
        AgregarCampoValor(QStringLiteral("GRUPO"), QStringLiteral("DATOS"), QStringLiteral("'"), false);
        QStringList sentencias;
        QString donde = caso.donde;
        ArmarSentenciaSQL(ParesCampoValor, sentencias, QStringLiteral("TA_CONFIGURACION"), true, donde, true);
        EXPECT_EQ(donde, caso.condicion);
        EXPECT_EQ(
            sentencias.value(0),
            QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'SI',GRUPO = 'DATOS' ") + caso.condicion);
        EXPECT_EQ(ParesCampoValor.size(), 2u) << "Conservar keeps the pairs";
    }
}

// After the first ArmarSentenciaSQL emptied the list, a pair added without reset yields a
// statement with only column B.
TEST(ArmarSentenciaSQL, UnParAgregadoSinEmpezarRegistroNoArrastraColumnaVacia) {
    AgregarCampoValor(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("'"), true);
    QStringList sentencias;
    QString donde;
    ArmarSentenciaSQL(ParesCampoValor, sentencias, QStringLiteral("T"), false, donde, false);
    AgregarCampoValor(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("'"), false);
    ArmarSentenciaSQL(ParesCampoValor, sentencias, QStringLiteral("T"), false, donde, false);
    EXPECT_EQ(sentencias.value(1), QStringLiteral("INSERT INTO T (B) VALUES ('2')"));
}

TEST(ArmarInsertValores, ExtiendeElTextoYVaciaLaLista) {
    AgregarCampoValor(QStringLiteral("TC"), QStringLiteral("FA"), QStringLiteral("'"), true);
    AgregarCampoValor(QStringLiteral("IdComplemento"), QStringLiteral("0"), QStringLiteral("@"), false);
    QString texto = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
    // Appends "(columns) VALUES (values)" to the given text; "@" leaves the 0 unquoted, and the
    // list is emptied afterwards.
    ArmarInsertValores(texto, ParesCampoValor, true);
    EXPECT_EQ(texto, QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,IdComplemento) VALUES ('FA',0)"));
    EXPECT_TRUE(ParesCampoValor.empty());
}

class SqlParaOracleTest : public ::testing::Test {
protected:
    // The tests overwrite gDB().gConnString, so the program is reset after each one.
    void TearDown() override { testsupport::reiniciarPrograma(); }
};

TEST_F(SqlParaOracleTest, EnSqlServerTodoVuelveIgual) {
    // A SQLOLEDB connection string counts as SQL Server, so every text comes back unchanged.
    gDB().gConnString = QStringLiteral("PROVIDER=SQLOLEDB;Server=SRV;Database =EMPRESA;");
    for (const QString& sql : {QStringLiteral("LEN"), QStringLiteral("Select TOP 1 * from Control_Acceso ")})
        EXPECT_EQ(SqlParaOracle(sql), sql);
}

TEST_F(SqlParaOracleTest, EnOracleReescribeLenYTop) {
    gDB().gConnString = QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=EMPRESA;");
    EXPECT_EQ(SqlParaOracle(QStringLiteral("len")), QStringLiteral("LENGTH"));
    EXPECT_EQ(SqlParaOracle(QStringLiteral("ltrim")), QStringLiteral("ltrim"));
    EXPECT_EQ(SqlParaOracle(QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ")),
              QStringLiteral("Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 "));
    EXPECT_EQ(SqlParaOracle(QStringLiteral("Select Nombre from TA_USUARIOS")),
              QStringLiteral("Select Nombre from TA_USUARIOS"));
    // Without a star there is nothing to place the limit after.
    EXPECT_EQ(SqlParaOracle(QStringLiteral("select top 5 Nombre from T")),
              QStringLiteral("select top 5 Nombre from T"));
}

} // namespace
