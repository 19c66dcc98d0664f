// Entry numbers: the next free one, and their stored, displayed and compact forms.

#include "ContabilidadFixture.h"

#include "accounting/Lbc_Asiento.h"
#include "platform/core/AppError.h"

#include <gtest/gtest.h>

using accounting::Lbc_Asiento;

namespace {

class NumeracionTest : public ContabilidadDb {
protected:
    Lbc_Asiento rules; // current fiscal year 2
};

// UltimoNumeroAsiento returns the highest entry number for the month, register and year, plus one,
// or 1 when there is none. For example, VEN in month 3 of year 2 has 41 and 9, so the result is
// 42. An empty or blank register and the general-journal mark share the same lines (5 and 12),
// giving 13. The period defaults to the current year 2 and may be given as text.
TEST_F(NumeracionTest, ProximoNumeroDeAsiento) {
    // The journal is cleared so that only the lines written below are counted.
    sinAsientos();
    const QString marca = accounting::marcaDiarioGeneral();
    linea({.tipoReg = "VEN", .periodo = 2, .mes = 3, .asiento = 41});
    linea({.tipoReg = "VEN", .periodo = 2, .mes = 3, .asiento = 9});
    linea({.tipoReg = "CPR", .periodo = 2, .mes = 3, .asiento = 70});
    linea({.tipoReg = "VEN", .periodo = 2, .mes = 4, .asiento = 90});
    linea({.tipoReg = "VEN", .periodo = 1, .mes = 3, .asiento = 99});
    linea({.tipoReg = "", .periodo = 2, .mes = 3, .asiento = 5});
    linea({.tipoReg = marca, .periodo = 2, .mes = 3, .asiento = 12});
    linea({.tipoReg = "VEN", .periodo = 2023, .mes = 3, .asiento = 3});
    struct Caso {
        const char* nombre;
        QVariant mes, registro, periodo;
        int numero;
    } const casos[] = {
        {"el mayor del mes y registro más uno", 3, "VEN", {}, 42},
        {"el registro recortado", "3", " VEN ", {}, 42},
        {"otro registro", 3, "CPR", {}, 71},
        {"un mes sin asientos", 5, "VEN", {}, 1},
        {"el diario general: vacío o la marca", 3, {}, {}, 13},
        {"un registro en blanco es el diario general", 3, "  ", {}, 13},
        {"otro ejercicio pedido", 3, "VEN", "2023", 4},
        {"el ejercicio anterior", 3, "VEN", 1, 100},
        {"un registro con comillas", 3, "V'EN", {}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(rules.UltimoNumeroAsiento(c.mes, c.registro, c.periodo), c.numero);
    }
    EXPECT_TRUE(ui_.messages().isEmpty());

    // A month that is not a number never reaches the statement.
    EXPECT_EQ(rules.UltimoNumeroAsiento("3 OR 1=1", "VEN"), 0);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].title.contains("UltimoNumeroAsiento"));
}

// FormatDisplayNroAsiento pads the month to two digits and the entry to seven. A longer entry is
// not cut, so 123456789 stays whole, and an entry that isn't a number throws AppError.
TEST_F(NumeracionTest, FormasDelNumeroDeAsiento) {
    EXPECT_EQ(rules.FormatDisplayNroAsiento(7, QDate(2024, 12, 3)), "12-0000007");
    EXPECT_EQ(rules.FormatDisplayNroAsiento("45", QDate(2024, 9, 1)), "09-0000045");
    EXPECT_EQ(rules.FormatDisplayNroAsiento(123456789, QDate(2024, 1, 1)), "01-123456789");
    EXPECT_THROW(rules.FormatDisplayNroAsiento("cuatro", QDate(2024, 1, 1)), core::AppError);

    struct Caso {
        const char* entrada;
        const char* salida;
    };
    // FormatNroAsiento keeps only the entry part without leading zeros: "03-0000045" gives "45".
    // An empty part gives "0".
    for (const Caso& c : {Caso{"03-0000045", "45"}, Caso{"0045", "45"}, Caso{"", "0"}, Caso{"12-", "0"}}) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(rules.FormatNroAsiento(c.entrada), c.salida);
    }
    // FMTNroAsiento turns "M-N" (blanks allowed) into MM-NNNNNNN. A compact input of four or more
    // digits takes its first two as the month, so "1234567" gives 12-0034567. Other shapes such as
    // "7", "-7" or "3-" pass through unchanged.
    for (const Caso& c :
         {Caso{"03-45", "03-0000045"}, Caso{"3-45", "03-0000045"}, Caso{" 3 - 45 ", "03-0000045"},
          Caso{"12-3", "12-0000003"}, Caso{"0345", "03-0000045"}, Caso{"1234567", "12-0034567"},
          Caso{"7", "7"}, Caso{"-7", "-7"}, Caso{"3-", "3-"}}) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(rules.FMTNroAsiento(c.entrada), c.salida);
    }
}

// EliminaCarNroAsiento drops the separator and the entry's leading zeros: "03-0000045" gives
// "345". Types 2 and 3 return a qint32 and the others text. Input without the separator is
// returned as is, and a non-numeric value under type 3 throws AppError.
TEST_F(NumeracionTest, NumeroCompacto) {
    struct Caso {
        const char* asiento;
        QVariant tipo, separador;
        QVariant resultado;
    } const casos[] = {
        {"03-0000045", {}, {}, QVariant("345")},      {"03-0000045", 8, {}, QVariant("345")},
        {"03-0000045", 3, {}, QVariant(qint32(345))}, {"03-0000045", 2, {}, QVariant(qint32(345))},
        {"03-0000045", 5, {}, QVariant("345")},       {"0345", {}, {}, QVariant("0345")},
        {"03/45", {}, "/", QVariant("345")},          {"", {}, {}, QVariant("")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.asiento);
        EXPECT_EQ(rules.EliminaCarNroAsiento(c.asiento, c.tipo, c.separador), c.resultado);
    }
    EXPECT_THROW(rules.EliminaCarNroAsiento("AB", 3), core::AppError);
}

} // namespace
