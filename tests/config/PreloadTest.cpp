/*
 * Tests CfgMasUsadas, the preload that fills kv::gPrecarga and a few other globals from
 * TA_CONFIGURACION, TA_USUARIOS and the business-unit view. It also tests DatosEmpresaUNegocio,
 * which resolves the company data for a business unit. The fixture logs in as ADMIN and has
 * helpers that set or remove a DATOS setting, read a stored value back, and add a business-unit
 * row. Each test stores rows, runs the preload with "/kv/" as the program folder, and checks the
 * globals, the values written back and the messages shown. Refused reads are simulated with
 * ado::refuseReads, which is lifted before any assertion.
 */
#include "support/ProgramDb.h"

#include "config/Cfg.h"
#include "config/Preload.h"
#include "config/Programa.h"
#include "data/Globals.h"

#include "platform/ado/Ado.h"

#include <functional>
#include <optional>

namespace {

class Precarga : public testsupport::ProgramDb {
protected:
    // The preload looks up the logged user's row by this name, and some tests change it between
    // runs.
    Precarga() { kv::gUsuarioLogeado = "ADMIN"; }

    // Sets a setting of the group DATOS on the test's own connection; nullopt removes it.
    void poner(const QString& clave, const std::optional<QString>& valor) {
        // The old row is deleted first so that calling this again in a loop replaces the setting
        // instead of adding a second row.
        ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + ado::quoteLiteral(clave));
        if (valor)
            ejecutar("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', " +
                     ado::quoteLiteral(clave) + ", " + ado::quoteLiteral(*valor) + ")");
    }
    // Returns "<sin fila>" when there is no row. Several rows are joined with commas, so a
    // duplicated setting fails the comparison.
    QString valor(const QString& clave) {
        const QStringList f =
            filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = " + ado::quoteLiteral(clave));
        return f.isEmpty() ? "<sin fila>" : f.join(',');
    }
    // The description and razon_social are fixed. The code is stored exactly as passed, trailing
    // spaces included.
    void unidad(const QString& codigo, const QString& cuit, const QString& pdv) {
        ejecutar("INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, razon_social, Cuit, PDV) VALUES (" +
                 ado::quoteLiteral(codigo) + ", 'U', 'RAZON DE LA UNIDAD', " + ado::quoteLiteral(cuit) +
                 ", " + ado::quoteLiteral(pdv) + ")");
    }
};

// The cases are: both colours missing, so defaults are set and written; equal colours, so they are
// replaced and written; two stored pairs that are replaced only in memory, leaving the stored
// values as they were; and any other pair, which is used as stored.
TEST_F(Precarga, ColoresDelCampoConFoco) {
    struct Caso {
        std::optional<QString> fondo;
        std::optional<QString> letra;
        qint32 gFondo;
        qint32 gLetra;
        QString fondoGuardado;
        QString letraGuardada;
    };
    const Caso casos[] = {
        {std::nullopt, std::nullopt, 16774118, 0, "16774118", "0"}, // a new database
        {"255", "255", 16774118, 0, "16774118", "0"},               // text in its own back colour
        {"16776960", "0", 16774118, 0, "16776960", "0"},            // cyan: light blue, not written
        {"0", "255", 15072511, 255, "0", "255"},                    // black: cream, not written
        {"123", "456", 123, 456, "123", "456"},
    };
    for (const Caso& c : casos) {
        poner("CFondo", c.fondo);
        poner("CLetra", c.letra);
        // Reset to -1 so a value left over from the previous case cannot pass the check.
        kv::gPrecarga.CFondo = kv::gPrecarga.CLetra = -1;
        kv::CfgMasUsadas("/kv/");
        EXPECT_EQ(kv::gPrecarga.CFondo, c.gFondo) << c.fondo.value_or("<falta>").toStdString();
        EXPECT_EQ(kv::gPrecarga.CLetra, c.gLetra) << c.fondo.value_or("<falta>").toStdString();
        EXPECT_EQ(valor("CFONDO"), c.fondoGuardado);
        EXPECT_EQ(valor("CLETRA"), c.letraGuardada);
    }
}

