#include "controls/navbar/Twips.h"

#include <gtest/gtest.h>

using namespace kv::barra;

TEST(Twips, ConversionesConLaRazonHorizontal) {
    FijarTwipsPorPixel(15);
    EXPECT_EQ(TwipsToPixels(37.5f), 2); // 2.5 rounds to even
    EXPECT_EQ(TwipsToPixels(52.5f), 4); // 3.5 rounds to even
    EXPECT_EQ(TwipsToPixels(600), 40);
    EXPECT_FLOAT_EQ(PixelsToTwips(42), 630);
    FijarTwipsPorPixel(0);
    // From the screen: the offscreen platform reports its own resolution.
    EXPECT_GT(TwipsPorPixel(), 0);
}
