#include "controls/navbar/Colores.h"
#include "controls/navbar/Twips.h"

#include <gtest/gtest.h>

using namespace kv::barra;

TEST(Colores, placeholder) { EXPECT_EQ(NormalizeStyle(0), 2); }
