// The rules object's creation and its fiscal-period checks.

#include "ContabilidadFixture.h"

#include "accounting/Lbc_Asiento.h"
#include "platform/core/AppError.h"

#include <gtest/gtest.h>

using accounting::Lbc_Asiento;

namespace {

// The two lines are joined by a carriage return, QChar(13), with no line feed.
const QString kSinEjercicios = QStringLiteral("No se han creado Ejercicios!!!") + QChar(13) +
                               "Para crear un Ejercicio debe hacerlo desde la configuración del sistema";

// The fixture adds nothing; each test sets up its own fiscal-year rows.
class PeriodosTest : public ContabilidadDb {};

// One fiscal-year row. cerrado and cancelacion are SQL literals, so "NULL" stores a null mark.
struct Fila {
    int periodo;
    const char* cerrado;
    const char* cancelacion;
};

// One expected outcome: the return value, the text left in mensaje and whether the "not created"
// flag was set.
struct CasoEstado {
    const char* nombre;
    std::vector<Fila> filas;
    const char* periodoConfigurado; // nullptr: the setting is absent
    // An empty value checks the configured current year.
    const char* periodoPedido;
    bool resultado;
    QString mensaje;
    bool noCreado;
};

// ValidaEstadoPeriodoActual returns false with kSinEjercicios and sets noCreado when there are no
// years. It also returns false when the year before the one checked is not closed, naming that
// year, and when the year checked is closed, cancelled or both, each with its own text. In every
// other case it returns true and leaves mensaje alone. NULL marks count as not set, so {1, NULL,
// 0} before year 2 passes. Asking for 3 while 2 is open names 2.
TEST_F(PeriodosTest, ElEstadoDelEjercicioVigenteYSusMensajes) {
    const QString intacto = QStringLiteral("(sin cambios)");
    const CasoEstado casos[] = {
        {"sin ejercicios en una instalación nueva", {}, nullptr, "", false, kSinEjercicios, true},
        {"sin ejercicios", {}, "2", "", false, kSinEjercicios, true},
        {"el primero abierto", {{1, "0", "0"}}, "1", "", true, intacto, false},
        {"el segundo tras uno abierto",
         {{1, "0", "0"}, {2, "0", "0"}},
         "2",
         "",
         false,
         "El Periodo anterior (1) no tiene realizado el cierre",
         false},
        {"el segundo tras uno cerrado", {{1, "1", "0"}, {2, "0", "0"}}, "2", "", true, intacto, false},
        {"el anterior sin marca", {{1, "NULL", "0"}, {2, "0", "0"}}, "2", "", true, intacto, false},
        {"cerrado",
         {{1, "1", "0"}},
         "1",
         "",
         false,
         "El Periodo tiene realizado el Cierre de libros contables ",
         false},
        {"cancelado",
         {{1, "0", "1"}},
         "1",
         "",
         false,
         "El Periodo tiene realizada la Cancelacion de saldos de cuentas de resultados",
         false},
        {"cerrado y cancelado",
         {{1, "1", "1"}},
         "1",
         "",
         false,
         "El Periodo tiene realizado el Cierre y la Cancelacion de saldos de cuentas de resultados",
         false},
        {"marcas sin valor", {{1, "NULL", "NULL"}}, "1", "", true, intacto, false},
        // A current year that has no row is accepted, and nothing is handed back for it.
        {"el vigente no existe", {{1, "1", "0"}, {2, "0", "0"}}, "5", "", true, intacto, false},
        {"ningún ejercicio vigente", {{1, "1", "0"}}, "  ", "", true, intacto, false},
        {"otro año pedido",
         {{1, "1", "0"}, {2, "0", "0"}, {3, "0", "0"}},
         "2",
         "3",
         false,
         "El Periodo anterior (2) no tiene realizado el cierre",
         false},
    };
    for (const CasoEstado& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case starts from an empty year table.
        sinEjercicios();
        for (const Fila& f : c.filas)
            ejercicio(f.periodo, "2020-01-01", "2020-12-31", f.cerrado, f.cancelacion);
        // nullptr deletes the PERIODO setting altogether instead of blanking it.
        if (c.periodoConfigurado)
            guardar("PERIODO", c.periodoConfigurado);
        else
            borrar("PERIODO");
        // A fresh object per case keeps a requested period from carrying over, since one object
        // remembers it (see the test below).
        Lbc_Asiento rules;
        QString mensaje = intacto;
        bool noCreado = false;
        // Null pointers for the closing and cancellation marks are accepted.
        EXPECT_EQ(rules.ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, &noCreado, c.periodoPedido),
                  c.resultado);
        EXPECT_EQ(mensaje, c.mensaje);
        EXPECT_EQ(noCreado, c.noCreado);
    }
    EXPECT_TRUE(ui_.messages().isEmpty());

