#include "wizard/FrmAsistenteConfig.h"

#include <gtest/gtest.h>

TEST(FrmAsistenteConfigTest, AbreConAnteriorDeshabilitado) {
    wizard::FrmAsistenteConfig frm;
    EXPECT_FALSE(frm.CmdAnterior->isEnabled());
    EXPECT_TRUE(frm.CmdSiguiente->isEnabled());
}
