// The option rules through the real check boxes of the settings form: exclusive pairs, the business
// types, the fuel-transport mode, the timber-yard frame and the rules while the form loads.

#include "ReglasFixture.h"

#include "settings/ReglasOpciones.h"

#include <QGroupBox>

namespace {

using ReglasOpciones = FormularioConReglas;

// Expected state of the timber-yard frame after the click: Cualquiera leaves its enabled state
// unchecked for that case, while the other two compare it with isEnabled.
enum class Marco { Cualquiera, Habilitado, Deshabilitado };

// Each row is one click on a form whose boxes start in a known state. For example, "descuento
// excluye cantidad" starts with OfertaCantidadPrecioUnitario checked, clicks OfertaPorDescuento,
// and expects OfertaPorDescuento checked and OfertaCantidadPrecioUnitario unchecked.
TEST_F(ReglasOpciones, UnClicLlevaLasCasillasAlEstadoQuePidenLasReglas) {
    // marcadas and desmarcadas name only the boxes a case asserts; a box in neither list may end
    // in any state without failing the case.
    const struct {
        const char* caso;
        QStringList antes; // checked before the click; every other box unchecked
        QString clic;
        QStringList marcadas;
        QStringList desmarcadas;
        Marco marco;
    } casos[] = {
        {"descuento excluye cantidad",
         {"OfertaCantidadPrecioUnitario"},
         "OfertaPorDescuento",
         {"OfertaPorDescuento"},
         {"OfertaCantidadPrecioUnitario"},
         Marco::Cualquiera},
        {"cantidad excluye descuento",
         {"OfertaPorDescuento"},
         "OfertaCantidadPrecioUnitario",
         {"OfertaCantidadPrecioUnitario"},
         {"OfertaPorDescuento"},
         Marco::Cualquiera},
        {"desmarcar uno del par no toca el otro",
         {"OfertaPorDescuento", "OfertaCantidadPrecioUnitario"},
         "OfertaPorDescuento",
         {"OfertaCantidadPrecioUnitario"},
         {"OfertaPorDescuento"},
         Marco::Cualquiera},
        {"listas con IVA excluye sin IVA",
         {"FijaListasSINIVA"},
         "FijaListasCONIVA",
         {"FijaListasCONIVA"},
         {"FijaListasSINIVA"},
         Marco::Cualquiera},
        {"listas sin IVA excluye con IVA",
         {"FijaListasCONIVA"},
         "FijaListasSINIVA",
         {"FijaListasSINIVA"},
         {"FijaListasCONIVA"},
         Marco::Cualquiera},
        {"libro alternativo 2 excluye el 1",
         {"LIVA_MOD_ALTER"},
         "LIVA_MOD_ALTER2",
         {"LIVA_MOD_ALTER2"},
         {"LIVA_MOD_ALTER"},
         Marco::Cualquiera},
        {"libro alternativo 1 excluye el 2",
         {"LIVA_MOD_ALTER2"},
         "LIVA_MOD_ALTER",
         {"LIVA_MOD_ALTER"},
         {"LIVA_MOD_ALTER2"},
         Marco::Cualquiera},
        {"el libro 3 convive con los otros",
         {"LIVA_MOD_ALTER", "LIVA_MOD_ALTER2"},
         "LIVA_MOD_ALTER3",
         {"LIVA_MOD_ALTER", "LIVA_MOD_ALTER2", "LIVA_MOD_ALTER3"},
         {},
         Marco::Cualquiera},
        {"retail con maderera marcada",
         {"Maderera"},
         "Retail",
         {"Retail"},
         {"Maderera", "Personalizado"},
         Marco::Deshabilitado},
        {"desmarcar retail pasa a personalizado",
         {"Retail"},
         "Retail",
         {"Personalizado"},
         {"Retail", "Maderera"},
         Marco::Deshabilitado},
        {"maderera con retail marcada",
         {"Retail", "Personalizado"},
         "Maderera",
         {"Maderera"},
         {"Retail", "Personalizado"},
         Marco::Habilitado},
        {"desmarcar maderera pasa a personalizado",
         {"Maderera"},
         "Maderera",
         {"Personalizado"},
         {"Maderera", "Retail"},
         Marco::Deshabilitado},
        {"personalizado con retail marcada",
         {"Retail"},
         "Personalizado",
         {"Personalizado"},
         {"Retail", "Maderera"},
         Marco::Deshabilitado},
        {"personalizado no se desmarca",
         {"Personalizado"},
         "Personalizado",
         {"Personalizado"},
         {"Retail", "Maderera"},
         Marco::Deshabilitado},
        {"transporte de combustibles",
         {"UsaModuloRepartos", "FijarEgresoPorReparto"},
         "TransporteCombustibles",
         {"TransporteCombustibles", "PideNroReparto"},
         {"UsaModuloRepartos", "FijarEgresoPorReparto"},
         Marco::Cualquiera},
        {"desmarcar transporte no cambia nada",
         {"TransporteCombustibles", "UsaModuloRepartos"},
         "TransporteCombustibles",
         {"UsaModuloRepartos"},
         {"TransporteCombustibles", "PideNroReparto"},
         Marco::Cualquiera},
        {"repartos despues de transporte",
         {"TransporteCombustibles"},
         "UsaModuloRepartos",
         {"TransporteCombustibles", "UsaModuloRepartos"},
         {},
         Marco::Cualquiera},
        {"cualquier casilla alinea el marco maderero",
         {},
         "UsaNroLote",
         {"UsaNroLote"},
         {},
         Marco::Deshabilitado},
        {"y lo habilita con maderera marcada",
         {"Maderera"},
         "UsaNroSerie",
         {"UsaNroSerie", "Maderera"},
         {},
         Marco::Habilitado},
    };
    // SCOPED_TRACE puts the case's name on every failure reported inside this iteration, since all
    // cases share the same assertions.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new form per case, not the fixture's f, so the boxes checked and the frame state left
        // by one case never reach the next.
        settings::FormularioConfiguracion form;
        // The boxes are checked under a signal blocker, so no rule runs while the start state is
        // built; only the click below runs rules.
        prepararCasillas(form, c.antes);
        QGroupBox* marco = settings::frmMaderera(form);
        ASSERT_NE(marco, nullptr);
        // The frame starts enabled, so a Deshabilitado expectation proves the click's rules
        // reached it. "cualquier casilla alinea el marco maderero" clicks UsaNroLote with nothing
        // checked and expects the frame disabled.
        ASSERT_TRUE(marco->isEnabled()) << "enabled while no rule has run";

        // click() toggles the box and emits its signals, so the rules run, unlike the blocked
        // setChecked in the setup.
        form.chk(c.clic)->click();

        for (const QString& clave : c.marcadas)
            EXPECT_TRUE(form.chk(clave)->isChecked()) << clave.toStdString();
        for (const QString& clave : c.desmarcadas)
            EXPECT_FALSE(form.chk(clave)->isChecked()) << clave.toStdString();
        if (c.marco != Marco::Cualquiera) {
            EXPECT_EQ(marco->isEnabled(), c.marco == Marco::Habilitado);
        }
        // Once the click returns, the form must no longer report that it is applying rules,
        // whatever the case.
        EXPECT_FALSE(settings::AplicandoReglas(form));
    }
    // ui_ collects every message box shown; no case in the table may show one.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// Leaving the timber yard for retail disables the frame but leaves the timber fields as they were.
TEST_F(ReglasOpciones, RetailDespuesDeMadereraConservaLosCamposDeMadera) {
    // Checking Maderera first enables the frame, so Retail is what disables it afterwards.
    casilla("Maderera")->click();
    caja("MAD_P2")->setText("PIE");
    casilla("Retail")->click();
    EXPECT_FALSE(casilla("Maderera")->isChecked());
    EXPECT_FALSE(settings::frmMaderera(f)->isEnabled());
    // The text typed into MAD_P2 and the 0.0254 in MAD_ML_M2 survive the switch: the frame is
    // disabled, but its boxes are not cleared.
    EXPECT_EQ(caja("MAD_P2")->text(), QStringLiteral("PIE"));
    EXPECT_EQ(caja("MAD_ML_M2")->text(), QStringLiteral("0.0254"));
    // NOM_PCLASE1 becomes PROVEEDOR only through the retail preset, so this shows that the preset
    // ran on the click.
    EXPECT_EQ(caja("NOM_PCLASE1")->text(), QStringLiteral("PROVEEDOR")) << "the retail preset ran";
}

// The title keeps its leading and trailing spaces. isAncestorOf checks that each timber box is
// nested in the frame, which is why disabling the frame also disables them.
TEST_F(ReglasOpciones, ElMarcoMadereroContieneLosCamposDeMadera) {
    QGroupBox* marco = settings::frmMaderera(f);
    ASSERT_NE(marco, nullptr);
    EXPECT_EQ(marco->title(), QStringLiteral(" Configuración Maderera "));
    for (const char* clave :
         {"MAD_P2", "MAD_ML", "MAD_M2", "MAD_TIRAS", "MAD_HOJAS", "MAD_ML_P2", "MAD_M2_P2", "MAD_ML_M2"})
        EXPECT_TRUE(marco->isAncestorOf(caja(clave))) << clave;
}

// The load sets the boxes one by one in definition order, so a preset's value in a control the load
// reaches later is replaced by the stored one.
TEST_F(ReglasOpciones, AlCargarLosPresetsCedenAnteLoGuardado) {
    // Retail is stored as SI, so the load fires its preset. The stored NOM_PCLASE1 and UsaNroLote
    // are reached later in the load and replace the preset's values.
    guardar("Retail", "SI");
    guardar("NOM_PCLASE1", "LISTA");
    guardar("UsaNroLote", "NO");
    cargar();
    EXPECT_TRUE(casilla("Retail")->isChecked());
    EXPECT_FALSE(casilla("Personalizado")->isChecked());
    EXPECT_EQ(caja("NOM_PCLASE1")->text(), QStringLiteral("LISTA"));
    // NOM_PCLASE2 has no stored row, yet the load still writes it, emptying what the preset put
    // there.
    EXPECT_EQ(caja("NOM_PCLASE2")->text(), QString()) << "absent: the load empties it after the preset";
    EXPECT_FALSE(casilla("UsaNroLote")->isChecked());
    // Enabling is not part of what the load restores, so the preset's disabled ClasePrecioVenta
    // stays disabled.
    EXPECT_FALSE(caja("ClasePrecioVenta")->isEnabled()) << "the preset's disabling outlives the load";
    EXPECT_FALSE(settings::frmMaderera(f)->isEnabled());
}

// Maderera's rule fills the timber boxes only where they are empty. MAD_P2 was loaded with PIE and
// keeps it, while MAD_ML gets ML. CantidadDecimales is loaded after the box, so the stored 2
// replaces any preset value. CantidadDecimalesArticulos was deleted, so the load leaves it empty.
TEST_F(ReglasOpciones, AlCargarMadereraLosCamposVaciosTomanSusValores) {
    guardar("Maderera", "SI");
    guardar("MAD_P2", "PIE");
    guardar("CantidadDecimales", "2");
    borrar("CantidadDecimalesArticulos");
    cargar();
    EXPECT_TRUE(casilla("Maderera")->isChecked());
    EXPECT_TRUE(settings::frmMaderera(f)->isEnabled());
    EXPECT_EQ(caja("MAD_P2")->text(), QStringLiteral("PIE"));
    EXPECT_EQ(caja("MAD_ML")->text(), QStringLiteral("ML")) << "the timber fields come before the box";
    EXPECT_EQ(caja("MAD_ML_M2")->text(), QStringLiteral("0.0254"));
    EXPECT_EQ(caja("CantidadDecimales")->text(), QStringLiteral("2")) << "loaded after the box";
    EXPECT_EQ(caja("CantidadDecimalesArticulos")->text(), QString());
}

} // namespace
