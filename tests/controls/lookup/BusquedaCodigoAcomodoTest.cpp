#include "Anfitrion.h"

#include <gtest/gtest.h>

namespace kv::busqueda {
namespace {

TEST(Acomodo, LaCajaYLasImagenesOcupanElAnchoYLaListaElResto) {
    testsupport::Anfitrion h;
    h.caja.resize(400, 300);
    QLineEdit* texto = h.texto();
    QToolButton* ok = h.imagen("IMGOK");
    QToolButton* mas = h.imagen("imgMas");
    QToolButton* x = h.imagen("ImgX");
    // The add image keeps its room while hidden.
    EXPECT_TRUE(mas->isHidden());
    EXPECT_EQ(texto->width(), 400 - (ok->width() + mas->width() + x->width() + 7));
    EXPECT_EQ(ok->x(), texto->width() + 1);
    EXPECT_EQ(mas->x(), ok->x() + ok->width() + 1);
    EXPECT_EQ(x->x(), mas->x() + mas->width() + 1);
    EXPECT_EQ(h.lista()->geometry(), QRect(1, texto->height() + 1, 397, 300));
    EXPECT_FALSE(h.lista()->isHidden());

    // As a date box the control takes the calendar's size and hides the list.
    h.caja.BusquedaDisponible(QStringLiteral("Fecha"));
    h.caja.resize(410, 310);
    EXPECT_EQ(h.caja.size(), QSize(h.calendario()->width(), h.calendario()->height() + texto->height()));
    EXPECT_TRUE(h.lista()->isHidden());
    EXPECT_FALSE(h.calendario()->isHidden());
    // Back to a table: the calendar goes at the next resize.
    h.caja.BusquedaDisponible(QStringLiteral("V_TA_Rubros"));
    h.caja.resize(300, 200);
    EXPECT_TRUE(h.calendario()->isHidden());
    EXPECT_FALSE(h.lista()->isHidden());
}

} // namespace
} // namespace kv::busqueda
