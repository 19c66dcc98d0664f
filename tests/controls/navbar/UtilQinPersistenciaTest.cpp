/*
 * Checks how the bar writes its settings to a `BolsaPropiedades` and reads them back. `nueva()`
 * builds a bar from `InitProperties` defaults and `cargada()` one from `ReadProperties` over given
 * entries. The tests cover the defaults, the names and order of what is written, alias names and
 * their priority, read rules for gap and icon size, values taken from the INI instead of the bag,
 * and a dark look that overrides stored layout. Sizes are in twips at 15 per pixel, so `IconPx` 42
 * and `IconSize` 630 describe one size.
 */
#include "controls/navbar/UtilQin.h"

#include "BarraFixture.h"
#include "BarraPrueba.h"
#include "platform/station/Station.h"

using kv::BolsaPropiedades;
using kv::UtilQin;
using kv::barra::ColorRGB;

namespace {

class PersistenciaTest : public testsupport::BarraFixture {
protected:
    // A bar loaded from these entries.
    std::unique_ptr<UtilQin> cargada(const QVariantMap& entradas) {
        // Sized like the other navbar tests before loading. The `unique_ptr` lets a single
        // expectation use a bar and drop it.
        auto b = std::make_unique<UtilQin>();
        b->resize(80, 600);
        b->ReadProperties(BolsaPropiedades(entradas));
        return b;
    }
    std::unique_ptr<UtilQin> nueva() {
        auto b = std::make_unique<UtilQin>();
        b->resize(80, 600);
        b->InitProperties();
        return b;
    }
};

TEST_F(PersistenciaTest, UnaBarraNueva) {
    const auto b = nueva();
    EXPECT_EQ(b->ItemHeight(), 520);
    EXPECT_EQ(b->TopOffset(), 10);
    EXPECT_EQ(b->IconPx(), 42);
    EXPECT_EQ(b->IconSize(), 630);
    EXPECT_TRUE(b->ShowCaptions());
    EXPECT_TRUE(b->AutoOrientacion());
    EXPECT_TRUE(b->ImpresoraCheckable());
    EXPECT_EQ(b->Enabled(), QVariant(true));
    EXPECT_EQ(b->ImageFolder(), QString());
    EXPECT_EQ(b->Estilo(), 1); // nothing stored for juan: the Windows user's section answers "0"
    // A new bar has 19 items, 7 of them visible.
    EXPECT_EQ(b->estado().ItemCount, 19);
    EXPECT_EQ(b->estado().CountVisibleItems(), 7);
}

TEST_F(PersistenciaTest, LoQueGuardaUnaBarraNueva) {
    BolsaPropiedades bolsa;
    nueva()->WriteProperties(bolsa);
    const QStringList nombres = bolsa.nombres();
    // Eight style and icon entries come first, then 46 switches in `Enabled`/`Visible` pairs,
    // starting with `Nuevo`.
    EXPECT_EQ(nombres.mid(0, 8), QStringList({"IconSize", "IconPx", "TamanoIcono", "Estilo", "Theme",
                                              "NormalBackColor", "ActiveBackColor", "ActiveBarColor"}));
    EXPECT_EQ(nombres.size(), 8 + 46);
    EXPECT_EQ(nombres.mid(8, 8),
              QStringList({"NuevoEnabled", "NuevoVisible", "BorrarEnabled", "BorrarVisible", "ReporteEnabled",
                           "ReporteVisible", "consultarEnabled", "consultarVisible"}));
    EXPECT_EQ(bolsa.ReadProperty("IconPx"), QVariant(42));
    EXPECT_EQ(bolsa.ReadProperty("IconSize"), QVariant(630.0f));
    // Each of these switch names reads back as false.
    for (const char* ausente :
         {"CajaEnabled", "CajaVisible", "CambiarEnabled", "CausVisible", "PlanillaVisible"})
        EXPECT_EQ(bolsa.ReadProperty(ausente), QVariant(false)) << ausente;
    EXPECT_EQ(bolsa.ReadProperty("NuevoVisible"), QVariant(true));

    // Loaded back, its height of 520 (the write default, not stored) reads as the read default, 600.
    EXPECT_FALSE(bolsa.nombres().contains(QStringLiteral("ItemHeight")));
    const auto b = cargada(bolsa.entradas());
    EXPECT_EQ(b->ItemHeight(), 600);
    EXPECT_EQ(b->IconPx(), 42);
    EXPECT_EQ(b->IconSize(), 630);
    // Nothing gap-related is written, so the gap reads as 0.
    EXPECT_EQ(b->ItemGap(), 0);
    EXPECT_EQ(b->TopOffset(), 10);
    EXPECT_EQ(b->estado().CountVisibleItems(), 7);
}

TEST_F(PersistenciaTest, IdaYVuelta) {
    auto a = nueva();
    // Each setter moves a value away from its default, so the reloaded values can only come from
    // the bag.
    a->setItemHeight(700);
    a->setItemGap(30);
    a->setTopOffset(200);
    a->setGroupGap(100);
    a->setGroupBreakAfterTag("caja");
    a->setIconPx(24);
    a->setShowCaptions(false);
    a->setSoloTitulo(true);
    a->setHorizontal(true);
    a->setDebugMode(true);
    a->setCompartirCheckable(true);
    a->setCompartirChecked(true);
    a->setImpresoraCheckable(false);
    a->setPlanillaVisible(true);
    a->setNuevoEnabled(false);
    a->setEnabledVar(false);
    BolsaPropiedades bolsa;
    a->WriteProperties(bolsa);
    EXPECT_EQ(bolsa.ReadProperty("SeparacionBotones"), QVariant(30.0f));

    const auto b = cargada(bolsa.entradas());
    EXPECT_EQ(b->ItemHeight(), 700);
    EXPECT_EQ(b->ItemGap(), 30);
    EXPECT_EQ(b->TopOffset(), 200);
    EXPECT_EQ(b->GroupGap(), 100);
    // The tag reads back upper-cased.
    EXPECT_EQ(b->GroupBreakAfterTag(), "CAJA");
    EXPECT_EQ(b->IconPx(), 24);
    // `IconPx` 24 is stored as `IconSize` 24 × 15 = 360.
    EXPECT_EQ(b->IconSize(), 360);
    EXPECT_FALSE(b->ShowCaptions());
    EXPECT_TRUE(b->SoloTitulo());
    EXPECT_TRUE(b->Horizontal());
    // Setting `Horizontal` leaves `AutoOrientacion` off after the round trip.
    EXPECT_FALSE(b->AutoOrientacion());
    EXPECT_TRUE(b->DebugMode());
    EXPECT_TRUE(b->CompartirChecked());
    EXPECT_FALSE(b->ImpresoraCheckable());
    EXPECT_TRUE(b->ItemVisible("PLANILLA"));
    EXPECT_FALSE(b->ItemEnabled("NUEVO"));
    EXPECT_EQ(b->Enabled(), QVariant(false));
    // A load leaves no update lock held.
    EXPECT_EQ(b->UpdateLockCount(), 0);
}

TEST_F(PersistenciaTest, ReglaDeLaSeparacion) {
    struct Caso {
        QVariantMap bolsa;
        float separacion;
    };
    // `ItemGap` 30 reads as 0 while 50 is kept. `ButtonGap` beats `ItemGap`, `SeparacionBotones`
    // 100 beats a `ButtonGap` of 32767, and -900 is held at -300.
    const Caso casos[] = {
        {{}, 0},
        {{{"ItemGap", 30.0f}}, 0},
        {{{"ItemGap", 50.0f}}, 50},
        {{{"ItemGap", 50.0f}, {"ButtonGap", 70.0f}}, 70},
        {{{"ButtonGap", 32767.0f}, {"SeparacionBotones", 100.0f}}, 100},
        {{{"ItemGap", -900.0f}}, -300},
    };
    // The entry count labels a failing case.
    for (const Caso& c : casos) EXPECT_EQ(cargada(c.bolsa)->ItemGap(), c.separacion) << c.bolsa.size();
}

TEST_F(PersistenciaTest, AliasYReglaDelIcono) {
    EXPECT_EQ(cargada({{"TopBotones", 200.0f}})->TopOffset(), 200);
    // `TopBotones` stands for `TopOffset`, but a `topoffset` entry in any case overrides it.
    EXPECT_EQ(cargada({{"TopBotones", 200.0f}, {"topoffset", 50.0f}})->TopOffset(), 50);
    // `GroupBreakTag` is read as the break tag, trimmed and upper-cased.
    EXPECT_EQ(cargada({{"GroupBreakTag", " caja "}})->GroupBreakAfterTag(), "CAJA");
    EXPECT_FALSE(cargada({{"MostrarTitulo", false}})->ShowCaptions());
    // `ConTitulo` true outweighs `ShowCaptions` false.
    EXPECT_TRUE(cargada({{"ShowCaptions", false}, {"ConTitulo", true}})->ShowCaptions());
    EXPECT_TRUE(cargada({{"ModoHorizontal", true}})->Horizontal());

    // `IconSize` 720 gives `IconPx` 720 / 15 = 48. `TamanoIcono` 0 falls back to 42, `TamanoIcono`
    // 30 beats `IconPx` 20, and with nothing stored the size is 480 twips, 32 pixels.
    const auto icono = cargada({{"IconSize", 720.0f}});
    EXPECT_EQ(icono->IconPx(), 48);
    EXPECT_EQ(icono->IconSize(), 720);
    EXPECT_EQ(cargada({{"TamanoIcono", 0}})->IconPx(), 42);
    EXPECT_EQ(cargada({{"IconPx", 20}, {"TamanoIcono", 30}})->IconPx(), 30);
    EXPECT_EQ(cargada({})->IconPx(), 32); // 480 twips
}

TEST_F(PersistenciaTest, ColoresYCarpetaNoSeLeenDeLaBolsa) {
    // The INI gives the user style 3 and a system path. The bag's own `Estilo`, colour and folder
    // entries are not used.
    ini("[JUANStyles]\r\nStyles=3\r\n[KovoGestion]\r\nPathSistema=C:\\Kovo\r\n");
    const auto b =
        cargada({{"Estilo", 4}, {"NormalBackColor", ColorRGB(1, 2, 3)}, {"ImageFolder", "D:\\Otra\\"}});
    EXPECT_EQ(b->Estilo(), 4); // juan's stored 3
    // The normal colour follows style 4, not the stored 1,2,3.
    EXPECT_EQ(b->NormalBackColor(), ColorRGB(135, 133, 150));
    // The image folder is `PathSistema` plus `img_menu`.
    EXPECT_EQ(b->ImageFolder(), "C:\\Kovo\\img_menu\\");

    ini("");
    // Without `PathSistema` the folder is the program folder plus `img_menu`.
    EXPECT_EQ(cargada({})->ImageFolder(), station::programFolder() + "\\img_menu\\");
}

// A load applies the style of the current user and database; the stored context names give theirs at the
// next write of one of them (or of Theme).
TEST_F(PersistenciaTest, ElContextoGuardadoDaSuEstiloAlEscribirlo) {
    ini("[JUANStyles]\r\nStyles=3\r\n[ANA_OTRAStyles]\r\nStyles=0\r\n");
    // The stored context names are kept, but the load applies the current user's style 3, shown as
    // 4.
    const auto b = cargada({{"ContextUserName", "ana"}, {"ContextDbName", "otra"}});
    EXPECT_EQ(b->ContextUserName(), "ana");
    EXPECT_EQ(b->ContextDbName(), "otra");
    EXPECT_EQ(b->Estilo(), 4); // juan's stored 3
    // Writing the database name makes the bar read the context's section, stored 0, giving style
    // 1.
    b->setContextDbName(QStringLiteral("otra"));
    EXPECT_EQ(b->Estilo(), 1);
    // A bar loaded without context keeps the current user's style.
    EXPECT_EQ(cargada({})->Estilo(), 4);
}

TEST_F(PersistenciaTest, AspectoOscuroGuardado) {
    // The dark look replaces the stored height, gap, icon size and orientation with 600, 0, 42 and
    // vertical.
    const auto b = cargada({{"EstiloVSCode", true},
                            {"ItemHeight", 900.0f},
                            {"ItemGap", 70.0f},
                            {"Horizontal", true},
                            {"IconPx", 20},
                            {"ShowCaptions", false}});
    EXPECT_TRUE(b->EstiloVSCode());
    EXPECT_EQ(b->ItemHeight(), 600);
    EXPECT_EQ(b->ItemGap(), 0);
    EXPECT_EQ(b->IconPx(), 42);
    EXPECT_FALSE(b->Horizontal());
    EXPECT_EQ(b->NormalBackColor(), ColorRGB(52, 52, 52));
    // With only the flag stored the height is 520, so a stored 900 is replaced by 600 rather than
    // simply ignored.
    EXPECT_EQ(cargada({{"EstiloVSCode", true}})->ItemHeight(), 520);
}

TEST_F(PersistenciaTest, InterruptoresGuardadosEnCualquierMayuscula) {
    // Switch names match items ignoring case, and a `CajaEnabled` entry adds no item: the count
    // stays 19.
    const auto b = cargada({{"CONSULTARENABLED", false}, {"planillaVisible", true}, {"CajaEnabled", true}});
    EXPECT_FALSE(b->ItemEnabled("CONSULTAR"));
    EXPECT_TRUE(b->ItemVisible("PLANILLA"));
    EXPECT_EQ(b->estado().ItemCount, 19);
}

} // namespace