    // Nor are the marks of any other year.
    guardar("PERIODO", "5");
    Lbc_Asiento rules;
    QString mensaje = intacto;
    QVariant cierre = "x", cancelacion = "x";
    EXPECT_TRUE(rules.ValidaEstadoPeriodoActual(mensaje, &cierre, &cancelacion));
    EXPECT_EQ(cierre, QVariant("x"));
    EXPECT_EQ(cancelacion, QVariant("x"));
    EXPECT_EQ(mensaje, intacto);
}

// The marks are handed back as stored: closed "1" reads as true and a NULL cancellation stays a
// null QVariant. Because the year is closed, the call returns false.
TEST_F(PeriodosTest, LasMarcasSalenTalComoEstanGuardadas) {
    sinEjercicios();
    ejercicio(1, "2024-01-01", "2024-12-31", "1", "NULL");
    guardar("PERIODO", "1");
    Lbc_Asiento rules;
    QString mensaje;
    QVariant cierre = "x", cancelacion = "x";
    EXPECT_FALSE(rules.ValidaEstadoPeriodoActual(mensaje, &cierre, &cancelacion));
    EXPECT_TRUE(cierre.toBool());
    EXPECT_TRUE(cancelacion.isNull());

    // A year without a row is accepted and leaves the outputs as they were.
    guardar("PERIODO", "8");
    Lbc_Asiento otro;
    cierre = cancelacion = "x";
    EXPECT_TRUE(otro.ValidaEstadoPeriodoActual(mensaje, &cierre, &cancelacion));
    EXPECT_EQ(cierre, QVariant("x"));
    EXPECT_EQ(cancelacion, QVariant("x"));
}

// With PERIODO 2, EjercicioAnteriorCerrado checks year 1, which is closed. After
// ValidaEstadoPeriodoActual is asked about 3, the same object treats 3 as current. A "-1" argument
// is then overwritten with "3", and year 2, which is open, makes the result false.
TEST_F(PeriodosTest, UnPeriodoPedidoQuedaComoVigenteParaLasLlamadasSiguientes) {
    sinEjercicios();
    ejercicio(1, "2023-01-01", "2023-12-31", "1");
    ejercicio(2, "2024-01-01", "2024-12-31", "0");
    ejercicio(3, "2025-01-01", "2025-12-31", "0");
    guardar("PERIODO", "2");
    Lbc_Asiento rules;
    EXPECT_TRUE(rules.EjercicioAnteriorCerrado());
    QString mensaje;
    rules.ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, nullptr, "3");
    QString pedido = "-1";
    EXPECT_FALSE(rules.EjercicioAnteriorCerrado(pedido));
    EXPECT_EQ(pedido, "3");

    // A period that is not a number goes to the error box and changes nothing.
    EXPECT_FALSE(rules.ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, nullptr, "tres"));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].title.contains("ValidaEstadoPeriodoActual"));
}

// FechaHastaUltimoPeriodo returns the end date of the year that ends last: 31/12/2026 with the
// fixture's years, or 30/06/2028 once year 10 is added. With no years it returns 30/12/1899.
TEST_F(PeriodosTest, ElFinDelUltimoEjercicio) {
    EXPECT_EQ(Lbc_Asiento().FechaHastaUltimoPeriodo(), QDate(2026, 12, 31));
    ejercicio(10, "2027-07-01", "2028-06-30");
    EXPECT_EQ(Lbc_Asiento().FechaHastaUltimoPeriodo(), QDate(2028, 6, 30));
    sinEjercicios();
    EXPECT_EQ(Lbc_Asiento().FechaHastaUltimoPeriodo(), QDate(1899, 12, 30));
}

