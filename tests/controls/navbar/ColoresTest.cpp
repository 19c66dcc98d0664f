/*
 * Checks the colour helpers of the navigation bar: the per-style colour table, ColorRGB packing,
 * channel shading, the lightness test, and how EstadoBarra picks its effective colours in
 * title-only mode.
 */
#include "controls/navbar/Colores.h"
#include "controls/navbar/EstadoBarra.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace kv::barra;

TEST(Colores, TablaDeEstilosConSuRetornoAlNegro) {
    struct Caso {
        int estilo;
        ColoresEstilo esperado;
    };
    // Styles 1 to 5 each have their own normal, active and bar colours. Any other style, here 0, 6
    // and -1, falls back to the dark set that style 2 also uses.
    const Caso casos[] = {
        {1, {ColorRGB(96, 138, 204), ColorRGB(20, 78, 170), ColorRGB(170, 205, 245)}},
        {2, {ColorRGB(42, 42, 42), ColorRGB(59, 59, 59), ColorRGB(204, 204, 204)}},
        {3, {ColorRGB(160, 155, 135), ColorRGB(130, 125, 105), ColorRGB(70, 70, 70)}},
        {4, {ColorRGB(135, 133, 150), ColorRGB(105, 103, 125), ColorRGB(35, 75, 150)}},
        {5, {ColorRGB(122, 122, 122), ColorRGB(88, 88, 88), ColorRGB(212, 212, 212)}},
        {0, {ColorRGB(42, 42, 42), ColorRGB(59, 59, 59), ColorRGB(204, 204, 204)}},
        {6, {ColorRGB(42, 42, 42), ColorRGB(59, 59, 59), ColorRGB(204, 204, 204)}},
        {-1, {ColorRGB(42, 42, 42), ColorRGB(59, 59, 59), ColorRGB(204, 204, 204)}},
    };
    for (const Caso& c : casos) {
        const ColoresEstilo r = ColoresDeEstilo(c.estilo);
        EXPECT_EQ(std::tie(r.normal, r.activo, r.barra),
                  std::tie(c.esperado.normal, c.esperado.activo, c.esperado.barra))
            << c.estilo;
    }
    // Worked: 1 + 512 + 196608 = 197121.
    EXPECT_EQ(ColorRGB(1, 2, 3), 1 + 2 * 256 + 3 * 65536); // red in the low byte
}

TEST(Colores, SombrasYClaridad) {
    // The amount is added to each channel and clamped to 0..255. So 250+28 becomes 255, 10+28 =
    // 38, and 128+28 = 156. In the next case, 5-16 and 16-16 both reach 0.
    EXPECT_EQ(ShadeColor(ColorRGB(250, 10, 128), 28), ColorRGB(255, 38, 156));
    EXPECT_EQ(ShadeColor(ColorRGB(5, 200, 16), -16), ColorRGB(0, 184, 0));
    // The weighted sum divided by 1000 must be strictly above 204 to count as light, which is why
    // grey 204 is dark and grey 205 is light.
    const std::pair<qint32, bool> claridad[] = {
        {ColorRGB(255, 255, 255), true}, {ColorRGB(204, 204, 204), false}, // 204000 / 1000 = 204, not above
        {ColorRGB(205, 205, 205), true}, {ColorRGB(0, 0, 255), false},
        {ColorRGB(255, 255, 0), true}, // 299*255 + 587*255 = 225930
    };
    for (const auto& [color, clara] : claridad) EXPECT_EQ(IsLightColor(color), clara) << color;
    EXPECT_EQ(ClampByte(-3), 0);
    EXPECT_EQ(ClampByte(300), 255);
    EXPECT_EQ(ClampByte(17), 17);
}

TEST(Colores, ColoresEfectivosEnModoSoloTitulo) {
    EstadoBarra e;
    e.ColorStyle = 1;
    e.NormalBackColor = ColorRGB(255, 255, 255);
    e.ActiveBackColor = ColorRGB(20, 78, 170);
    e.SoloTitulo = true;
    // In title-only mode, with a white host colour, the style's normal colour is used instead. The
    // separator is that colour shaded by 28.
    EXPECT_EQ(e.EffectiveNormalBackColor(), ColorRGB(96, 138, 204));
    EXPECT_EQ(e.EffectiveActiveBackColor(), ColorRGB(20, 78, 170));
    EXPECT_EQ(e.SeparatorColor(), ShadeColor(ColorRGB(96, 138, 204), 28));
    e.SoloTitulo = false;
    // Outside title-only mode, both effective colours are NormalBackColor, so even the active one
    // comes out white here.
    EXPECT_EQ(e.EffectiveNormalBackColor(), ColorRGB(255, 255, 255));
    EXPECT_EQ(e.EffectiveActiveBackColor(), ColorRGB(255, 255, 255));
    // Dark colours of the host are kept in title-only mode.
    e.SoloTitulo = true;
    e.NormalBackColor = ColorRGB(10, 10, 10);
    e.ActiveBackColor = ColorRGB(30, 30, 30);
    EXPECT_EQ(e.EffectiveNormalBackColor(), ColorRGB(10, 10, 10));
    EXPECT_EQ(e.EffectiveActiveBackColor(), ColorRGB(30, 30, 30));
}
