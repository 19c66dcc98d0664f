/*
 * Checks the lookup of a code in a table chosen by name: `ReglaDeConsulta` turns a name into the
 * table to read and its description, code and extra columns, `TablaConsultable` decides whether
 * the name may reach a statement, and `ConsultaPorTabla` runs the lookup on the demo database.
 * `consulta_` answers the dialog, recording each statement shown in `mostradas` and choosing the
 * row that matches `elegir`. With the definitions file present the lookup works in extended mode;
 * without it, in plain mode.
 */
#include "settings/ConsultaPorTabla.h"

#include "platform/qinw/QinWConsulta.h"
#include "support/ConsultaRespondida.h"
#include "support/ProgramDb.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using settings::ReglaDeConsulta;

// One expected rule: the name passed, the table actually read, and the description, code and extra
// columns; an empty `adicional` means the rule gives no extra column.
struct CasoRegla {
    const char* tabla;
    const char* tablaLeida;
    const char* descripcion;
    const char* codigo;
    const char* adicional;
};

// Derived keys keep the case of the name passed; fixed keys replace the derived one; prefix rules come
// after the named ones; the postal-code rule comes after whatever matched.
const CasoRegla kCasos[] = {
    {"v_ta_deposito", "v_ta_deposito", "DESCRIPCION", "IDdeposito", ""},
    {"V_TA_DEPOSITO", "V_TA_DEPOSITO", "DESCRIPCION", "IDDEPOSITO", ""},
    {"V_TA_Bancos", "V_TA_Bancos", "DESCRIPCION", "IDBanco", ""},
    {"V_TA_Tareas", "V_TA_Tareas", "DESCRIPCION", "IDTarea", ""},
    {"V_TA_Tecnicos", "V_TA_Tecnicos", "NOMBRE", "IDTecnico", ""},
    {"V_TA_Cpra_Vta", "V_TA_Cpra_Vta", "DESCRIPCION", "IDCOND_CPRA_VTA", ""},
    {"V_TA_TipoArticulo", "V_TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
    {"V_TA_Cajas", "V_TA_Cajas", "DESCRIPCION", "IDCajas", ""},
    {"TA_Rubros", "TA_Rubros", "DESCRIPCION", "IDRubro", ""},
    {"TA_Categoria", "TA_Categoria", "DESCRIPCION", "IDCategoria", ""},
    {"TA_TipoArticulo", "TA_TipoArticulo", "DESCRIPCION", "IDTIPO", ""},
    {"P_TA_Areas", "P_TA_Areas", "Descripcion", "IDAreas", ""},
    {"P_TA_Grupos", "P_TA_Grupos", "Descripcion", "IDGrupo", ""},
    {"P_TA_IDIOMAS", "P_TA_IDIOMAS", "Descripcion", "IDIDIOMA", ""},
    {"P_MA_Empresas", "P_MA_Empresas", "NombreEmpresa", "IDEmpresa", ""},
    {"P_TA_TITULOs", "P_TA_TITULOs", "Descripcion", "IDTITULO", ""},
    {"P_TA_Funciones", "P_TA_Funciones", "DESCRIPCION", "IDFunciones", ""},
    {"V_MA_ARTICULOS", "V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
    {"MA_ARTICULOS", "MA_ARTICULOS", "DESCRIPCION", "IDARTICULO", "DESCRIPCION"},
    {"V_TA_Cpte", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
    {"ta_comprobantes", "VT_TA_Cpte", "Descripcion", "Codigo", ""},
    {"TA_Cpte", "TA_Cpte", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
    {"TA_Monedas", "TA_Monedas", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
    {"TA_TIPODOCUMENTO", "TA_TIPODOCUMENTO", "DESCRIPCION", "CODIGO", "DESCRIPCION"},
    {"TA_USUARIOS", "TA_USUARIOS", "NOMBRE", "NOMBRE", ""},
    {"ta_codigospostales", "ta_codigospostales", "LOCALIDAD", "cp", "LOCALIDAD"},
    {"VT_PROVEEDORES", "VT_PROVEEDORES", "Razon_Social", "Codigo", ""},
    {"MA_PROVEEDORES", "MA_PROVEEDORES", "Razon_Social", "Codigo", "Razon_Social"},
    {"MA_CLIENTES", "MA_CLIENTES", "Razon_Social", "Codigo", "Codigo_sucursal"},
    {"MA_CUENTAS", "MA_CUENTAS", "Descripcion", "Codigo", "Descripcion"},
    {"MA_CHOFERES", "MA_CHOFERES", "APELLIDO, NOMBRES", "CODIGO", "NOMBRES"},
    {"[MA_CAMPOS]", "[MA_CAMPOS]", "nombre", "Codigo", "nombre"},
    {"MV_PROYECTOS", "MV_PROYECTOS", "ASUNTO", "ID", "ASUNTO"},
    {"MV_EJERCICIOS", "MV_EJERCICIOS", "DESCRIPCION", "PERIODO", "DESCRIPCION"},
};

// Each name in `kCasos` must have a rule and give exactly those columns; the trace names the table
// whose case failed.
TEST(ReglaDeConsultaTest, ColumnsPerTable) {
    for (const CasoRegla& caso : kCasos) {
        SCOPED_TRACE(caso.tabla);
        const settings::ReglaConsulta r = ReglaDeConsulta(QString::fromLatin1(caso.tabla));
        EXPECT_TRUE(r.conRegla);
        EXPECT_EQ(r.tabla, QString::fromLatin1(caso.tablaLeida));
        EXPECT_EQ(r.descripcion, QString::fromLatin1(caso.descripcion));
        EXPECT_EQ(r.codigo, QString::fromLatin1(caso.codigo));
        EXPECT_EQ(r.adicional, QString::fromLatin1(caso.adicional));
    }
}

// Blank, empty, hyphenated and unlisted bracketed names, among others, must neither be consultable
// nor yield a code column.
TEST(ReglaDeConsultaTest, NamesWithoutARuleAreNotLookedUp) {
    for (const char* tabla : {"V_MA_PRECIOS", "AP_COMPROBANTES", "VENTAS-FACTURACION", "FMTHORA", " ", "",
                              "IMPUTACION", "MV_ASIENTOS", "[MA_X]"}) {
        SCOPED_TRACE(tabla);
        EXPECT_FALSE(settings::TablaConsultable(QString::fromLatin1(tabla)));
        EXPECT_TRUE(ReglaDeConsulta(QString::fromLatin1(tabla)).codigo.isEmpty());
    }
    // A prefix rule matches, but only a plain name reaches a statement.
    EXPECT_TRUE(ReglaDeConsulta(QStringLiteral("MA_X; DROP TABLE MA_CUENTAS")).conRegla);
    EXPECT_FALSE(settings::TablaConsultable(QStringLiteral("MA_X; DROP TABLE MA_CUENTAS")));
    // The known name in lower case is still consultable, so the check does not depend on case.
    EXPECT_TRUE(settings::TablaConsultable(QStringLiteral("ma_cuentas")));
}

// The per-table lookup on the demo database, the dialog answered by the test (no definitions file until
// conArchivo).
class ConsultaPorTablaTest : public testsupport::ProgramDb {
protected:
    // Opening with WriteOnly creates the file, or empties one already there, at the path the
    // lookup reads; its presence alone switches to extended mode.
    void conArchivo() {
        QFile f(qinw::consulta().ArchivoConsultas);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)); // empty: present, but no definition
    }
    // The four strings `ConsultaPorTabla` takes by reference and rewrites in place.
    struct Resultado {
        QString tabla, descripcion, codigo, adicional;
    };
    // `r.tabla` is passed rather than `tabla`, so the result shows how the lookup rewrote the
    // name, e.g. "V_TA_Cpte" coming back as "VT_TA_Cpte"; `mostrar` is 0 or -1 in these tests.
    Resultado consultar(const QString& tabla, int mostrar) {
        Resultado r{tabla, {}, {}, {}};
        settings::ConsultaPorTabla(r.tabla, r.descripcion, r.codigo, r.adicional, mostrar, QString());
        return r;
    }

    // Lives as long as the test, so every statement shown during it is recorded here.
    testsupport::ConsultaRespondida consulta_;
};

// Even with `mostrar` 0, extended mode shows the dialog; choosing the row "CAJA EFECTIVO" returns
// its code 111010001, and the extra value is that row's description.
TEST_F(ConsultaPorTablaTest, ExtendedModeShowsEvenWithMostrarZeroAndHandsBackKeyAndExtraValue) {
    conArchivo();
    consulta_.elegir = QStringLiteral("CAJA EFECTIVO");
    const Resultado r = consultar(QStringLiteral("MA_CUENTAS"), 0);
    ASSERT_EQ(consulta_.mostradas.size(), 1u);
    EXPECT_EQ(consulta_.mostradas[0].statement, QStringLiteral("select Descripcion,Codigo from MA_CUENTAS "));
    EXPECT_EQ(consulta_.mostradas[0].keyColumn, QStringLiteral("Codigo"));
    EXPECT_EQ(r.codigo, QStringLiteral("111010001"));
    EXPECT_EQ(r.adicional, QStringLiteral("CAJA EFECTIVO"));
}

// Two lookups on the same table: the second dialog must list "Descripcion" once, not once per
// lookup.
TEST_F(ConsultaPorTablaTest, AdditionalColumnsDoNotPileUpFromOneLookupToTheNext) {
    conArchivo();
    consultar(QStringLiteral("MA_CUENTAS"), -1);
    consultar(QStringLiteral("MA_CUENTAS"), -1);
    ASSERT_EQ(consulta_.mostradas.size(), 2u);
    EXPECT_EQ(consulta_.mostradas[1].additionalColumns, QStringList{QStringLiteral("Descripcion")});
}

// `elegir` is left empty, so no row is chosen and both outputs come back empty.
TEST_F(ConsultaPorTablaTest, ExtendedModeWithoutAChoiceEmptiesCodeAndExtra) {
    conArchivo();
    const Resultado r = consultar(QStringLiteral("MA_CUENTAS"), -1);
    EXPECT_EQ(consulta_.mostradas.size(), 1u);
    EXPECT_TRUE(r.codigo.isEmpty());
    EXPECT_TRUE(r.adicional.isEmpty());
}

TEST_F(ConsultaPorTablaTest, ExtendedChoiceWithoutAnExtraValueKeepsTheExtraColumnName) {
    conArchivo();
    consulta_.elegir = QStringLiteral("111010001");
    // The statement names no "Descripcion" column for a definition that leaves it out.
    QFile f(qinw::consulta().ArchivoConsultas);
    // Reopening with WriteOnly truncates the empty file `conArchivo` made before the record is
    // written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Fixed-width record: a 100-byte field with "CUENTAS", a 100-byte table field, a 500-byte
    // field holding "|CODIGO|", 500 blank bytes, then CRLF.
    QByteArray reg = QByteArray("CUENTAS").leftJustified(100, ' ') +
                     QByteArray("MA_CUENTAS").leftJustified(100, ' ') +
                     QByteArray("|CODIGO|").leftJustified(500, ' ') + QByteArray(500, ' ') + "\r\n";
    f.write(reg);
    f.close();
    const Resultado r = consultar(QStringLiteral("MA_CUENTAS"), -1);
    ASSERT_EQ(consulta_.mostradas.size(), 1u);
    // The dialog adds the key and extra columns a definition lacks, so the extra value comes back.
    EXPECT_EQ(consulta_.mostradas[0].statement, QStringLiteral("select CODIGO,Descripcion from MA_CUENTAS "));
    // Choosing by the code 111010001 still returns that row's description as the extra value.
    EXPECT_EQ(r.codigo, QStringLiteral("111010001"));
    EXPECT_EQ(r.adicional, QStringLiteral("CAJA EFECTIVO"));
}

// Without the file the statement keeps the name's case as passed; the code comes back as the
// chosen value, while description and extra come back as column names.
TEST_F(ConsultaPorTablaTest, PlainModeWithoutTheFile) {
    consulta_.elegir = QStringLiteral("BANCO NACION CTA. CTE.");
    const Resultado r = consultar(QStringLiteral("ma_cuentas"), -1);
    ASSERT_EQ(consulta_.mostradas.size(), 1u);
    EXPECT_EQ(consulta_.mostradas[0].statement, QStringLiteral("select Descripcion,Codigo from ma_cuentas "));
    EXPECT_EQ(r.codigo, QStringLiteral("111020001"));
    EXPECT_EQ(r.descripcion, QStringLiteral("Descripcion"));
    EXPECT_EQ(r.adicional, QStringLiteral("Descripcion")); // the plain mode hands back the column name
}

// With no file and `mostrar` 0 no dialog opens; the outputs are the rule's table and column names.
TEST_F(ConsultaPorTablaTest, WithoutTheFileAndMostrarZeroNothingIsShownAndTheColumnsComeBack) {
    const Resultado r = consultar(QStringLiteral("V_TA_Cpte"), 0);
    EXPECT_TRUE(consulta_.mostradas.empty());
    EXPECT_EQ(r.tabla, QStringLiteral("VT_TA_Cpte"));
    EXPECT_EQ(r.codigo, QStringLiteral("Codigo"));
    EXPECT_EQ(r.descripcion, QStringLiteral("Descripcion"));
}

// `grabarSentencias` records every statement run; a name without a rule must run none, keep its
// name and leave the code empty.
TEST_F(ConsultaPorTablaTest, ATableWithoutARuleRunsNoStatement) {
    conArchivo();
    grabarSentencias();
    const Resultado r = consultar(QStringLiteral("VENTAS-FACTURACION"), -1);
    EXPECT_TRUE(consulta_.mostradas.empty());
    EXPECT_TRUE(sentencias_.isEmpty());
    EXPECT_EQ(r.tabla, QStringLiteral("VENTAS-FACTURACION"));
    EXPECT_TRUE(r.codigo.isEmpty());
}

} // namespace
