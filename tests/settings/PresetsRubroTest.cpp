// The three business-type presets, raised by checking their boxes on the settings form.

#include "ReglasFixture.h"

namespace {

using PresetsRubro = FormularioConReglas;

// A key paired with the text its box is expected to hold after a preset.
struct Texto {
    const char* clave;
    const char* valor;
};

// Retail writes the price-class names, their numbers and the default family, checks some boxes and
// unchecks others, and locks the class boxes it set.
TEST_F(PresetsRubro, RetailEscribeClasesFamiliaYCasillas) {
    const Texto textos[] = {
        {"NOM_PCLASE1", "PROVEEDOR"},  {"NOM_PCLASE2", "FLETE"},
        {"NOM_PCLASE3", "SEGURO"},     {"NOM_PCLASE4", "VENTA"},
        {"NOM_PCLASE5", "OFERTA"},     {"NOM_PCLASE6", "SUGERIDO"},
        {"NOM_PCLASE7", "COMPULSA"},   {"NOM_PCLASE8", "DEF.CONSUMIDOR"},
        {"ClasePrecioListaProv", "1"}, {"ClasePrecioVenta", "4"},
        {"ClasePrecioOferta", "5"},    {"ClasePrecioSugerido", "6"},
        {"ClasePrecioCompulsa", "7"},  {"FliaDefault", "01"},
    };
    const QStringList marcadas = {"UsaProductosExentos",
                                  "UsaNroLote",
                                  "UsaNroSerie",
                                  "HistorialPrecios",
                                  "MultiplesDescuentosArticulos",
                                  "PreciosArticulosPorBorrador",
                                  "C_GeneraNCPE"};
    const QStringList desmarcadas = {"DeshabilitarPoliticaEnListas", "ActualizaArticuloDesdeLista"};
    // The boxes Retail must uncheck are checked first, so that the unchecking can be seen.
    for (const QString& clave : desmarcadas) casilla(clave)->setChecked(true);
    // ClasePrecioCigarrillo is not part of the preset: its value and its editable state must
    // survive.
    caja("ClasePrecioCigarrillo")->setText("3");

    // click() rather than setChecked(), so the box changes the way a user's click would change it.
    casilla("Retail")->click();

    for (const Texto& t : textos) EXPECT_EQ(caja(t.clave)->text(), QString::fromUtf8(t.valor)) << t.clave;
    for (const QString& clave : marcadas) EXPECT_TRUE(casilla(clave)->isChecked()) << clave.toStdString();
    for (const QString& clave : desmarcadas) EXPECT_FALSE(casilla(clave)->isChecked()) << clave.toStdString();
    // The five class numbers the preset wrote are locked against editing.
    for (const char* clave : {"ClasePrecioListaProv", "ClasePrecioVenta", "ClasePrecioOferta",
                              "ClasePrecioSugerido", "ClasePrecioCompulsa"})
        EXPECT_FALSE(caja(clave)->isEnabled()) << clave;
    EXPECT_TRUE(caja("ClasePrecioCigarrillo")->isEnabled());
    EXPECT_EQ(caja("ClasePrecioCigarrillo")->text(), QStringLiteral("3"));
}

TEST_F(PresetsRubro, RetailVuelveACorrerCadaVezQueSeMarca) {
    casilla("Retail")->click();
    caja("NOM_PCLASE1")->setText("MAYORISTA");
    casilla("Retail")->click(); // unchecked: Personalizado takes over, nothing is undone
    EXPECT_TRUE(casilla("Personalizado")->isChecked());
    EXPECT_EQ(caja("NOM_PCLASE1")->text(), QStringLiteral("MAYORISTA"));
    // Unchecking Retail leaves the class boxes locked.
    EXPECT_FALSE(caja("ClasePrecioVenta")->isEnabled());

    // Checking Retail again runs the whole preset once more and overwrites the edited name.
    casilla("Retail")->click();
    EXPECT_EQ(caja("NOM_PCLASE1")->text(), QStringLiteral("PROVEEDOR"));
}

// Maderera fills MAD_P2 only when it is empty or holds only blanks; any other text, such as " x ",
// is kept exactly, spaces included.
TEST_F(PresetsRubro, MadereraCompletaSoloLosCamposEnBlanco) {
    const struct {
        const char* caso;
        QString antes;
        QString despues;
    } casos[] = {
        {"vacio", "", "P2"},
        {"solo blancos", "   ", "P2"},
        {"con texto", "PIE", "PIE"},
        {"texto con blancos", " x ", " x "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A fresh form for each case, so no earlier preset carries over.
        settings::FormularioConfiguracion form;
        form.txt("MAD_P2")->setText(c.antes);
        form.txt("MAD_M2_P2")->setText("9.9");
        form.txt("CantidadDecimales")->setText("2");
        form.txt("CantidadDecimalesArticulos")->setText("3");

        form.chk("Maderera")->click();

        EXPECT_EQ(form.txt("MAD_P2")->text(), c.despues);
        // A non-blank MAD_M2_P2 is left as typed.
        EXPECT_EQ(form.txt("MAD_M2_P2")->text(), QStringLiteral("9.9"));
        // The units, factors and both decimal counts are written whatever they held before, so the
        // 2 and the 3 become 4.
        for (const Texto& t :
             {Texto{"MAD_ML", "ML"}, Texto{"MAD_M2", "M2"}, Texto{"MAD_TIRAS", "T"}, Texto{"MAD_HOJAS", "HJ"},
              Texto{"MAD_ML_P2", "0.2734"}, Texto{"MAD_ML_M2", "0.0254"}, Texto{"CantidadDecimales", "4"},
              Texto{"CantidadDecimalesArticulos", "4"}})
            EXPECT_EQ(form.txt(t.clave)->text(), QString::fromLatin1(t.valor)) << t.clave;
    }
}

// Checking Maderera rewrites the decimal count each time, even after the user has changed it.
TEST_F(PresetsRubro, MadereraPoneCuatroDecimalesCadaVez) {
    casilla("Maderera")->click();
    caja("CantidadDecimales")->setText("2");
    casilla("Personalizado")->click();
    casilla("Maderera")->click();
    EXPECT_EQ(caja("CantidadDecimales")->text(), QStringLiteral("4"));
}

TEST_F(PresetsRubro, TransporteSoloActuaAlMarcarse) {
    casilla("TransporteCombustibles")->click();
    EXPECT_TRUE(casilla("PideNroReparto")->isChecked());
    // Reset by hand, so that a second run of the preset would check it again.
    casilla("PideNroReparto")->setChecked(false);
    casilla("TransporteCombustibles")->click();
    EXPECT_FALSE(casilla("PideNroReparto")->isChecked()) << "unchecking runs nothing";
}

} // namespace
