// Account checks, the account check digit, month lengths and the next fixed-asset codes.

#include "ContabilidadFixture.h"

#include "accounting/Lbc_Asiento.h"
#include "platform/core/AppError.h"

#include <gtest/gtest.h>

using accounting::Lbc_Asiento;

namespace {

// Adds four accounts: one with a NULL TITULO, one retired, one blocked, and a code containing a
// quote, written as 'O''X' in the SQL literal.
class CuentasTest : public ContabilidadDb {
protected:
    CuentasTest() {
        ejecutar(
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TITULO, Dada_De_Baja, BLOQUEO, Bienes, AJUSTE) "
            "VALUES "
            "('119010001', 'SIN TITULO', NULL, 0, 0, 1, 1), "
            "('119010002', 'DADA DE BAJA', 0, 1, 0, 0, 0), "
            "('119010003', 'BLOQUEADA', 0, 0, 1, 0, 0), "
            "('O''X', 'CON COMILLA', 0, 0, 0, 0, 0)");
    }
    Lbc_Asiento rules;
};

TEST_F(CuentasTest, CuentasImputables) {
    struct Caso {
        QString cuenta;
        bool resultado;
    } const casos[] = {
        {"111010001", true},  {"  111010001 ", true},  {QStringLiteral("111010001") + QChar(0), true},
        {"111", false},       // a heading
        {"999", false},       // missing
        {"119010001", true},  // no heading mark
        {"119010002", false}, // retired
        {"119010003", false}, // blocked
        {"O'X", true},        {"X' OR '1'='1", false},
    };
    // Codes are trimmed, and a trailing NUL character is ignored. A heading (111), a missing code,
    // a retired account and a blocked one are not postable. A NULL heading mark counts as
    // postable. A code with a real quote is found, and an injected clause is not.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuenta.toStdString());
        EXPECT_EQ(rules.CuentaImputable(c.cuenta), c.resultado);
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(CuentasTest, ExisteCuentasDevuelveLosDatosSoloDeUnaCuentaEnUso) {
    QVariant tipo = "t", nombre = "n", bienes = "b", ajuste = "a";
    EXPECT_FALSE(rules.ExisteCuentas("119010002", &tipo, &nombre, &bienes, &ajuste));
    EXPECT_FALSE(rules.ExisteCuentas("119010003", &tipo, &nombre, &bienes, &ajuste));
    EXPECT_FALSE(rules.ExisteCuentas("NADA", &tipo, &nombre, &bienes, &ajuste));
    // Failed lookups leave all four outputs as they were.
    EXPECT_EQ(QVariantList({tipo, nombre, bienes, ajuste}), QVariantList({"t", "n", "b", "a"}));

    EXPECT_TRUE(rules.ExisteCuentas(" 119010001 ", &tipo, &nombre, &bienes, &ajuste));
    // The NULL TITULO comes back as a null QVariant, not as false.
    EXPECT_TRUE(tipo.isNull());
    EXPECT_EQ(nombre.toString(), "SIN TITULO");
    EXPECT_TRUE(bienes.toBool());
    EXPECT_TRUE(ajuste.toBool());
    // The output pointers are optional, and a heading account such as "111" still counts as
    // existing.
    EXPECT_TRUE(rules.ExisteCuentas("111"));
}

TEST_F(CuentasTest, DatosAdicionalesCierranElRecordsetDelLlamador) {
    ejecutar("INSERT INTO MA_CUENTASADIC (Codigo) VALUES ('111010001')");
    ado::RecordsetPtr rs = std::make_shared<ado::Recordset>();
    rs->open("SELECT * FROM TA_USUARIOS", *kv::gDB().gCnn);
    // The caller's recordset, opened here on another table, ends up closed whether the account is
    // found or not.
    EXPECT_TRUE(rules.ExisteDatosAdicionales(" 111010001 ", rs));
    EXPECT_EQ(rs->state(), ado::adStateClosed);
    EXPECT_FALSE(rules.ExisteDatosAdicionales("411010001", rs));
    EXPECT_EQ(rs->state(), ado::adStateClosed);
}

TEST_F(CuentasTest, CalculoDVPesaNueveSieteCincoTresUno) {
    struct Caso {
        QVariant cuenta;
        int digito;
    } const casos[] = {
        {"", 0},        {"1", 9},       {"12", 23}, {"1.2", 19},     {"12345", 55},
        {"123456", 10}, {"999999", 30}, {"A1", 7},  {111010001, 25}, {"9999999999", 45},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuenta.toString().toStdString());
        // Examples: "12" gives 1×9 + 2×7 = 23, and "1.2" gives 9 + 0×7 + 2×5 = 19, with the
        // non-digit adding nothing.
        EXPECT_EQ(rules.CalculoDV(c.cuenta), c.digito);
    }
    EXPECT_THROW(rules.CalculoDV(QVariant()), core::AppError);
    // Eight hundred nines make a sum too large for 16 bits, so the call throws.
    EXPECT_THROW(rules.CalculoDV(QString(800, u'9')), core::AppError); // beyond a 16-bit sum
}

