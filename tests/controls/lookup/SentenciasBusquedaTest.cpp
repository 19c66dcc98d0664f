/*
 * Checks the text helpers behind a lookup search. sentenciaBusqueda turns a PedidoBusqueda (table,
 * description and code fields, search words, extra condition, optional price list) into a "select
 * top 100" statement. fmtLeerCodigo pads or cuts codes. textoFila and descripcionDeFila build and
 * split list rows. nombreParaAviso and fieldVal produce display text.
 */
#include "controls/lookup/SentenciasBusqueda.h"

#include <gtest/gtest.h>

namespace kv::busqueda {
namespace {

TEST(SentenciasBusqueda, LaTablaPorDescripcionYCodigoConLosBlancosComoComodin) {
    PedidoBusqueda p;
    p.tabla = "V_TA_Rubros";
    p.campoDescripcion = "DESCRIPCION";
    p.campoCodigo = "IDRubro";
    // Each blank between words becomes a % wildcard, so "tor ac" matches "%tor%ac%" in both the
    // description and the code field.
    p.buscar = "tor ac";
    EXPECT_EQ(sentenciaBusqueda(p),
              "select top 100 DESCRIPCION,IDRubro from V_TA_Rubros where (DESCRIPCION like '%tor%ac%' or "
              "IDRubro like "
              "'%tor%ac%' )   order by DESCRIPCION");
    p.condicionExtra = "and SUSPENDIDO = 0";
    // The single quote is doubled inside the literal, and condicionExtra goes after the closing
    // parenthesis, before the order by.
    p.buscar = "d'angelo";
    EXPECT_EQ(sentenciaBusqueda(p),
              "select top 100 DESCRIPCION,IDRubro from V_TA_Rubros where (DESCRIPCION like '%d''angelo%' or "
              "IDRubro "
              "like '%d''angelo%' )  and SUSPENDIDO = 0 order by DESCRIPCION");
}

TEST(SentenciasBusqueda, UnaListaDePreciosBuscaSusArticulosCualquieraSeaLaTabla) {
    PedidoBusqueda p;
    p.tabla = "V_TA_Rubros";
    p.campoDescripcion = "DESCRIPCION";
    p.campoCodigo = "IDRubro";
    p.buscar = "tor";
    // With a price list set, the query joins articles and prices whatever tabla says. The list id
    // "3" is right-aligned to four characters as '   3'.
    p.idLista = "3";
    p.condicionExtra = "and SUSPENDIDO = 0";
    EXPECT_EQ(
        sentenciaBusqueda(p),
        "select top 100 DESCRIPCION, v_ma_articulos.IDarticulo from v_ma_articulos inner join v_ma_precios "
        "on "
        "v_ma_articulos.idarticulo = v_ma_precios.idarticulo and idlista = '   3'   where "
        "(v_ma_articulos.idarticulo like '%tor%' or Descripcion like '%tor%')  and SUSPENDIDO = 0 order by "
        "DESCRIPCION ");
}

TEST(SentenciasBusqueda, LosModelosUnaVezCadaNombre) {
    PedidoBusqueda p;
    p.tabla = "ma_modelos";
    // When both fields are the same, there is one like clause, the table name is uppercased, and
    // the rows are grouped by that name.
    p.campoDescripcion = p.campoCodigo = "NOMBRE";
    p.buscar = "fal con";
    EXPECT_EQ(sentenciaBusqueda(p),
              "select top 100 NOMBRE from MA_MODELOS where NOMBRE like '%fal%con%'  GROUP BY NOMBRE ");
}

TEST(SentenciasBusqueda, FmtLeerCodigo) {
    struct {
        const char* codigo;
        int largo;
        const char* esperado;
    } casos[] = {
        {"12", 4, "  12"}, {"A12", 4, "A12"},    {"7", 0, "7"},  {" 7 ", 0, "  7"},
        {" A ", 0, "A"},   {"12345", 4, "1234"}, {"3", -1, "3"}, {"", 4, ""},
    };
    // Numeric codes are right-aligned to the width, letter codes stay as they are, and longer
    // codes are cut to the width. With width 0, " 7 " keeps its length right-aligned as "  7",
    // while " A " is trimmed.
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.codigo) + " / " + std::to_string(c.largo));
        EXPECT_EQ(fmtLeerCodigo(QString::fromUtf8(c.codigo), c.largo), QString::fromUtf8(c.esperado));
    }
}

TEST(SentenciasBusqueda, FilasYAviso) {
    const QString fila = textoFila("TORNILLO", "  12");
    // A row is the description, 50 blanks, then the code. A string too short to hold that layout
    // gives an empty description.
    EXPECT_EQ(fila, "TORNILLO" + QString(50, ' ') + "  12");
    EXPECT_EQ(descripcionDeFila(fila), "TORNILLO");
    EXPECT_EQ(descripcionDeFila("corto"), "");
    EXPECT_EQ(nombreParaAviso("V_TA_Rubros"), "Rubros");
    EXPECT_EQ(nombreParaAviso("v_ma_mantenimientos"), "mantenimientos");
    EXPECT_EQ(nombreParaAviso("TA_ESTADOS"), "ESTADOS");
    EXPECT_EQ(fieldVal(QVariant()), "");
    EXPECT_EQ(fieldVal(QVariant(12.5)), "12.5");
}

} // namespace
} // namespace kv::busqueda
