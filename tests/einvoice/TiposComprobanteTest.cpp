/*
 * Tests creation of voucher types per point of sale against the program's test database. It covers
 * the next book number for a code, the points of sale read from the configuration, and the SQL
 * batch text one point of sale gets. It also checks how CrearTiposComprobante inserts FC, NC and
 * ND once per point, leaves a code alone where it already exists for that point, and reports the
 * points whose batch failed while the others go on.
 */
#include "einvoice/TiposComprobante.h"

#include "config/Preload.h"
#include "support/ProgramDb.h"

#include <gtest/gtest.h>

using namespace kv::efactura;

namespace {

class TiposComprobanteTest : public testsupport::ProgramDb {
protected:
    // Every test runs with business unit "1"; the rows created read it back right-aligned as "
    // 1", as tipos(5) expects.
    void SetUp() override { kv::gPrecarga.UNegocio = QStringLiteral("1"); }

    // Rows of the types whose A-letter point of sale is pv, ordered by code so FC, NC and ND come
    // in that order, each row's columns joined as the expected strings show.
    QStringList tipos(int pv) {
        return filas(
            QStringLiteral("SELECT CODIGO, UNEGOCIO, TALONARIO, A_SUC_DEFAULT, B_SUC_DEFAULT, Signo, "
                           "DEBEHABER, ES, A_NRO_HASTA, LETRAS FROM V_TA_CPTE WHERE A_SUC_DEFAULT = %1 "
                           "ORDER BY CODIGO")
                .arg(pv));
    }
    int cuenta() { return filas(QStringLiteral("SELECT COUNT(*) FROM V_TA_CPTE")).first().toInt(); }
};

TEST_F(TiposComprobanteTest, ElTalonarioSiguienteEsElMayorMasUnoOUno) {
    // FC's highest book in the demo rows is 1, so the next is 2; a code with no rows starts at 1.
    EXPECT_EQ(nuevoTalonario(QStringLiteral("FC")), QStringLiteral("2"));
    EXPECT_EQ(nuevoTalonario(QStringLiteral("XX")), QStringLiteral("1"));
    ejecutar(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO) VALUES ('NC', 4)"));
    EXPECT_EQ(nuevoTalonario(QStringLiteral("NC")), QStringLiteral("5"));
    // A quote in the code reaches the statement as a literal, not as SQL.
    EXPECT_EQ(nuevoTalonario(QStringLiteral("F' OR '1'='1")), QStringLiteral("1"));
}

TEST_F(TiposComprobanteTest, LosPuntosDeVentaSeLeenComoNumeroYLosVaciosOCeroNoCuentan) {
    guardar(QStringLiteral("PV_EFACTURA"), QStringLiteral(" "));
    guardar(QStringLiteral("PV_eFactura1"), QStringLiteral("0003"));
    guardar(QStringLiteral("PV_eFactura2"), QStringLiteral("0"));
    guardar(QStringLiteral("PV_eFactura3"), QStringLiteral("7,8"));
    guardar(QStringLiteral("PV_eFactura5"), QStringLiteral("3"));
    // Blank and "0" values add nothing, "0003" reads as 3, "7,8" gives two points, and the
    // repeated 3 stays, in key order.
    EXPECT_EQ(PuntosDeVentaConfigurados(), (QList<int>{3, 7, 8, 3}));
}

TEST_F(TiposComprobanteTest, CadaPuntoNuevoRecibeLosTresTiposYUnaSegundaVueltaNoAgregaNada) {
    const int antes = cuenta();
    // Point of sale 1 already has its three types in the demo rows; 5 and 6 are new.
    EXPECT_TRUE(CrearTiposComprobante({1, 5, 6, 5}).isEmpty());
    // Six new rows, three for 5 and three for 6; the repeated 5 and the already-filled 1 add
    // nothing.
    EXPECT_EQ(cuenta(), antes + 6);
    // FC and ND are debits (sign 1, D, S) and NC a credit (sign -1, H, E); both letter columns
    // carry point 5, numbered up to 9999999.
    EXPECT_EQ(tipos(5), (QStringList{
                            "FC|   1|2|5|5|1|D|S|9999999|AB",
                            "NC|   1|2|5|5|-1|H|E|9999999|AB",
                            "ND|   1|2|5|5|1|D|S|9999999|AB",
                        }));
    // Consecutive books: each batch runs before the next point of sale's books are taken.
    EXPECT_EQ(filas(QStringLiteral("SELECT DISTINCT TALONARIO FROM V_TA_CPTE WHERE A_SUC_DEFAULT = 6")),
              QStringList{"3"});
    EXPECT_TRUE(CrearTiposComprobante({1, 5, 6}).isEmpty());
    // A second run finds every code in place and inserts nothing.
    EXPECT_EQ(cuenta(), antes + 6);
}

TEST_F(TiposComprobanteTest, UnCodigoPresenteEnLaLetraBSoloFrenaEseCodigo) {
    ejecutar(
        QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, UNEGOCIO, TALONARIO, A_SUC_DEFAULT, B_SUC_DEFAULT) "
                       "VALUES ('NC', '   9', 7, 99, 4)"));
    // The existing NC names 4 only as its B-letter point, yet that stops NC for 4 while FC and ND
    // are still created.
    EXPECT_TRUE(CrearTiposComprobante({4}).isEmpty());
    EXPECT_EQ(filas(QStringLiteral("SELECT CODIGO FROM V_TA_CPTE WHERE A_SUC_DEFAULT = 4 ORDER BY CODIGO")),
              (QStringList{"FC", "ND"}));
}