// Settings the database refuses to give (the link up) are told once for the whole preload, and colours it
// could not read are never "repaired" over the stored ones.
TEST_F(Precarga, LecturasRechazadasSeAvisanUnaVezYNoSeGraban) {
    // Known stored colours, so the test can check that a refused read does not overwrite them.
    poner("CFondo", QStringLiteral("123"));
    poner("CLetra", QStringLiteral("456"));
    const struct {
        const char* nombre;
        std::function<bool(const QString&)> rechazadas;
    } casos[] = {
        {"los colores",
         [](const QString& sql) {
             // Only statements that name one of the two colour keys are refused. The second case
             // passes an empty function and refuses every read of the table.
             return sql.contains("'CFONDO'", Qt::CaseInsensitive) ||
                    sql.contains("'CLETRA'", Qt::CaseInsensitive);
         }},
        {"toda la tabla", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Counts the messages shown so far, so only this run's messages are compared.
        const qsizetype antes = textos().size();
        ado::refuseReads("TA_CONFIGURACION", c.rechazadas);
        kv::CfgMasUsadas("/kv/");
        // The refusal is lifted before the assertions, so a failing ASSERT does not leave the
        // table refused for the next case.
        ado::refuseReads({});
        const QStringList vistos = textos().mid(antes);
        ASSERT_EQ(vistos.size(), 1) << vistos.join(" / ").toStdString();
        // The one message names CFONDO when only the colours fail, and reports the options as a
        // whole when the full table fails.
        EXPECT_TRUE(vistos[0].contains("CFONDO") || vistos[0].contains(" opciones "))
            << vistos[0].toStdString();
        // A refused colour is not treated as missing, so no default is written over the stored
        // value.
        EXPECT_EQ(valor("CFONDO"), "123");
        EXPECT_EQ(valor("CLETRA"), "456");
    }
}

// The business unit's row refused (the link up): the company-wide data stand in, and the preload's one
// message names the unit.
TEST_F(Precarga, UnidadDeNegocioRechazadaSeNombraEnElUnicoAviso) {
    const qsizetype antes = textos().size();
    ado::refuseReads("V_TA_UNIDADNEGOCIO");
    kv::CfgMasUsadas("/kv/");
    ado::refuseReads({});
    const QStringList vistos = textos().mid(antes);
    ASSERT_EQ(vistos.size(), 1) << vistos.join(" / ").toStdString();
    EXPECT_TRUE(vistos[0].contains("la unidad de negocio 1")) << vistos[0].toStdString();
    EXPECT_TRUE(vistos[0].contains("V_TA_UNIDADNEGOCIO", Qt::CaseInsensitive)) << vistos[0].toStdString();
    // With the unit's row refused, the company-wide condition is used, which is 1 here.
    EXPECT_EQ(kv::gPrecarga.CondIva, 1);
}

// Each flag has its own default: ModuloOrdenDeTrabajo is on when missing and the others are off.
// "NO" turns a flag off in any case, and for MADERERA any other value, even "X", turns it on.
// Spaces are handled per key: " SI" leaves UTILIZARFECHADIA off, while " si " turns
// VALIDACODIGOBARRA on.
TEST_F(Precarga, BanderasSegunElValorGuardado) {
    struct Caso {
        QString clave;
        std::optional<QString> guardado;
        // A const pointer lets the table mix gPrecarga members with separate globals such as
        // gSSConfidencialidad.
        const bool* global;
        bool esperado;
    };
    const Caso casos[] = {
        {"ModuloOrdenDeTrabajo", std::nullopt, &kv::gPrecarga.ModuloOrdenDeTrabajo, true},
        {"ModuloOrdenDeTrabajo", "NO", &kv::gPrecarga.ModuloOrdenDeTrabajo, false},
        {"ModuloOrdenDeTrabajo", "no", &kv::gPrecarga.ModuloOrdenDeTrabajo, false},
        {"MADERERA", std::nullopt, &kv::gPrecarga.Maderera, false},
        {"MADERERA", "NO", &kv::gPrecarga.Maderera, false},
        {"MADERERA", "SI", &kv::gPrecarga.Maderera, true},
        {"MADERERA", "X", &kv::gPrecarga.Maderera, true},
        {"UTILIZARFECHADIA", "si", &kv::gPrecarga.UtilizarFechaDia, true},
        {"UTILIZARFECHADIA", " SI", &kv::gPrecarga.UtilizarFechaDia, false},
        {"SS_CONFIDENCIALIDAD", "Si", &kv::gSSConfidencialidad, true},
        {"VALIDACODIGOBARRA", " si ", &kv::gPrecarga.ValidaCodigoBarra, true},
        {"VALIDACODIGOBARRA", std::nullopt, &kv::gPrecarga.ValidaCodigoBarra, false},
        {"PideClave_StockNeg", "NO", &kv::gPrecarga.PideClaveStockNeg, false},
        {"PideClave_StockNeg", "SI", &kv::gPrecarga.PideClaveStockNeg, true},
    };
    for (const Caso& c : casos) {
        poner(c.clave, c.guardado);
        kv::CfgMasUsadas("/kv/");
        EXPECT_EQ(*c.global, c.esperado)
            << c.clave.toStdString() << " = " << c.guardado.value_or("<falta>").toStdString();
    }
}

// A missing Top_Default gives "1000". "2.5" gives the integer part, 2. A comma decimal with spaces
// around it parses as 12.5. Titles are trimmed. The task file is the program folder plus its fixed
// name.
TEST_F(Precarga, TextosYNumeros) {
    poner("Top_Default", std::nullopt);
    poner("PERIODO", "2.5");
    poner("MaxDto", " 12,5 ");
    poner("TituloClientes", "  Clientes  ");
    kv::CfgMasUsadas("/kv/");
    EXPECT_EQ(kv::gPrecarga.TopDefault, "1000");
    EXPECT_EQ(kv::gPrecarga.Periodo, 2);
    EXPECT_DOUBLE_EQ(kv::gPrecarga.MaxDto, 12.5);
    EXPECT_EQ(kv::gPrecarga.TituloClientes, "Clientes");
    EXPECT_EQ(kv::gPrecarga.CantidadDecimales, "2");
    EXPECT_EQ(kv::gPrecarga.ArchivoTareas, "/kv/QZDOCTareas.qzx");
    EXPECT_EQ(kv::gTablaConfiguracion, "ta_configuracion");

    // The second run shows that values from the first run are not kept: "abc" gives 0.
    poner("Top_Default", "50");
    poner("PERIODO", "abc");
    kv::CfgMasUsadas("/kv/");
    EXPECT_EQ(kv::gPrecarga.TopDefault, "50");
    EXPECT_EQ(kv::gPrecarga.Periodo, 0);
}

// The sales decimals count replaces the default "2" only once the program is named KV000PD.
TEST_F(Precarga, DecimalesDeVentasSoloEnLosProgramasDeVentas) {
    poner("CantidadDecimalesVentas", "3");
    kv::CfgMasUsadas("/kv/");
    EXPECT_EQ(kv::gPrecarga.CantidadDecimales, "2");
    kv::setNombreEjecutable("KV000PD");
    kv::CfgMasUsadas("/kv/");
    EXPECT_EQ(kv::gPrecarga.CantidadDecimales, "3");
}

// ANA has a NULL unit, so the company's "   1" is used. ' 1,2,3 ' becomes "123", dropping spaces
// and commas. verproforma 0 turns proforma off even though the setting says SI, and BETO's 1 turns
// it on.
TEST_F(Precarga, DatosDelUsuario) {
    ejecutar(
        "INSERT INTO TA_USUARIOS (NOMBRE, SISTEMA, UNegocio, CLASEPUSA, verproforma) VALUES "
        "('ANA', 'kv000mn', NULL, ' 1,2,3 ', 0), ('BETO', 'kv000mn', 'AB', '', 1), "
        "('CARLA', 'kv000mn', 'CD', ' 4 ', NULL)");
    poner("UsaFacturaProforma", "SI");

    kv::gUsuarioLogeado = "ANA";
    kv::CfgMasUsadas("/kv/");
    EXPECT_EQ(kv::gPrecarga.UNegocio, "   1");
    EXPECT_EQ(kv::gPrecarga.ClasesPrecioUsuario, "123");
    EXPECT_FALSE(kv::gPrecarga.UsaFacturaProforma);

    kv::gUsuarioLogeado = "BETO";
    kv::CfgMasUsadas("/kv/");
    EXPECT_EQ(kv::gPrecarga.UNegocio, "AB");
    EXPECT_TRUE(kv::gPrecarga.UsaFacturaProforma);

    // A row without a word on proforma keeps what the setting says, and the rest of the row is read.
    kv::gUsuarioLogeado = "CARLA";
    kv::CfgMasUsadas("/kv/");
    EXPECT_EQ(kv::gPrecarga.UNegocio, "CD");
    EXPECT_EQ(kv::gPrecarga.ClasesPrecioUsuario, "4");
    EXPECT_TRUE(kv::gPrecarga.UsaFacturaProforma);

    // The preload is reset so that the run with no matching row cannot show values left by CARLA's
    // run.
    kv::reiniciarPrecarga();
    kv::gUsuarioLogeado = "O'NADIE"; // no row, and a quote that must not break the statement
    kv::CfgMasUsadas("/kv/");
    EXPECT_EQ(kv::gPrecarga.UNegocio, "   1");
    EXPECT_TRUE(kv::gPrecarga.UsaFacturaProforma);
    // No message means the quote in the name did not break the SQL statement.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// The unit is stored as "AB  " and looked up as "AB". Its blank CUIT sends every field to the
// company data except the point of sale, which stays the unit's "0007". The call also sets
// gPrecarga's condition text and number.
TEST_F(Precarga, UnidadSinCuitUsaLosDatosDeLaEmpresaYSuPuntoDeVenta) {
    unidad("AB  ", "", "0007");
    QString razon, cuit, inicio, iibb, condIva, pdv, domicilio;
    kv::DatosEmpresaUNegocio("AB", razon, cuit, inicio, iibb, condIva, pdv, domicilio);
    EXPECT_EQ(razon, "EMPRESA DEMO S.A.");
    EXPECT_EQ(cuit, "30-71234567-1");
    EXPECT_EQ(inicio, "01/03/2015");
    EXPECT_EQ(iibb, "901-123456-7");
    EXPECT_EQ(condIva, "   1");
    EXPECT_EQ(domicilio, "AV. CORRIENTES 1234  5 B");
    EXPECT_EQ(pdv, "0007");
    EXPECT_EQ(kv::gPrecarga.CondicionIvaTexto, "   1");
    EXPECT_EQ(kv::gPrecarga.CondIva, 1);
}

// A unit with its own CUIT takes its razon_social from the view and the rest from settings
// suffixed _UN_<code>. Its start date is trimmed.
TEST_F(Precarga, UnidadConCuitUsaSusPropiosDatos) {
    unidad("CD  ", "30-11111111-1", "0003");
    poner("INICIO_ACTIVIDADES_UN_CD", " 01/01/2020 ");
    poner("INGRESOS_BRUTOS_UN_CD", "IB-CD");
    poner("CONDICIONIVA_UN_CD", "6");
    poner("DOMICILIO_UN_CD", "CALLE CD 1");
    QString razon, cuit, inicio, iibb, condIva, pdv, domicilio;
    kv::DatosEmpresaUNegocio("CD", razon, cuit, inicio, iibb, condIva, pdv, domicilio);
    EXPECT_EQ(razon, "RAZON DE LA UNIDAD");
    EXPECT_EQ(cuit, "30-11111111-1");
    EXPECT_EQ(inicio, "01/01/2020");
    EXPECT_EQ(iibb, "IB-CD");
    EXPECT_EQ(condIva, "6");
    EXPECT_EQ(domicilio, "CALLE CD 1");
    EXPECT_EQ(pdv, "0003");
    EXPECT_EQ(kv::gPrecarga.CondIva, 6);
}

// "RI" makes DatosEmpresaUNegocio throw, but the preload, which reaches this unit through ADMIN's
// UNegocio, does not throw. It keeps the text and takes the number from CONDIVAEMPRESA. A value of
// 0 there gives 1.
TEST_F(Precarga, CondicionDeIvaQueNoEsNumero) {
    unidad("CD  ", "30-11111111-1", "0003");
    poner("CONDICIONIVA_UN_CD", "RI");
    ejecutar("UPDATE TA_USUARIOS SET UNegocio = 'CD' WHERE NOMBRE = 'ADMIN'");

    QString razon, cuit, inicio, iibb, condIva, pdv, domicilio;
    EXPECT_THROW(kv::DatosEmpresaUNegocio("CD", razon, cuit, inicio, iibb, condIva, pdv, domicilio),
                 core::AppError);

    poner("CONDIVAEMPRESA", "4");
    kv::CfgMasUsadas("/kv/");
    EXPECT_EQ(kv::gPrecarga.CondicionIvaTexto, "RI");
    EXPECT_EQ(kv::gPrecarga.CondIva, 4);

    poner("CONDIVAEMPRESA", "0");
    kv::CfgMasUsadas("/kv/");
    EXPECT_EQ(kv::gPrecarga.CondIva, 1);
}

} // namespace
