/*
 * Checks the bar's named properties through the Qt property system. Each test writes a setting by
 * name, reads it back and compares, in order, the change notices that Registro records. The
 * fixture writes a settings text that gives two users the styles 2 and 0, sizes the bar to 80 by
 * 600 and loads its defaults. The table test builds a fresh bar for each case, so no write carries
 * over into the next case.
 */
#include "controls/navbar/UtilQin.h"

#include "BarraFixture.h"
#include "BarraPrueba.h"
#include "platform/core/AppError.h"

using kv::UtilQin;
using kv::barra::ColorRGB;
using testsupport::Registro;

namespace {

class PropiedadesTest : public testsupport::BarraFixture {
protected:
    PropiedadesTest() {
        // The settings text is written before InitProperties, so the style resolved for the user
        // comes from it.
        ini("[JUANStyles]\r\nStyles=2\r\n[ANAStyles]\r\nStyles=0\r\n");
        barra_.resize(80, 600);
        barra_.InitProperties();
    }
    UtilQin barra_;
};

// A bar that was never initialised has no items. The first read of a per-button switch loads the
// default set, so the getter raises the count from 0 to 19.
TEST_F(PropiedadesTest, LeerUnInterruptorCargaElJuegoPorDefecto) {
    UtilQin vacia;
    EXPECT_EQ(vacia.estado().ItemCount, 0);
    EXPECT_EQ(vacia.property("NuevoEnabled"), QVariant(true));
    EXPECT_EQ(vacia.estado().ItemCount, 19);
}

// Writes convert their values: 1 becomes true and the text False becomes false. Text that is no
// truth value, or an empty QVariant, throws AppError instead of being stored.
TEST_F(PropiedadesTest, InterruptoresPorBoton) {
    Registro r(barra_);
    EXPECT_EQ(barra_.property("CajaEnabled"), QVariant(false));
    EXPECT_EQ(barra_.property("CambiarVisible"), QVariant(false));
    EXPECT_TRUE(barra_.setProperty("CajaEnabled", true)); // no such item: only the notice
    EXPECT_EQ(barra_.property("CajaEnabled"), QVariant(false));
    barra_.setProperty("ConsultaVisible", false);
    EXPECT_EQ(barra_.property("consultarVisible"), QVariant(false));
    EXPECT_FALSE(barra_.ItemVisible("CONSULTAR"));
    barra_.setProperty("PlanillaVisible", 1);
    EXPECT_TRUE(barra_.ItemVisible("PLANILLA"));
    barra_.setProperty("NuevoEnabled", QStringLiteral("False"));
    EXPECT_FALSE(barra_.ItemEnabled("NUEVO"));
    EXPECT_EQ(r.avisos, QStringList({"CajaEnabled", "ConsultaVisible", "PlanillaVisible", "NuevoEnabled"}));
    EXPECT_THROW(barra_.setNuevoEnabled(QStringLiteral("tal vez")), core::AppError);
    EXPECT_THROW(barra_.setConTitulo(QVariant()), core::AppError);
}

// Each write: the value read back afterwards and the notices in order.
TEST_F(PropiedadesTest, EscriturasConSusLimitesYAvisos) {
    // Alias names show up in the notices. SeparacionBotones, TopBotones and TamanoIcono first
    // announce the name they map to. MostrarTitulo, ConTitulo and ModoHorizontal announce only
    // themselves.
    struct Caso {
        const char* escribir;
        QVariant valor;
        const char* leer;
        QVariant leido;
        QStringList avisos;
    };
    // Worked limits from the rows: ItemHeight is raised to at least 480, ButtonGap to at least
    // -300 and GroupGap to at least 0, while TopOffset may go negative. IconSize is fifteen times
    // IconPx in every row (20 to 300, 40 to 600, 42 to 630), and IconPx 0 falls back to 42. Estilo
    // 7 reads back as 2. Theme is the user's stored style plus one, so the trimmed name ana,
    // stored with 0, gives 1. ImageFolder is trimmed and gains a trailing backslash.
    const Caso casos[] = {
        {"ItemHeight", 300.0f, "ItemHeight", 480.0f, {"ItemHeight"}},
        {"ItemHeight", 480.0f, "ItemHeight", 480.0f, {"ItemHeight"}},
        {"ItemHeight", 700.0f, "ItemHeight", 700.0f, {"ItemHeight"}},
        {"ButtonGap", -500.0f, "ItemGap", -300.0f, {"ButtonGap"}},
        {"ItemGap", 45.0f, "ButtonGap", 45.0f, {"ItemGap"}},
        {"SeparacionBotones", 200.0f, "ItemGap", 200.0f, {"ButtonGap", "SeparacionBotones"}},
        {"GroupGap", -1.0f, "GroupGap", 0.0f, {"GroupGap"}},
        {"TopOffset", -100.0f, "TopOffset", -100.0f, {"TopOffset"}},
        {"TopBotones", 50.0f, "TopOffset", 50.0f, {"TopOffset", "TopBotones"}},
        {"GroupBreakTag",
         QStringLiteral(" caja "),
         "GroupBreakAfterTag",
         QStringLiteral("CAJA"),
         {"GroupBreakTag"}},
        {"IconPx", 0, "IconSize", 630.0f, {"IconPx"}},
        {"IconPx", 0, "IconPx", 42, {"IconPx"}},
        {"TamanoIcono", 20, "IconSize", 300.0f, {"IconPx", "TamanoIcono"}},
        {"IconSize", 600.0f, "IconPx", 40, {"IconSize"}},
        {"IconSize", 0.0f, "IconSize", 630.0f, {}}, // ignored: nothing stored, nothing said
        {"ShowCaptions", false, "ConTitulo", false, {"ShowCaptions"}},
        {"MostrarTitulo", false, "ShowCaptions", false, {"MostrarTitulo"}},
        {"ConTitulo", 0, "MostrarTitulo", false, {"ConTitulo"}},
        {"Horizontal", true, "AutoOrientacion", false, {"Horizontal"}},
        {"ModoHorizontal", true, "Horizontal", true, {"ModoHorizontal"}},
        {"ImpresoraChecked", true, "ImpresoraChecked", true, {"ImpresoraChecked"}},
        {"CompartirChecked", true, "CompartirChecked", false, {}}, // not checkable: nothing at all
        {"Estilo", 7, "Estilo", 2, {"Estilo"}},
        {"Estilo", 4, "NormalBackColor", ColorRGB(135, 133, 150), {"Estilo"}},
        {"Theme", 1, "Theme", 3, {"Theme"}}, // the stored style of juan: 2 -> 3
        {"ContextUserName", QStringLiteral(" ana "), "Theme", 1, {"ContextUserName"}},
        {"ImageFolder",
         QStringLiteral("  /opt/imagenes  "),
         "ImageFolder",
         QStringLiteral("/opt/imagenes\\"),
         {"ImageFolder"}},
        {"ImageFolder", QStringLiteral("  "), "ImageFolder", QString(), {"ImageFolder"}},
        {"DebugMode", true, "DebugMode", true, {"DebugMode"}},
        {"NormalBackColor", ColorRGB(1, 2, 3), "NormalBackColor", ColorRGB(1, 2, 3), {"NormalBackColor"}},
    };
    for (const Caso& c : casos) {
        UtilQin b;
        b.resize(80, 600);
        b.InitProperties();
        Registro r(b);
        // QObject::setProperty returns true only for a declared property, so every name in the
        // table, aliases included, must be a real property and not a dynamic one.
        EXPECT_TRUE(b.setProperty(c.escribir, c.valor)) << c.escribir;
        EXPECT_EQ(b.property(c.leer), c.leido) << c.escribir << " read as " << c.leer;
        EXPECT_EQ(r.avisos, c.avisos) << c.escribir;
    }
}

// Making the printer button not checkable clears its mark. A later check request is then dropped
// and raises no notice of its own.
TEST_F(PropiedadesTest, ImpresoraYCompartirMarcables) {
    Registro r(barra_);
    barra_.setImpresoraChecked(true);
    barra_.setImpresoraCheckable(false);
    EXPECT_FALSE(barra_.ImpresoraChecked());
    barra_.setImpresoraChecked(true);
    EXPECT_FALSE(barra_.ImpresoraChecked());
    EXPECT_EQ(r.avisos, QStringList({"ImpresoraChecked", "ImpresoraCheckable"}));
    barra_.setCompartirCheckable(true);
    barra_.setCompartirChecked(true);
    EXPECT_TRUE(barra_.ItemChecked("COMPARTIR"));
}

// The dark look overrides the icon size of 20 set just before it, sets a height of 520, dark
// colours and the vertical layout. Switching it off restores neither the colours nor the style
// number.
TEST_F(PropiedadesTest, AspectoOscuro) {
    barra_.setIconPx(20);
    barra_.setEstiloVSCode(true);
    EXPECT_EQ(barra_.ItemHeight(), 520);
    EXPECT_EQ(barra_.IconPx(), 42);
    EXPECT_EQ(barra_.NormalBackColor(), ColorRGB(52, 52, 52));
    EXPECT_FALSE(barra_.Horizontal());
    const int estilo = barra_.Estilo();
    barra_.setEstiloVSCode(false); // the dark colours stay
    EXPECT_EQ(barra_.NormalBackColor(), ColorRGB(52, 52, 52));
    EXPECT_EQ(barra_.Estilo(), estilo);

    // The explicit call with false and 16 sets a height of 600 and a gap of 0 and leaves the icon
    // at 42. Colour style 0 then resolves to style 2.
    barra_.AplicarEstiloVSCode(false, 16);
    EXPECT_EQ(barra_.ItemHeight(), 600);
    EXPECT_EQ(barra_.IconPx(), 42);
    EXPECT_EQ(barra_.ItemGap(), 0);
    barra_.ApplyColorStyle(0);
    EXPECT_EQ(barra_.Estilo(), 2);
    EXPECT_EQ(barra_.ActiveBarColor(), ColorRGB(204, 204, 204));
}

// Disabling the bar drops the hover mark at once. Every visible cell then gets the same colour,
// the normal background shaded by -6.
TEST_F(PropiedadesTest, BarraDeshabilitada) {
    testsupport::moverA(barra_, testsupport::centroItem(barra_, 0));
    EXPECT_EQ(barra_.estado().HoverIndex, 0);
    barra_.setEnabledVar(false);
    EXPECT_EQ(barra_.estado().HoverIndex, -1);
    EXPECT_EQ(barra_.Enabled(), QVariant(false));
    // Every button paints as disabled.
    const qint32 normal = barra_.estado().EffectiveNormalBackColor();
    for (int i = 0; i < barra_.estado().ItemCount; ++i)
        if (barra_.estado().items[size_t(i)].Visible) {
            EXPECT_EQ(barra_.disposicion().vistas[size_t(i)].colorCelda, kv::barra::ShadeColor(normal, -6))
                << i;
        }
}

// ActualizarBotones reads the font again from the user and company section and picks up the GRABAR
// picture dropped into img_menu, which is expected on item 6.
TEST_F(PropiedadesTest, ActualizarBotonesReleeLaFuenteYLosIconos) {
    ini("[JUAN_EMPRESA1Font]\r\nFont=DejaVu Sans\r\n");
    png(programa_.ruta("img_menu/GRABAR.png"), 16, 16);
    EXPECT_EQ(barra_.estado().fuenteTitulos, "Segoe UI");
    const int estilo = barra_.Estilo();
    barra_.ActualizarBotones();
    EXPECT_EQ(barra_.estado().fuenteTitulos, "DejaVu Sans");
    EXPECT_TRUE(barra_.estado().items[6].HasIcon);
    EXPECT_EQ(barra_.Estilo(), estilo); // the style is not resolved again
}

} // namespace
