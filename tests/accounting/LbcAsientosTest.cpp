// Entries in the journal: a voucher's lines, the summaries of the sub-journals, working dates, the
// adjustment entry and the bounds of a fiscal year.

#include "ContabilidadFixture.h"

#include "accounting/Lbc_Asiento.h"
#include "platform/core/AppError.h"

#include <gtest/gtest.h>

using accounting::Lbc_Asiento;

namespace {

// Uses the ContabilidadDb fixture unchanged: its database, the ejecutar/guardar/linea helpers and
// the recorded message boxes in ui_.
class AsientosTest : public ContabilidadDb {};

TEST_F(AsientosTest, UnComprobanteConLineas) {
    Lbc_Asiento rules;
    // The sale A 0001-00000123 of 30/12/2025: three lines whose heading account is 112010001.
    struct Caso {
        const char* nombre;
        const char* tc;
        const char* suc;
        const char* nro;
        const char* letra;
        QVariant proveedor;
        bool resultado;
    } const casos[] = {
        {"sin cuenta", " FC ", "0001", "00000123", "A ", {}, true},
        {"con su cuenta", "FC", "1", "123", "a", " 112010001 ", true},
        {"con otra cuenta", "FC", "1", "123", "A", "211010001", false},
        {"otro número", "FC", "1", "125", "A", {}, false},
        {"comillas", "F'C", "1", "1' OR '1'='1", "A", "X'", false},
    };
    // The cases show that type and letter are trimmed and compared ignoring case. Branch and
    // number match as numbers, so "1" and "123" find 0001-00000123. The heading account is
    // trimmed. A quote in any argument finds nothing rather than changing the statement.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ado::RecordsetPtr lineas;
        EXPECT_EQ(rules.ExisteEnMVAsientos(c.tc, c.suc, c.nro, c.letra, c.proveedor, &lineas), c.resultado);
        // The lines stay open for the caller, on the first one, or open and empty.
        ASSERT_TRUE(lineas);
        EXPECT_EQ(lineas->state(), ado::adStateOpen);
        // eof mirrors the result: a voucher that is found leaves the recordset on its first line,
        // and one that is not leaves it open but empty.
        EXPECT_EQ(lineas->eof(), !c.resultado);
        if (c.resultado) {
            EXPECT_EQ(lineas->recordCount(), 3);
        }
        // Without the output pointer the call must give the same answer.
        EXPECT_EQ(rules.ExisteEnMVAsientos(c.tc, c.suc, c.nro, c.letra, c.proveedor), c.resultado);
    }
    // None of the cases, quoted ones included, raises a message box.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(AsientosTest, UnComprobanteEnUnAsientoDadoDeCualquierEjercicioOElDelProveedor) {
    // The same voucher and entry number in year 2, as a summary line, must not count.
    linea({.tipoReg = "VEN",
           .periodo = 2,
           .mes = 12,
           .asiento = 45,
           .tc = "FC",
           .numero = 130,
           .esResumen = 1});
    // An ordinary line of voucher 123 in year 2, entry 45, month 12. The line above it is the
    // summary line with number 130 that must not match.
    linea({.tipoReg = "VEN",
           .periodo = 2,
           .mes = 12,
           .asiento = 45,
           .tc = "FC",
           .numero = 123,
           .esResumen = 0});
    Lbc_Asiento rules;
    struct Caso {
        const char* nombre;
        const char* nro;
        QVariant tipoReg;
        const char* asiento;
        const char* mes;
        const char* periodo;
        QVariant proveedor;
        bool resultado;
    } const casos[] = {
        // Without the heading account, the entry of that month and number in any fiscal year.
        {"su ejercicio", "123", {}, "45", "12", "1", {}, true},
        {"otro ejercicio", "123", {}, "45", "12", "3", {}, true},
        {"el ejercicio siguiente", "123", {}, "45", "12", "2", {}, true},
        {"sin ejercicio", "123", {}, "45", "12", "", {}, true},
        // The register given plays no part.
        {"con su registro", "123", "VEN", "45", "12", "1", {}, true},
        {"con registro en blanco", "123", "  ", "45", "12", "1", {}, true},
        {"con otro registro", "123", "CPR", "45", "12", "1", {}, true},
        {"otro número de asiento", "123", "CPR", "46", "12", "1", {}, false},
        // With it, only in the given year.
        {"con proveedor", "123", {}, " 45 ", " 12 ", "1", "112010001", true},
        {"con proveedor, otro ejercicio", "123", {}, "45", "12", "3", "112010001", false},
        {"una línea de resumen", "130", {}, "45", "12", "2", {}, false},
        {"otro mes", "123", {}, "45", "11", "1", {}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // When no heading account is given, the year is ignored and the month and entry number
        // decide. With a heading account, only the given year counts, which is why year 3 fails.
        // Entry and month are trimmed before use.
        EXPECT_EQ(rules.ExisteEnMVAsientos2("FC", "1", c.nro, "A", c.tipoReg, c.asiento, c.mes, c.periodo,
                                            c.proveedor),
                  c.resultado);
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
    // Numbers that are not numbers are refused before the statement.
    EXPECT_FALSE(rules.ExisteEnMVAsientos2("FC", "1", "123", "A", {}, "45 OR 1=1", "12", "1"));
    EXPECT_FALSE(rules.ExisteEnMVAsientos2("FC", "1", "123", "A", {}, "45", "12", "", "112010001"));
    ASSERT_EQ(ui_.messages().size(), 2);
    // The first box's title names the routine that refused.
    EXPECT_TRUE(ui_.messages()[0].title.contains("ExisteEnMVAsientos2"));
}

TEST_F(AsientosTest, FechasDentroDeUnResumenDelSubdiario) {
    // December 2025 of VEN is summarised (year 1); a reversed summary covers November.
    ejecutar(
        "INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, ID, PERIODO, Fecha_Desde, Fecha_Hasta, Anulado) VALUES "
        "('VEN', 2, 1, '2025-11-01 00:00:00', '2025-11-30 00:00:00', 1), "
        "('VEN', 3, 1, NULL, '2025-10-31 00:00:00', 0)");
    guardar("PERIODO", "1");
    Lbc_Asiento rules;
    struct Caso {
        const char* fecha;
        const char* subdiario;
        bool resultado;
    } const casos[] = {
        {"01/12/2025", "VEN", false}, {"31/12/2025", " ven ", false},       {"15/12/2025", "VEN", false},
        {"30/11/2025", "VEN", true},  {"01/01/2026", "VEN", true},          {"15/10/2025", "VEN", true},
        {"15/12/2025", "CAJ", true},  {"15/12/2025", "V' OR '1'='1", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.fecha) + " " + c.subdiario);
        // Dates inside the December 2025 VEN summary are refused, with the sub-journal trimmed and
        // compared ignoring case. The reversed November summary blocks nothing. Neither does the
        // October row, whose start date is NULL. Another sub-journal, or one with a quote, finds
        // no summary and is accepted.
        EXPECT_EQ(rules.ValidaFechaSubdiario(c.fecha, c.subdiario), c.resultado);
    }
    // An impossible date throws AppError rather than returning a result.
    EXPECT_THROW(rules.ValidaFechaSubdiario("32/12/2025", "VEN"), core::AppError);
    // The summary belongs to year 1: for year 2 the dates are free.
    EXPECT_TRUE(Lbc_Asiento().ValidaFechaSubdiario("15/12/2025", "VEN") == false);
    guardar("PERIODO", "2");
    EXPECT_TRUE(Lbc_Asiento().ValidaFechaSubdiario("15/12/2025", "VEN"));
}

TEST_F(AsientosTest, ResumenContrasentado) {
    ejecutar(
        "INSERT INTO MV_CONTROL_AS_RES (SUBDIARIO, ID, PERIODO, Fecha_Desde, Fecha_Hasta, Anulado) VALUES "
        "('VEN', 12, 1, '2025-03-01 00:00:00', '2025-03-31 00:00:00', 1)");
    guardar("PERIODO", "1");
    Lbc_Asiento rules;
    // The second argument reads as month-ID: "12-1" is month 12, ID 1, which does not exist.
    // "04-12" finds ID 12, but its range covers March, not April.
    EXPECT_FALSE(rules.AsientoResumenAnulado("VEN", "12-1")); // live
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_FALSE(rules.AsientoResumenAnulado("VEN", "04-12")); // another month
    // Month 03 with ID 12 is the reversed summary. The sub-journal is trimmed, and the call
    // returns true after a critical box.
    EXPECT_TRUE(rules.AsientoResumenAnulado(" VEN ", "03-12"));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, "Este Asiento Resumen ya fue Contrasentado!!!");
    EXPECT_EQ(ui_.messages()[0].flags, ui::kCritical);

