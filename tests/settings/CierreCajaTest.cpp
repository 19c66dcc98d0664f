// The change float of the cash closing: the cash account, its denominations highest first and the
// quantities, over what the generic load left in the boxes.

#include "ReglasFixture.h"

#include "settings/CierreCaja.h"

#include <QLabel>

namespace {

// The fixture runs settings::CargarCierreCaja on the form f and checks the cash label, the twelve
// denomination boxes and the twelve quantity boxes. denominaciones replaces the cash account's
// rows in TA_MONEDAS_BILLETE. textosDeLaCarga fills every box with "g", so a box the procedure
// skips still reads "g". billetes and cantidades read the boxes back in order. Each case sets the
// denominations, then the texts, then runs the procedure.
class CierreCaja : public FormularioConReglas {
protected:
    // The demo's cash account ("EF") gets exactly these denominations.
    void denominaciones(const QList<int>& valores) {
        // The table is emptied first so each case sees exactly its own list; an empty list leaves
        // the account with no denominations.
        mirada_.execute("DELETE FROM TA_MONEDAS_BILLETE");
        for (int v : valores)
            mirada_.execute(QStringLiteral("INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION) VALUES "
                                           "('111010001', %1)")
                                .arg(v));
    }
    // What the generic load would have left: a text no step of the procedure writes.
    void textosDeLaCarga() {
        f.LblEfectivo->setText("EFECTIVO");
        for (QLineEdit* c : f.TxtBilletes) c->setText("g");
        for (QLineEdit* c : f.TxtCantidad) c->setText("g");
    }
    QStringList billetes() const {
        QStringList t;
        for (const QLineEdit* c : f.TxtBilletes) t << c->text();
        return t;
    }
    QStringList cantidades() const {
        QStringList t;
        for (const QLineEdit* c : f.TxtCantidad) t << c->text();
        return t;
    }
};

TEST_F(CierreCaja, DenominacionesDeMayorAMenor) {
    // All twelve stored quantities are cleared, so any that are not saved read back as the store's
    // untrimmed blank " ".
    for (int i = 0; i < 12; ++i) borrar(QStringLiteral("Cantidad_%1").arg(i));
    guardar("Cantidad_0", "5");
    guardar("Cantidad_2", "3 ");
    guardar("Cantidad_11", "1");
    // Quantity box i shows Cantidad_i as stored: "3 " keeps its trailing space.
    const QStringList cantidadesGuardadas = {"5", " ", "3 ", " ", " ", " ", " ", " ", " ", " ", " ", "1"};
    const QStringList sinCambios(12, "g");

    QList<int> quince;
    // Fifteen denominations, 100 to 1500, is more than twelve boxes: only the twelve highest, 1500
    // down to 400, are shown.
    for (int i = 1; i <= 15; ++i) quince << i * 100;
    const struct {
        const char* caso;
        QList<int> valores;
        QStringList billetes;
        QStringList cantidades;
    } casos[] = {
        {"ninguna", {}, sinCambios, sinCambios},
        {"tres",
         {20, 1000, 500},
         QStringList{"1000", "500", "20"} + QStringList(9, "g"),
         cantidadesGuardadas},
        {"quince",
         quince,
         {"1500", "1400", "1300", "1200", "1100", "1000", "900", "800", "700", "600", "500", "400"},
         cantidadesGuardadas},
    };
    // With no denominations nothing changes, not even the quantities; with {20, 1000, 500}, three
    // boxes read 1000, 500, 20 and the other nine keep "g".
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        denominaciones(c.valores);
        textosDeLaCarga();
        settings::CargarCierreCaja(f);
        EXPECT_EQ(f.LblEfectivo->text(), QStringLiteral("111010001 CAJA EFECTIVO"));
        EXPECT_EQ(billetes(), c.billetes);
        EXPECT_EQ(cantidades(), c.cantidades);
    }
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(CierreCaja, SinCuentaDeEfectivoNadaCambia) {
    const struct {
        const char* caso;
        QString medioDePago;
    } casos[] = {
        {"medio de pago en blanco", "  "},
        {"ninguna cuenta con ese codigo", "XX"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The third argument is the section the payment setting is saved under.
        guardar("MedioDePagoContado", c.medioDePago, "VENTAS-FACTURACION");
        // An account with a blank optional code must not pass for the cash account.
        mirada_.execute("UPDATE MA_CUENTAS SET CodigoOpcional = '' WHERE CODIGO = '111020001'");
        textosDeLaCarga();
        settings::CargarCierreCaja(f);
        EXPECT_EQ(f.LblEfectivo->text(), QStringLiteral("EFECTIVO"));
        EXPECT_EQ(billetes(), QStringList(12, "g"));
        EXPECT_EQ(cantidades(), QStringList(12, "g"));
    }
}

TEST_F(CierreCaja, DespuesDeLaCargaGenerica) {
    guardar("Cantidad_1", "7");
    // After the generic load, six denominations fill the boxes and the other six are blank.
    cargar();
    settings::CargarCierreCaja(f);
    EXPECT_EQ(billetes(),
              (QStringList{"20000", "10000", "2000", "1000", "500", "100", "", "", "", "", "", ""}));
    EXPECT_EQ(f.TxtCantidad[1]->text(), QStringLiteral("7"));
    EXPECT_EQ(f.TxtCantidad[0]->text(), QStringLiteral(" ")) << "never stored: the store's blank, untrimmed";
}

} // namespace
