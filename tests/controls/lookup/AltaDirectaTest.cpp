/*
 * Tests the pure pieces of direct insertion into a lookup table. The table map gives each table
 * its required task and code width, and the next code is computed from the current maximum. The
 * description is cleaned before use. SQL text is built for the duplicate check, the maximum, the
 * insertion and the accounting-input script of the motive tables.
 */
#include "controls/lookup/AltaDirecta.h"

#include "platform/core/AppError.h"

#include <gtest/gtest.h>

namespace kv::busqueda {
namespace {

TEST(AltaDirecta, MapaDeTablasTareasYAnchos) {
    // Table names are matched regardless of case, so lower-case v_ta_rubros finds its task and
    // width of 4.
    EXPECT_EQ(tablaAlta("v_ta_rubros")->tarea, "D010301");
    EXPECT_EQ(tablaAlta("v_ta_rubros")->largo, 4);
    EXPECT_EQ(tablaAlta("V_MA_MANTENIMIENTOS")->tarea, "D010180");
    EXPECT_EQ(tablaAlta("V_MA_MANTENIMIENTOS")->largo, 25);
    EXPECT_EQ(tablaAlta("V_TA_VENDEDORES")->tarea, "D010160");
    EXPECT_TRUE(tablaAlta("V_TA_STATUS"));
    EXPECT_FALSE(tablaAlta("V_MA_ARTICULOS"));
    // A leading space makes the name unknown, just as a table outside the map, such as
    // V_MA_ARTICULOS, is unknown.
    EXPECT_FALSE(tablaAlta(" V_TA_Rubros"));
}

TEST(AltaDirecta, SiguienteCodigo) {
    struct {
        const char* maximo;
        bool hay;
        int largo;
        const char* esperado;
    } casos[] = {
        {"", false, 4, "   1"},     {"  12", true, 4, "  13"}, {" 999", true, 4, "1000"},
        {"9999", true, 4, "10000"}, {"9  1", true, 4, "  92"}, {"ABC", true, 4, "   1"},
        {"12AB", true, 4, "  13"},  {"1.5", true, 4, "   2"},  {"2.5", true, 4, "   4"},
        {"-3", true, 4, "  -2"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.maximo);
        // An absent maximum starts at 1, padded to the width ("   1"). " 999" becomes "1000", and
        // "9999" gives "10000", wider than 4 and not cut. Inner spaces are skipped, so "9  1"
        // reads 91 and gives 92. Only a leading number counts, so "12AB" gives 13 and "ABC" counts
        // as 0.
        EXPECT_EQ(codigoNuevo(siguienteNumero(c.maximo, c.hay), c.largo), QString::fromUtf8(c.esperado));
    }
    EXPECT_EQ(codigoNuevo(siguienteNumero("6", true), 25), QString(24, ' ') + "7");
    // A maximum too large to convert raises AppError instead of returning a number.
    EXPECT_THROW(siguienteNumero("99999999999", true), core::AppError);
}

TEST(AltaDirecta, DescripcionSinComasNiApostrofosCortadaA50) {
    // The ends are trimmed and commas and apostrophes dropped before the text is cut to 50
    // characters.
    EXPECT_EQ(descripcionNueva("  O'Higgins, sucursal  "), "OHiggins sucursal");
    EXPECT_EQ(descripcionNueva(QString(60, 'x')), QString(50, 'x'));
}

TEST(AltaDirecta, SentenciasConLosValoresEntreComillas) {
    // Values go in single quotes with inner apostrophes doubled, as in 'O''Higgins, sur'. The
    // duplicate check compares the stored description trimmed on both ends.
    EXPECT_EQ(sentenciaDuplicado("V_TA_Rubros", "DESCRIPCION", "O'Higgins, sur"),
              "SELECT DESCRIPCION FROM V_TA_Rubros where ltrim(rtrim(DESCRIPCION)) = 'O''Higgins, sur' ");
    // The maximum only looks at codes whose first character is a space or 9, so a full-width code
    // starting with another digit is not counted.
    EXPECT_EQ(sentenciaMaximo("V_TA_Rubros", "IDRubro"),
              "SELECT MAX(IDRubro) as IDRubro FROM V_TA_Rubros where (left(IDRubro,1) = ' ' or "
              "left(IDRubro,1) = '9') ");
    DatosAlta d;
    d.tabla = "V_TA_Rubros";
    d.campoCodigo = "IDRubro";
    d.campoDescripcion = "DESCRIPCION";
    d.codigo = "  13";
    d.descripcion = "BULONES";
    // The code and description are inserted exactly as given, with the code's padding kept.
    EXPECT_EQ(sentenciaAlta(d), "INSERT INTO V_TA_Rubros(IDRubro,DESCRIPCION) VALUES ('  13','BULONES')");
    d.tabla = "v_ma_mantenimientos";
    d.campoCodigo = "CODIGO";
    d.cuenta = " 1'1 ";
    // The maintenance table, matched here in lower case, gets the account as a third column,
    // trimmed and with its apostrophe doubled.
    EXPECT_EQ(sentenciaAlta(d),
              "INSERT INTO v_ma_mantenimientos(CODIGO,DESCRIPCION, CUENTA) VALUES ('  13','BULONES','1''1')");
    d.tabla = "V_TA_Cpra_Vta";
    d.campoCodigo = "IDCOND_CPRA_VTA";
    d.hoy = "'2024-03-05T00:00:00'";
    // The sale-conditions table gets fixed values for days, enabled-for and maximum discount. It
    // also gets d.hoy pasted verbatim, so that value must carry its own quotes.
    EXPECT_EQ(sentenciaAlta(d),
              "INSERT INTO V_TA_Cpra_Vta(IDCOND_CPRA_VTA,DESCRIPCION,CantidadDias,HabilitadoPara,DtoMaximo,"
              "FechaHora_Grabacion) VALUES ('  13','BULONES',1,'VC',100,'2024-03-05T00:00:00')");
}

TEST(AltaDirecta, GuionDeInputsOchoCondicionesConLaPlantilla) {
    // The callback gives the template value of each input column. Any column it returns empty for
    // is inserted as ''.
    const QString guion = guionInputs("V_TA_MotivoVta", "  13", [](const QString& c) {
        return c == "Repuestos"      ? QStringLiteral("1.1.0'1")
               : c == "V_DFI_IMPITC" ? QStringLiteral("9")
                                     : QString();
    });
    const QStringList lineas = guion.split("\r\n");
    // The script starts with CRLF, so the first piece is empty. The eight lines that follow insert
    // one row each, for condition codes 1 to 8 padded to four characters.
    ASSERT_EQ(lineas.size(), 9);
    EXPECT_EQ(lineas[0], "");
    EXPECT_TRUE(
        lineas[1].startsWith("INSERT INTO [dbo].[V_TA_Input_Ventas]([IdMotivoVta],[CondIva],[Repuestos],"));
    EXPECT_TRUE(
        lineas[1].contains("[COSTO_MERCADERIA],[V_DFI_IMPITC]) VALUES ('  13','   1','1.1.0''1','',"));
    // Template values are quoted like any other value, so 1.1.0'1 appears with a doubled
    // apostrophe on every line.
    EXPECT_TRUE(lineas[8].contains("VALUES ('  13','   8','1.1.0''1',"));
    EXPECT_TRUE(lineas[8].endsWith(",'','9')"));
    EXPECT_EQ(lineas[1].count("],["), 30); // 31 columns

    const QString compras = guionInputs("V_TA_MotivoCpra", "   2", [](const QString&) { return QString(); });
    EXPECT_TRUE(compras.startsWith("\r\nINSERT INTO V_TA_Input_Compras([IdMotivoCpra],[CondIva],"));
    // Purchase motives write 32 columns into V_TA_Input_Compras without the [dbo] prefix. A table
    // that is not a motive gives an empty script.
    EXPECT_EQ(compras.split("\r\n")[1].count("],["), 31); // 32 columns
    EXPECT_TRUE(compras.contains("[CFI_IVARI1],[CFI_IVARI2]) VALUES"));
    EXPECT_EQ(guionInputs("V_TA_Rubros", "1", [](const QString&) { return QString(); }), "");
    // The motive table name picks the input table regardless of case. The template is that table's
    // first row by motive code.
    EXPECT_EQ(sentenciaPlantillaInputs("v_ta_motivovta"),
              "SELECT top 1 * FROM V_TA_Input_Ventas order by idMotivoVta asc");
    EXPECT_EQ(sentenciaPlantillaInputs("V_TA_MotivoCpra"),
              "SELECT top 1 * FROM V_TA_Input_compras order by idMotivoCpra asc");
}

} // namespace
} // namespace kv::busqueda
