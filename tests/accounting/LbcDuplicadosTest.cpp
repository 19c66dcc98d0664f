// The duplicate voucher check: reported, or renumbered when the type has no numbering of its own.

#include "ContabilidadFixture.h"

#include "accounting/Lbc_Asiento.h"

#include <gtest/gtest.h>

using accounting::Lbc_Asiento;

namespace {

// Each test gets a fresh Lbc_Asiento over the fixture's database, and ui_ records every message
// box and serves the answers queued for it.
class DuplicadosTest : public ContabilidadDb {
protected:
    Lbc_Asiento rules;
};

TEST_F(DuplicadosTest, UnComprobanteNuevoPasaSinPreguntar) {
    // The "x" values show which outputs the call writes: a voucher that is not registered leaves
    // every one of them as it was.
    QString numero = "00000999", mensaje = "m", mes = "x", asiento = "x", fecha = "30/12/2025", periodo = "x";
    EXPECT_TRUE(
        rules.ValidaComprobante("FC", "0001", numero, "A", mensaje, &mes, &asiento, &fecha, "", &periodo));
    // Comparing one list checks all six values at once, so a stray write to any of them fails the
    // test.
    EXPECT_EQ(QStringList({numero, mensaje, mes, asiento, fecha, periodo}),
              QStringList({"00000999", "m", "x", "x", "30/12/2025", "x"}));
    EXPECT_TRUE(ui_.messages().isEmpty());

    // Quotes in what the caller passes change no statement.
    numero = "1' OR '1'='1";
    // The output pointers may be null. Quotes in the type, number or account still leave the
    // voucher unfound, and no error box is shown.
    EXPECT_TRUE(
        rules.ValidaComprobante("F'C", "0001", numero, "A", mensaje, nullptr, nullptr, nullptr, "X'"));
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A registered voucher makes the call return false, fill mensaje and set the outputs from the
// entry found: month 12, entry 45, its date and period 1. ModificaNumeracion "1", empty, "NO",
// "SI" or no type row at all all lead to this report rather than a renumbering. Lower-case "fc"
// and branch "1" still find the voucher stored as type FC.
TEST_F(DuplicadosTest, UnComprobanteRegistradoSeInformaSiSuTipoNumeraSolo) {
    struct Caso {
        const char* nombre;
        const char* modifica; // nullptr: the type has no row
        QString fecha;
        QString cuenta;
        QString mensaje;
    };
    const QString registrado = "Comprobante registrado en el Asiento 12-45\r\n Para el subdiario: VEN";
    const Caso casos[] = {
        {"numeración propia", "1", "", "", registrado},
        {"vacía", "", "", "", registrado},
        {"NO", "NO", "", "", registrado},
        {"SI", "SI", "", "", registrado},
        {"sin fila del tipo", nullptr, "", "", registrado},
        {"por fecha y cuenta", "1", "30/12/2025", "411010001", registrado},
        {"una cuenta en blanco no filtra", "1", "", "   ", registrado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The type row is deleted first so that the previous case's ModificaNumeracion doesn't
        // carry into the next one.
        ejecutar("DELETE FROM TA_COMPROBANTES WHERE CODIGO = 'FC'");
        if (c.modifica)
            ejecutar(QStringLiteral("INSERT INTO TA_COMPROBANTES (CODIGO, ModificaNumeracion, LETRAS) VALUES "
                                    "('FC', %1, 'AB')")
                         .arg(ado::quoteLiteral(c.modifica)));
        // fecha is preset only in the date-and-account case. The other cases start it empty and
        // get the entry's date back.
        QString numero = "123", mensaje, mes, asiento, fecha = c.fecha, periodo;
        EXPECT_FALSE(rules.ValidaComprobante("fc", "1", numero, "A", mensaje, &mes, &asiento, &fecha,
                                             c.cuenta, &periodo));
        EXPECT_EQ(mensaje, c.mensaje);
        // numero comes back unchanged, while mes, asiento, fecha and periodo come from the
        // registered entry 12-45 of period 1.
        EXPECT_EQ(QStringList({numero, mes, asiento, fecha, periodo}),
                  QStringList({"123", "12", "45", "30/12/2025", "1"}));
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// With an empty tipoReg and no sub-journal row for ND, the message keeps only its first line, with
// no "\r\n Para el subdiario" part.
TEST_F(DuplicadosTest, ElMensajeSinSubdiarioEsUnaLinea) {
    linea({.tipoReg = "", .periodo = 2, .mes = 3, .asiento = 8, .tc = "ND", .numero = 77});
    ejecutar("DELETE FROM MA_SUBDIARIOSCOMPROBANTES WHERE TC = 'ND'");
    QString numero = "77", mensaje;
    EXPECT_FALSE(rules.ValidaComprobante("ND", "1", numero, "A", mensaje));
    EXPECT_EQ(mensaje, "Comprobante registrado en el Asiento 3-8");
}

// The message names the sub-journal stored on the entry (CAJ), not the one the code is mapped to
// now (COB).
TEST_F(DuplicadosTest, UnComprobanteDeOtroSubdiarioCuentaComoRegistrado) {
    // The receipt X 0001-00000010 is in the cash sub-journal; the code now belongs to another one.
    ejecutar("UPDATE MA_SUBDIARIOSCOMPROBANTES SET SUBDIARIO = 'COB' WHERE TC = 'RC'");
    ejecutar("UPDATE TA_COMPROBANTES SET ModificaNumeracion = '1' WHERE CODIGO = 'RC'");
    QString numero = "10", mensaje;
    EXPECT_FALSE(rules.ValidaComprobante("RC", "1", numero, "X", mensaje));
    EXPECT_EQ(mensaje, "Comprobante registrado en el Asiento 1-1\r\n Para el subdiario: CAJ");
}

// The account is matched exactly as passed: " 411010001" with a leading blank finds nothing and
// returns true, while the exact text finds the voucher.
TEST_F(DuplicadosTest, UnaCuentaConBlancosSeComparaTalCual) {
    QString numero = "123", mensaje;
    EXPECT_TRUE(
        rules.ValidaComprobante("FC", "1", numero, "A", mensaje, nullptr, nullptr, nullptr, " 411010001"));
    EXPECT_FALSE(
        rules.ValidaComprobante("FC", "1", numero, "A", mensaje, nullptr, nullptr, nullptr, "411010001"));
}

// For a false ModificaNumeracion ("FALSO" in any case, or "0") a duplicate is not reported as
// registered. A Yes/No box proposes the next number, with the branch at four digits, the number at
// eight and the letter appended: 0001-00000011X. Answering No returns false with "Comprobante
// duplicado", keeps numero and doesn't write mes.
TEST_F(DuplicadosTest, SinNumeracionPropiaSeProponeElSiguiente) {
    // Receipts (ModificaNumeracion FALSO): the demo has X 0001-00000010 in January 2026.
    struct Caso {
        const char* modifica;
    };
    for (const char* modifica : {"FALSO", "falso", "False", "0"}) {
        SCOPED_TRACE(modifica);
        ejecutar(QStringLiteral("UPDATE TA_COMPROBANTES SET ModificaNumeracion = '%1' WHERE CODIGO = 'RC'")
                     .arg(modifica));
        // The queued No answers the proposal box.
        ui_.queueMessageAnswer(core::kNo);
        QString numero = "00000010", mensaje = "m", mes = "x";
        EXPECT_FALSE(rules.ValidaComprobante("RC", "0001", numero, "X", mensaje, &mes));
        EXPECT_EQ(numero, "00000010");
        EXPECT_EQ(mensaje, "Comprobante duplicado");
        EXPECT_EQ(mes, "x");
        ASSERT_FALSE(ui_.messages().isEmpty());
        const ui::MessageShown pregunta = ui_.messages().last();
        EXPECT_EQ(pregunta.text, "El Comprobante Duplicado, el nuevo numero es: 0001-00000011X");
        EXPECT_EQ(pregunta.title, "Atencion");
        EXPECT_EQ(pregunta.flags, ui::kYesNo | ui::kExclamation);
    }
}

// Yes accepts the proposal and checks again: 123 is taken, so 124 is proposed; 124 is taken too,
// so 125 is proposed and found free. That makes two boxes and returns true.
TEST_F(DuplicadosTest, AceptarLaPropuestaVuelveAComprobarHastaUnNumeroLibre) {
    linea({.tipoReg = "CAJ", .periodo = 2, .mes = 1, .asiento = 2, .tc = "RC", .numero = 124, .letra = "X"});
    linea({.tipoReg = "CAJ", .periodo = 2, .mes = 1, .asiento = 3, .tc = "RC", .numero = 123, .letra = "X"});
    ui_.queueMessageAnswer(core::kYes);
    ui_.queueMessageAnswer(core::kYes);
    QString numero = "00000123", mensaje;
    EXPECT_TRUE(rules.ValidaComprobante("RC", "1", numero, "X", mensaje));
    // With the fixture's journal the accepted number comes back unpadded; the next test shows the
    // width following the stored column.
    EXPECT_EQ(numero, "125");
    EXPECT_EQ(textos(), (QStringList{"El Comprobante Duplicado, el nuevo numero es: 0001-00000124X",
                                     "El Comprobante Duplicado, el nuevo numero es: 0001-00000125X"}));
}

// When the journal keeps NUMERO as eight-character text, the proposal accepted twice keeps that
// width: 00000123 becomes 00000125.
TEST_F(DuplicadosTest, LaPropuestaConservaElAnchoGuardado) {
    // A journal that keeps voucher numbers as eight-character texts.
    ejecutar("DROP TABLE MV_ASIENTOS");
    ejecutar(
        "CREATE TABLE MV_ASIENTOS (TIPO_REG VARCHAR(4) COLLATE CI_AS, PERIODO SMALLINT, MES_OPERATIVO "
        "SMALLINT, "
        "[NUMERO ASIENTO] INT, FECHA DATETIME, CUENTA VARCHAR(15) COLLATE CI_AS, TC VARCHAR(4) COLLATE "
        "CI_AS, "
        "SUCURSAL VARCHAR(4) COLLATE CI_AS, NUMERO VARCHAR(8) COLLATE CI_AS, LETRA CHAR(1) COLLATE CI_AS)");
    ejecutar(
        "INSERT INTO MV_ASIENTOS VALUES ('CAJ', 2, 1, 1, '2026-01-05 00:00:00', '111010001', 'RC', '0001', "
        "'00000123', 'X'), ('CAJ', 2, 1, 2, '2026-01-06 00:00:00', '111010001', 'RC', '0001', '00000124', "
        "'X')");
    ui_.queueMessageAnswer(core::kYes);
    ui_.queueMessageAnswer(core::kYes);
    QString numero = "00000123", mensaje;
    EXPECT_TRUE(rules.ValidaComprobante("RC", "0001", numero, "X", mensaje));
    EXPECT_EQ(numero, "00000125");
    EXPECT_EQ(ui_.messages().size(), 2);
}

// An impossible date such as 31/02/2025 makes the call return false. It shows one box whose text
// contains that date and leaves mensaje as it was.
TEST_F(DuplicadosTest, UnaFechaQueNoEsFechaSeInforma) {
    QString numero = "123", mensaje = "m", fecha = "31/02/2025";
    EXPECT_FALSE(rules.ValidaComprobante("FC", "1", numero, "A", mensaje, nullptr, nullptr, &fecha));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.contains("31/02/2025"));
    EXPECT_EQ(mensaje, "m");
}

} // namespace