TEST_F(TiposComprobanteTest, ElLoteTieneElTextoDelProgramaConElPuntoSinCerosYLaUnidadComoLiteral) {
    // The quote in the unit is doubled inside its literal and its trailing space kept; FC's book 2
    // and NC's book 3 close their rows.
    const QString lote = LoteTiposComprobante(5, QStringLiteral("O'B "), 2, 3, 4);
    const QStringList partes = lote.split(QStringLiteral("\r\n"));
    // One statement per code, joined by CRLF with nothing after the last.
    ASSERT_EQ(partes.size(), 3);
    EXPECT_EQ(partes[0],
              QStringLiteral(
                  " IF NOT EXISTS (SELECT * FROM V_TA_CPTE WHERE CODIGO='FC' AND (A_SUC_DEFAULT='5' or "
                  "B_SUC_DEFAULT='5'))  INSERT INTO V_TA_CPTE (CODIGO,DESCRIPCION,SISTEMA,DEBEHABER,ES,"
                  "PIDEVENCIMIENTO,ModificaNumeracion,A_SUC_DEFAULT,A_ULTIMO_NRO,A_NRO_DESDE,A_NRO_HASTA,"
                  "B_SUC_DEFAULT,B_ULTIMO_NRO,B_NRO_DESDE,B_NRO_HASTA,LETRAS,Signo,Unegocio, Talonario) "
                  "VALUES ('FC','FACTURA','Ventas','D','S',0,1,5,1,1,9999999,5,1,1,9999999,'AB',1,'O''B ',"
                  "2) "));
    EXPECT_TRUE(partes[1].contains(
        QStringLiteral("VALUES ('NC','NOTA DE CREDITO','Ventas','H','E',0,1,5,1,1,9999999,5,"
                       "1,1,9999999,'AB',-1,'O''B ',3) ")));
    EXPECT_TRUE(partes[2].contains(QStringLiteral("CODIGO='ND'")));
}

TEST_F(TiposComprobanteTest, UnLoteQueFallaSeInformaYLosDemasPuntosSiguen) {
    esquema(
        QStringLiteral("CREATE TRIGGER falla_pv7 BEFORE INSERT ON V_TA_CPTE WHEN NEW.A_SUC_DEFAULT = 7 "
                       "BEGIN SELECT RAISE(ABORT, 'rechazado'); END"));
    // The trigger refuses every insert for point 7, so 7 comes back as failed while point 8 still
    // gets its three types.
    EXPECT_EQ(CrearTiposComprobante({7, 8}), QList<int>{7});
    EXPECT_EQ(tipos(8).size(), 3);
}

} // namespace
