/*
 * Checks the table catalogue as a pure function. describirTabla takes a table name and an
 * EstadoCatalogo holding the article switch and the account, and gives the description and code
 * columns, the table searched, the name handed back, an extra SQL condition and the calendar and
 * salesman flags. One table of cases covers every name; separate tests check the phone-union query
 * and the quoting in filtroVendedor.
 */
#include "controls/lookup/CatalogoTablas.h"

#include <gtest/gtest.h>

namespace kv::busqueda {
namespace {

// tb is the input name and articulosApagados sets the article switch. The remaining fields are
// expected results: tabla is the table searched and tbDevuelto the name handed back, which differ
// for rewritten names such as FIS_TA_IVA, which becomes TA_IVA for both.
struct Caso {
    const char* tb;
    bool articulosApagados;
    bool respuesta;
    const char* descripcion;
    const char* codigo;
    const char* tabla;
    const char* tbDevuelto;
    const char* condicion;
    bool calendario = false;
    bool vendedor = false;
};

// Compared as exact text, so spacing matters: this condition starts with "and" with no blank
// before it, while kImputables starts and ends with blanks.
const char* const kCaja = "and (MEDIODEPAGO='' or MEDIODEPAGO IS NULL) and titulo = 0 AND CAJAYBANCO = 1";
const char* const kImputables =
    " and (TIPOVISTA IS NULL OR TIPOVISTA = '') AND (MEDIODEPAGO IS NULL OR MEDIODEPAGO = '' OR MEDIODEPAGO "
    "= 'RI' OR "
    "MEDIODEPAGO = 'RG' OR MEDIODEPAGO = 'RB')  AND TITULO = 0 AND Dada_De_Baja = 0 ";

// A refused name still yields its names: " V_TA_Rubros" gives false with tabla trimmed to
// "V_TA_Rubros" but tb kept with its blank. In the V_TA_ rows the code column is ID followed by
// the rest of the name as the caller wrote it, so "v_ta_rubros" gives "IDrubro".
const Caso kCasos[] = {
    // Customers and suppliers: the salesman filter follows.
    {"VT_CLIENTES", false, true, "Razon_Social", "Codigo", "VT_CLIENTES", "VT_CLIENTES",
     "and Dada_De_Baja = 0", false, true},
    {"vt_proveedores", false, true, "Razon_Social", "Codigo", "vt_proveedores", "vt_proveedores",
     "and Dada_De_Baja = 0", false, true},
    // Vouchers: the caller's name is rewritten, the searched table keeps its own.
    {"V_TA_Cpte", false, true, "Descripcion", "Codigo", "V_TA_Cpte", "VT_TA_Cpte", ""},
    {"TA_COMPROBANTES", false, true, "Descripcion", "Codigo", "TA_COMPROBANTES", "VT_TA_Cpte", ""},
    {"TC", false, true, "DESCRIPCION", "CODIGO", "TA_COMPROBANTES", "TA_COMPROBANTES", ""},
    {"TA_COMPROBANTES_1", false, true, "DESCRIPCION", "CODIGO", "TA_COMPROBANTES", "TA_COMPROBANTES", ""},
    {"V_TA_PERCEPCION", false, true, "DESCRIPCION", "IDPERCEPCION", "V_TA_PERCEPCION", "V_TA_PERCEPCION", ""},
    {"V_TA_UNIDADNEGOCIO", false, true, "DESCRIPCION", "CODIGO", "V_TA_UNIDADNEGOCIO", "V_TA_UNIDADNEGOCIO",
     ""},
    {"V_TA_CATEGORIAARTICULO", false, true, "DESCRIPCION", "idcategoria", "V_TA_CATEGORIAARTICULO",
     "V_TA_CATEGORIAARTICULO", ""},
    // The V_TA_ family: ID and the name after the prefix, in the caller's case, without a final s.
    {"V_TA_Rubros", false, true, "DESCRIPCION", "IDRubro", "V_TA_Rubros", "V_TA_Rubros", ""},
    {"v_ta_rubros", false, true, "DESCRIPCION", "IDrubro", "v_ta_rubros", "v_ta_rubros", ""},
    {"V_TA_CPRA_VTA", false, true, "DESCRIPCION", "IDCOND_CPRA_VTA", "V_TA_CPRA_VTA", "V_TA_CPRA_VTA", ""},
    {"V_TA_TipoArticulo", false, true, "DESCRIPCION", "IDTIPO", "V_TA_TipoArticulo", "V_TA_TipoArticulo", ""},
    {"V_TA_Cajas", false, true, "DESCRIPCION", "IDCajas", "V_TA_Cajas", "V_TA_Cajas", ""},
    {"V_TA_Tecnicos", false, true, "NOMBRE", "IDTecnico", "V_TA_Tecnicos", "V_TA_Tecnicos", ""},
    {"V_TA_MotivoVta", false, true, "DESCRIPCION", "IDMotivoVta", "V_TA_MotivoVta", "V_TA_MotivoVta", ""},
    // The P_ family: after the first five characters.
    {"P_TA_Areas", false, true, "Descripcion", "IDAreas", "P_TA_Areas", "P_TA_Areas", ""},
    {"P_TA_TITULOs", false, true, "Descripcion", "IDTITULO", "P_TA_TITULOs", "P_TA_TITULOs", ""},
    {"P_TA_IDIOMAS", false, true, "Descripcion", "IDIDIOMA", "P_TA_IDIOMAS", "P_TA_IDIOMAS", ""},
    {"P_MA_Empresas", false, true, "NombreEmpresa", "IDEmpresa", "P_MA_Empresas", "P_MA_Empresas", ""},
    {"P_SINDICATOS", false, true, "Descripcion", "IdSindicato", "P_SINDICATOS", "P_SINDICATOS", ""},
    {"P_TA_Funciones", false, true, "DESCRIPCION", "IDFunciones", "P_TA_Funciones", "P_TA_Funciones", ""},
    {"P_MA_Clientes", false, true, "RAZON_SOCIAL", "IDCLIENTE", "P_MA_Clientes", "P_MA_Clientes", ""},
    {"TA_TipoArticulo", false, true, "DESCRIPCION", "IDTIPO", "TA_TipoArticulo", "TA_TipoArticulo", ""},
    {"TA_Deposito", false, true, "DESCRIPCION", "IDDeposito", "TA_Deposito", "TA_Deposito", ""},
    {"V_MA_MANTENIMIENTOS", false, true, "DESCRIPCION", "CODIGO", "V_MA_MANTENIMIENTOS",
     "V_MA_MANTENIMIENTOS", ""},
    {"V_TA_VENDEDORES", false, true, "NOMBRE", "idvendedor", "V_TA_VENDEDORES", "V_TA_VENDEDORES", ""},
    // Articles, and the switch that turns their lookup off (not that of MA_ARTICULOS).
    {"V_MA_ARTICULOS", false, true, "DESCRIPCION", "IDARTICULO", "V_MA_ARTICULOS", "V_MA_ARTICULOS",
     "and SUSPENDIDO = 0"},
    {"V_MA_ARTICULOS", true, false, "", "", "V_MA_ARTICULOS", "V_MA_ARTICULOS", ""},
    {"MA_ARTICULOS", true, true, "DESCRIPCION", "IDARTICULO", "MA_ARTICULOS", "MA_ARTICULOS", ""},
    {"VT_MA_ARTICULOS", false, true, "DESCRIPCION", "IDARTICULO", "VT_MA_ARTICULOS", "VT_MA_ARTICULOS",
     "and SUSPENDIDO = 0"},
    {"MA_MODELOS", false, true, "NOMBRE", "NOMBRE", "MA_MODELOS", "MA_MODELOS", ""},
    {"MA_VEHICULOS", false, true, "MODELO", "PATENTE", "MA_VEHICULOS", "MA_VEHICULOS", ""},
    {"MV_EJERCICIOS", false, true, "DESCRIPCION", "PERIODO", "MV_EJERCICIOS", "MV_EJERCICIOS", ""},
    {"TA_USUARIOS", false, true, "NOMBRE", "NOMBRE", "TA_USUARIOS", "TA_USUARIOS", ""},
    // Names taken by their prefix.
    {"TA_IVA", false, true, "DESCRIPCION", "CODIGO", "TA_IVA", "TA_IVA", ""},
    {"FIS_TA_IVA", false, true, "DESCRIPCION", "CODIGO", "TA_IVA", "TA_IVA", ""},
    {"ma_clientes_zona", false, true, "Razon_Social", "Codigo", "ma_clientes_zona", "ma_clientes_zona", ""},
    {"MA_ZONAS", false, true, "Descripcion", "Codigo", "MA_ZONAS", "MA_ZONAS", ""},
    {"[MA_CAMIONES]", false, true, "nombre", "Codigo", "[MA_CAMIONES]", "[MA_CAMIONES]", ""},
    {"[MA_OTROS]", false, false, "", "", "[MA_OTROS]", "[MA_OTROS]", ""},
    {"MV_PROYECTOS", false, true, "ASUNTO", "ID", "MV_PROYECTOS", "MV_PROYECTOS", ""},
    {"MV_OTROS", false, false, "", "", "MV_OTROS", "MV_OTROS", ""},
    // Accounts: the conditions rewrite the table.
    {"MA_CUENTAS", false, true, "Descripcion", "Codigo", "MA_CUENTAS", "MA_CUENTAS",
     " and Dada_De_Baja = 0 "},
    {"MA_CUENTAS_CAJAYBANCO", false, true, "Descripcion", "Codigo", "MA_CUENTAS", "MA_CUENTAS_CAJAYBANCO",
     kCaja},
    {"MA_CUENTAS/SOLOIMPUTABLES", false, true, "Descripcion", "Codigo", "MA_CUENTAS",
     "MA_CUENTAS/SOLOIMPUTABLES", kImputables},
    {"MA_CONTACTOS", false, true, "Nombre_y_Apellido", "IdContacto", "MA_CONTACTOS", "MA_CONTACTOS", ""},
    {"V_TA_FAMILIAS", false, true, "DESCRIPCION", "IDFAMILIA", "V_TA_FAMILIAS", "V_TA_FAMILIAS", ""},
    {"SERIE", false, true, "Descripcion", "CodigoOpcional", "VT_MP_PAGOS", "SERIE", ""},
    {"mpago", false, true, "Descripcion", "CodigoOpcional", "VT_MP_PAGOS", "mpago", ""},
    {"V_TA_MOTIVOS", false, true, "DESCRIPCION", "CODIGO", "V_TA_MOTIVOS", "V_TA_MOTIVOS", ""},
    {"Fecha", false, true, "", "", "Fecha", "Fecha", "", true},
    // Refused: no rule, no columns, surrounding blanks, or not a table name.
    {"V_TA_STATUS", false, false, "", "", "V_TA_STATUS", "V_TA_STATUS", ""},
    {" V_TA_Rubros", false, false, "", "", "V_TA_Rubros", " V_TA_Rubros", ""},
    {" MA_CUENTAS", false, false, "", "", "MA_CUENTAS", " MA_CUENTAS", ""},
    {"ARTICULOS", false, false, "", "", "ARTICULOS", "ARTICULOS", ""},
    {"TA_X WHERE 1=1; DELETE TA_USUARIOS", false, false, "", "", "TA_X WHERE 1=1; DELETE TA_USUARIOS",
     "TA_X WHERE 1=1; DELETE TA_USUARIOS", ""},
    {"", false, false, "", "", "", "", ""},
};

// Every case starts from a fresh state, so the article switch of one case cannot reach the next.
// SCOPED_TRACE names the failing table and whether articles were off.
TEST(CatalogoTablas, CadaTablaDaSusColumnasSuTablaYSuCondicion) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(std::string("tabla \"") + c.tb + "\"" +
                     (c.articulosApagados ? " con artículos apagados" : ""));
        EstadoCatalogo estado;
        estado.deshabilitarArticulos = c.articulosApagados;
        // fromUtf8 keeps accented characters and the empty name as they are.
        const ResultadoCatalogo r = describirTabla(QString::fromUtf8(c.tb), estado);
        EXPECT_EQ(r.respuesta, c.respuesta);
        EXPECT_EQ(r.campoDescripcion, QString::fromUtf8(c.descripcion));
        EXPECT_EQ(r.campoCodigo, QString::fromUtf8(c.codigo));
        EXPECT_EQ(r.tabla, QString::fromUtf8(c.tabla));
        EXPECT_EQ(r.tb, QString::fromUtf8(c.tbDevuelto));
        EXPECT_EQ(r.condicionExtra, QString::fromUtf8(c.condicion));
        EXPECT_EQ(r.calendario, c.calendario);
        EXPECT_EQ(r.filtroVendedor, c.vendedor);
    }
}