TEST_F(CuentasTest, UltimoDiaDelMes) {
    struct Caso {
        const char* mes;
        const char* anio;
        int dia;
    } const casos[] = {
        {"2", "2024", 29}, {"2", "2023", 28},  {"02", "2000", 29}, {"2", "1900", 28},
        {"4", "2024", 30}, {"12", "2024", 31}, {"1", "2025", 31},  {" 9 ", " 2025 ", 30},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.mes) + "/" + c.anio);
        // February follows the Gregorian leap rules: 2000 is leap and 1900 is not. Month and year
        // are trimmed.
        EXPECT_EQ(rules.UltimoDiaMes(c.mes, c.anio), c.dia);
    }
    // Months outside 1–12, empty, negative, fractional or non-numeric, throw, as does year 0.
    for (const char* mes : {"0", "13", "-1", "", "dos", "2.5"}) {
        SCOPED_TRACE(mes);
        EXPECT_THROW(rules.UltimoDiaMes(mes, "2024"), core::AppError);
    }
    EXPECT_THROW(rules.UltimoDiaMes("2", "0"), core::AppError);
}

TEST_F(CuentasTest, ProximosCodigosDeBienesDeUso) {
    EXPECT_EQ(rules.UltimoIDBienDeUso(), "1");
    ejecutar("INSERT INTO MA_BIENES (CODIGO, DESCRIPCION) VALUES (9, 'NUEVE'), (10, 'DIEZ'), (41, 'RODADO')");
    // The next code is the numeric maximum plus one, so 41 gives 42. An empty table gives "1".
    EXPECT_EQ(rules.UltimoIDBienDeUso(), "42");

    EXPECT_EQ(rules.UltimoIDNovedadBienDeUso("41"), "1");
    ejecutar("INSERT INTO MA_BIENES_novedades (CODIGO, ID) VALUES (41, 1), (41, 2), (41, 10), (9, 30)");
    // Novelties are counted per asset: code 41's highest ID, 10, gives 11, and code 9's 30 is
    // ignored. The code is trimmed.
    EXPECT_EQ(rules.UltimoIDNovedadBienDeUso(" 41 "), "11");
    EXPECT_TRUE(ui_.messages().isEmpty());

    // A code that is not a number is refused before any statement.
    for (const char* codigo : {"", "41 OR 1=1", "41; DELETE FROM MA_BIENES"}) {
        SCOPED_TRACE(codigo);
        // Each refused code raises its own box and returns an empty string. The row count
        // afterwards shows that the DELETE never ran.
        EXPECT_EQ(rules.UltimoIDNovedadBienDeUso(codigo), "");
    }
    EXPECT_EQ(ui_.messages().size(), 3);
    EXPECT_TRUE(ui_.messages()[0].title.contains("UltimoIdNovedadBienDeUso"));
    EXPECT_EQ(cuantas("SELECT COUNT(*) FROM MA_BIENES"), 3);
}

} // namespace