    // Codes without the hyphen, or with extra text, return false and raise a box titled with the
    // routine's name.
    for (const char* malo : {"0312", "03-12 OR 1=1"}) {
        SCOPED_TRACE(malo);
        EXPECT_FALSE(rules.AsientoResumenAnulado("VEN", malo));
        EXPECT_TRUE(ui_.messages().last().title.contains("AsientoResumenAnulado"));
    }
}

TEST_F(AsientosTest, FechasOperativas) {
    guardar("FECHAOPERDESDE", "01/01/2024", "FECHA");
    guardar("FECHAOPERHASTA", "31/12/2024", "FECHA");
    Lbc_Asiento rules;
    struct Caso {
        const char* campo;
        bool error;
        const char* mensaje;
    } const casos[] = {
        {"   ", true, "Debe ingresar una fecha"},
        {"31/02/2024", true, "La fecha ingresada no es correcta!!"},
        {"hoy", true, "La fecha ingresada no es correcta!!"},
        {"01/01/2024", false, "previo"},
        {"31/12/2024", false, "previo"},
        {"15/6/2024", false, "previo"},
        {"01/01/2025", true, "La fecha ingresada No es una Fecha Operativa posible!"},
        {"31/12/2023", true, "La fecha ingresada No es una Fecha Operativa posible!"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        QString mensaje = "previo";
        bool hayError = false;
        // In none of these cases is the returned date valid. The outcome is read only through
        // hayError and mensaje. A date that is accepted leaves mensaje untouched, so "previo"
        // survives. The range bounds themselves are inside it.
        EXPECT_FALSE(rules.FechaValidada(c.campo, mensaje, hayError).isValid());
        EXPECT_EQ(hayError, c.error);
        EXPECT_EQ(mensaje, c.mensaje);
    }
    // A caller that already had an error skips the range check.
    QString mensaje = "previo";
    bool hayError = true;
    // With hayError already true, an out-of-range date neither sets a message nor replaces the
    // caller's.
    rules.FechaValidada("01/01/2030", mensaje, hayError);
    EXPECT_EQ(mensaje, "previo");
}

TEST_F(AsientosTest, ElUltimoAjusteDelEjercicio) {
    guardar("PERIODO", "1");
    QString fecha = "x", hasta = "x";
    QVariant numero = "x";
    Lbc_Asiento rules;
    // The demo's adjustment of 31/12/2025 (entry 46), and an earlier one entered after it.
    linea({.tipoReg = "",
           .periodo = 1,
           .mes = 6,
           .asiento = 80,
           .fecha = "2025-06-30 00:00:00",
           .esAjuste = 1,
           .ajusteHasta = "'2025-06-30 00:00:00'"});
    rules.UltimoAjuste(fecha, hasta, numero);
    EXPECT_EQ(fecha, "31/12/2025");
    EXPECT_EQ(hasta, "31/12/2025");
    EXPECT_EQ(numero.toInt(), 46);

    guardar("PERIODO", "2");
    Lbc_Asiento otro;
    // Year 2 has no adjustment: both dates become empty and the number reads as 0.
    otro.UltimoAjuste(fecha, hasta, numero);
    EXPECT_EQ(fecha, "");
    EXPECT_EQ(hasta, "");
    EXPECT_EQ(numero.toInt(), 0);
}

TEST_F(AsientosTest, LimitesDeUnEjercicio) {
    Lbc_Asiento rules;
    QString desde = "x", hasta = "x";
    // With no year given, the range is 2026. Year "1" gives 2025, and the year is accepted as a
    // string or an int.
    rules.EjercicioRango(desde, hasta);
    EXPECT_EQ(QStringList({desde, hasta}), QStringList({"01/01/2026", "31/12/2026"}));
    rules.EjercicioRango(desde, hasta, "1");
    EXPECT_EQ(QStringList({desde, hasta}), QStringList({"01/01/2025", "31/12/2025"}));
    EXPECT_TRUE(ui_.messages().isEmpty());
    // An unknown year clears both outputs and shows a single box whose two sentences are joined by
    // a carriage return.
    rules.EjercicioRango(desde, hasta, 9);
    EXPECT_EQ(QStringList({desde, hasta}), QStringList({"", ""}));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text,
              QStringLiteral("No se han creado Ejercicios!!!") + QChar(13) +
                  "Para crear un Ejercicio debe hacerlo desde la configuración del sistema");
    // A year that is not a number throws AppError.
    EXPECT_THROW(rules.EjercicioRango(desde, hasta, "1 OR 1=1"), core::AppError);
}

} // namespace