// ValidaRangoFechaEjercicio fails when any day of the range, both ends included, falls inside
// another year, here 01/07/2023 to 30/06/2024. The period argument, trimmed, leaves that year out.
// Bounds given in reverse are swapped, and both d/M/yyyy and ISO dates are read. Around 2024 in
// reverse the range still overlaps, so it fails.
TEST_F(PeriodosTest, UnRangoNoPuedeCompartirNingunDiaConOtroEjercicio) {
    sinEjercicios();
    ejercicio(7, "2023-07-01", "2024-06-30");
    struct Caso {
        const char* desde;
        const char* hasta;
        QVariant periodo;
        bool resultado;
    } const casos[] = {
        {"01/01/2024", "31/12/2024", {}, false}, // the start falls inside
        {"01/01/2024", "31/12/2024", "7", true}, // the year itself is left out
        {"01/01/2024", "31/12/2024", " 7 ", true},
        {"01/01/2024", "31/12/2024", "8", false},
        {"01/01/2020", "31/12/2025", {}, false}, // around the whole year
        {"01/01/2023", "30/06/2023", {}, true},  // the day before its first
        {"01/01/2023", "01/07/2023", {}, false}, // its first day
        {"30/06/2024", "30/06/2025", {}, false}, // its last day
        {"1/7/2024", "30/6/2025", {}, true},     // the day after its last
        {"2024-07-01", "2025-06-30", {}, true},
        {"31/12/2025", "01/01/2025", {}, true}, // given the other way round
        {"31/12/2024", "01/01/2024", {}, false},
    };
    // One object serves every case because nothing is requested that it would remember.
    Lbc_Asiento rules;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.desde) + " - " + c.hasta + " / " + c.periodo.toString().toStdString());
        EXPECT_EQ(rules.ValidaRangoFechaEjercicio(c.desde, c.hasta, c.periodo), c.resultado);
    }
    // An impossible date throws AppError instead of returning false. With no years, any range is
    // accepted.
    EXPECT_THROW(rules.ValidaRangoFechaEjercicio("31/02/2024", "31/12/2024"), core::AppError);
    sinEjercicios();
    EXPECT_TRUE(rules.ValidaRangoFechaEjercicio("01/01/2024", "31/12/2024"));
}

// EjercicioAnteriorCerrado(n) looks at year n-1. It is true when either the mark passed fourth or
// the one passed sixth to ejercicio is "1", and false when both are "0" or NULL. The argument
// stays "5". The first year has nothing before it and is true, and a non-numeric year throws
// AppError.
TEST_F(PeriodosTest, ElEjercicioAnteriorCerrado) {
    struct Caso {
        const char* nombre;
        const char* cerrado;
        const char* cierre;
        bool resultado;
    } const casos[] = {
        {"cerrado", "1", "0", true},
        {"con cierre", "0", "1", true},
        {"abierto", "0", "0", false},
        {"sin marcas", "NULL", "NULL", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        sinEjercicios();
        ejercicio(4, "2023-01-01", "2023-12-31", c.cerrado, "0", c.cierre);
        ejercicio(5, "2024-01-01", "2024-12-31");
        QString cinco = "5";
        EXPECT_EQ(Lbc_Asiento().EjercicioAnteriorCerrado(cinco), c.resultado);
        EXPECT_EQ(cinco, "5");
    }
    QString primero = "4";
    EXPECT_TRUE(Lbc_Asiento().EjercicioAnteriorCerrado(primero)); // nothing before it
    QString texto = "x";
    EXPECT_THROW(Lbc_Asiento().EjercicioAnteriorCerrado(texto), core::AppError);
}

// ExistenMovFueraPeriodo is true when the year has lines outside the given range. The bounds count
// as whole days, so the 18:30 line still falls on 31/12/2025. Year 1 has lines on 30/12 and 31/12,
// so 01/01–30/12 leaves the 31/12 lines out and returns true. The period text is trimmed.
TEST_F(PeriodosTest, LineasFueraDelEjercicio) {
    // Year 1 has lines on 30/12/2025 and on its last day; one more at the end of that day.
    linea({.tipoReg = "", .periodo = 1, .mes = 12, .asiento = 47, .fecha = "2025-12-31 18:30:00"});
    struct Caso {
        const char* periodo;
        const char* desde;
        const char* hasta;
        bool resultado;
    } const casos[] = {
        {"1", "01/01/2025", "31/12/2025", false},  // lines on the last day belong to it
        {" 1", "30/12/2025", "31/12/2025", false}, // and on the first
        {"1", "01/01/2025", "30/12/2025", true},   {"1", "31/12/2025", "31/12/2026", true},
        {"2", "01/01/2026", "31/12/2026", false},  {"2", "03/01/2026", "31/12/2026", true},
    };
    Lbc_Asiento rules;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.periodo) + ": " + c.desde + " - " + c.hasta);
        EXPECT_EQ(rules.ExistenMovFueraPeriodo(c.periodo, c.desde, c.hasta), c.resultado);
    }
    EXPECT_TRUE(ui_.messages().isEmpty());

    // What cannot become a number or a date never reaches the database.
    EXPECT_FALSE(rules.ExistenMovFueraPeriodo("1 OR 1=1", "01/01/2025", "31/12/2025"));
    EXPECT_FALSE(rules.ExistenMovFueraPeriodo("1", "2025-13-01", "31/12/2025"));
    ASSERT_EQ(ui_.messages().size(), 2);
    EXPECT_TRUE(ui_.messages()[0].title.contains("ExistenMovFueraPeriodo"));
}

} // namespace