TEST(CatalogoTablas, TelefonosDeLaCuentaConLaCuentaEntreComillas) {
    EstadoCatalogo estado;
    // The account is trimmed and its quote doubled, giving the literal '11''20' in the voucher
    // branch.
    estado.cuenta = QStringLiteral(" 11'20 ");
    const ResultadoCatalogo r = describirTabla(QStringLiteral("VT_CLIENTES_TEL"), estado);
    EXPECT_TRUE(r.respuesta);
    EXPECT_EQ(r.campoDescripcion, "TELEFONO");
    EXPECT_EQ(r.campoCodigo, "CODIGO");
    EXPECT_EQ(r.tabla, r.tb);
    // Keeps phones with no letters and at least six digits. The digit count is the length lost
    // when every digit is removed: "4555-1234" loses 8 of 9 characters and passes, while "45-12"
    // loses only 4 and fails.
    const QString filtro =
        "TELEFONO IS NOT NULL AND TELEFONO NOT LIKE '%[a-zA-Z]%' AND (LEN(TELEFONO) - "
        "LEN(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(TELEFONO,'0','')"
        ",'1',''),"
        "'2',''),'3',''),'4',''),'5',''),'6',''),'7',''),'8',''),'9',''))) >= 6";
    // Both branches append " - " and the trimmed name only when it is not empty. The union is
    // wrapped as derived table X and used as the searched table.
    EXPECT_EQ(r.tabla,
              "(SELECT CODIGO, (TELEFONO + ISNULL(' - ' + NULLIF(LTRIM(RTRIM(RAZON_SOCIAL)), ''), '')) AS "
              "TELEFONO FROM VT_CLIENTES WHERE " +
                  filtro +
                  " UNION SELECT DISTINCT IDCOMPROBANTE AS CODIGO, (TELEFONO + ISNULL(' - ' + "
                  "NULLIF(LTRIM(RTRIM(NOMBRE)), ''), '')) AS TELEFONO FROM V_MV_CPTE WHERE CUENTA = '11''20' "
                  "AND " +
                  filtro + ") AS X");
}

TEST(CatalogoTablas, FiltroDeVendedorConElCodigoEntreComillas) {
    // The salesman code keeps its padding and has each quote doubled, so "1' OR '1'='1" stays one
    // string literal.
    EXPECT_EQ(filtroVendedor(QStringLiteral("  7")), " and IDVENDEDOR = '  7'");
    EXPECT_EQ(filtroVendedor(QStringLiteral("1' OR '1'='1")), " and IDVENDEDOR = '1'' OR ''1''=''1'");
}

} // namespace
} // namespace kv::busqueda
