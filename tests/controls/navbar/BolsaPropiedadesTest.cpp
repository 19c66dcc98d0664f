#include "controls/navbar/BolsaPropiedades.h"

#include <gtest/gtest.h>

using kv::BolsaPropiedades;

TEST(BolsaPropiedades, NombresSinDistinguirMayusculasYValoresPorDefecto) {
    BolsaPropiedades b;
    b.WriteProperty("ItemHeight", 700.0f, 520);
    b.WriteProperty("IconPx", 32, 32);   // equal to its default: not stored
    b.WriteProperty("ItemGap", 0.0f, 0); // 0 the float equals 0 the integer
    b.WriteProperty("Nombre", QString(), QString());
    b.WriteProperty("NuevoEnabled", false); // no default: always stored
    EXPECT_EQ(b.nombres(), QStringList({"ItemHeight", "NuevoEnabled"}));
    EXPECT_EQ(b.ReadProperty("itemheight", 600), QVariant(700.0f));
    EXPECT_EQ(b.ReadProperty("IconPx", 42), QVariant(42));
    EXPECT_EQ(b.ReadProperty("NUEVOENABLED", true), QVariant(false));

    // Writing a value equal to the default drops what was stored.
    b.WriteProperty("ITEMHEIGHT", 520.0f, 520);
    EXPECT_FALSE(b.contiene("ItemHeight"));
    b.WriteProperty("nuevoenabled", true);
    EXPECT_EQ(b.nombres(), QStringList({"NuevoEnabled"}));
    EXPECT_EQ(b.ReadProperty("NuevoEnabled"), QVariant(true));

    const BolsaPropiedades copia(b.entradas());
    EXPECT_EQ(copia.ReadProperty("nuevoENABLED"), QVariant(true));
}
