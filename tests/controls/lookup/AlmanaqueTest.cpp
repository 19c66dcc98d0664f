/*
 * Checks the pure calendar helpers behind the date box. almanaque lays a month out as 42 cells in
 * six weeks that start on Sunday: Sundays and Saturdays are red, weekdays blue, and padding cells
 * "." are black and disabled. It returns nothing for a month outside 1–12. The day-count,
 * month-name and name-to-number helpers are checked at their edges.
 */
#include "controls/lookup/Almanaque.h"

#include <gtest/gtest.h>

namespace kv::busqueda {
namespace {

using Color = CeldaDia::Color;

// Each cell as "caption:colour", colour b blue, r red, n black (disabled).
QStringList comoTexto(const Celdas& celdas) {
    QStringList r;
    for (const CeldaDia& c : celdas) {
        const char color = c.color == Color::Azul ? 'b' : c.color == Color::Rojo ? 'r' : 'n';
        r << c.caption + ':' + color;
        // A cell is enabled exactly when its caption is not ".", so padding and disabled cells
        // always coincide.
        EXPECT_EQ(c.habilitada, c.caption != ".");
    }
    return r;
}

TEST(Almanaque, LaGrillaDeUnMes) {
    struct {
        int mes, anio;
        const char* semanas[6];
    } casos[] = {
        {3,
         2024,
         {".:n .:n .:n .:n .:n 1:b 2:r", "3:r 4:b 5:b 6:b 7:b 8:b 9:r", "10:r 11:b 12:b 13:b 14:b 15:b 16:r",
          "17:r 18:b 19:b 20:b 21:b 22:b 23:r", "24:r 25:b 26:b 27:b 28:b 29:b 30:r",
          "31:r .:n .:n .:n .:n .:n .:n"}},
        {2,
         2024,
         {".:n .:n .:n .:n 1:b 2:b 3:r", "4:r 5:b 6:b 7:b 8:b 9:b 10:r", "11:r 12:b 13:b 14:b 15:b 16:b 17:r",
          "18:r 19:b 20:b 21:b 22:b 23:b 24:r", "25:r 26:b 27:b 28:b 29:b .:n .:n",
          ".:n .:n .:n .:n .:n .:n .:n"}},
        // A month that begins on a Sunday.
        {9,
         2024,
         {"1:r 2:b 3:b 4:b 5:b 6:b 7:r", "8:r 9:b 10:b 11:b 12:b 13:b 14:r",
          "15:r 16:b 17:b 18:b 19:b 20:b 21:r", "22:r 23:b 24:b 25:b 26:b 27:b 28:r",
          "29:r 30:b .:n .:n .:n .:n .:n", ".:n .:n .:n .:n .:n .:n .:n"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.mes) + "/" + std::to_string(c.anio));
        const std::optional<Celdas> celdas = almanaque(c.mes, c.anio);
        ASSERT_TRUE(celdas);
        const QStringList todas = comoTexto(*celdas);
        // Week w is the seven cells from w*7. March 2024 starts on a Friday, so week 0 holds five
        // padding cells, then 1 in column 5 and 2 in column 6.
        for (int semana = 0; semana < 6; ++semana)
            EXPECT_EQ(todas.mid(semana * 7, 7).join(' '), QString::fromUtf8(c.semanas[semana]))
                << "semana " << semana;
    }
    // Month numbers 0 and 13 are rejected rather than wrapped into a neighbouring year.
    EXPECT_FALSE(almanaque(0, 2024));
    EXPECT_FALSE(almanaque(13, 2024));
}

TEST(Almanaque, DiasDelMesYNombres) {
    EXPECT_EQ(CantidadDeDiasDelmes(2, 2024), 29);
    EXPECT_EQ(CantidadDeDiasDelmes(2, 2023), 28);
    // 1900 is divisible by 100 but not by 400, so its February has 28 days; 2000 is divisible by
    // 400, so it has 29.
    EXPECT_EQ(CantidadDeDiasDelmes(2, 1900), 28);
    EXPECT_EQ(CantidadDeDiasDelmes(2, 2000), 29);
    EXPECT_EQ(CantidadDeDiasDelmes(12, 2023), 31);
    EXPECT_EQ(CantidadDeDiasDelmes(4, 2023), 30);
    EXPECT_EQ(NombreMes(1), "Enero");
    EXPECT_EQ(NombreMes(9), "Septiembre");
    EXPECT_EQ(NombreMes(13), "");
    EXPECT_EQ(NombreMes(0), "");
    // Nromes matches whole month names regardless of case; a prefix such as "Marz" gives 0.
    EXPECT_EQ(Nromes("marzo"), 3);
    EXPECT_EQ(Nromes("DICIEMBRE"), 12);
    EXPECT_EQ(Nromes("Marz"), 0);
}

} // namespace
} // namespace kv::busqueda
