/*
 * Renders an 80 by 600 vertical bar into an image and samples pixels to check the colours the
 * painter uses for cells, captions, check boxes, notice dots and badges. Layout rectangles from
 * `disposicion()` are in twips and are divided by 15 to find image pixels. Each test changes state
 * through the bar's setters and then calls `imagen()` again, so every check reads a fresh paint.
 */
#include "controls/navbar/UtilQin.h"

#include "BarraFixture.h"
#include "BarraPrueba.h"

#include <QImage>

using kv::UtilQin;
using kv::barra::AColorQt;
using kv::barra::ColorRGB;
using kv::barra::ShadeColor;

namespace {

// A vertical bar of 80 x 600 pixels in the "Azul" style, rendered and sampled.
class PintorTest : public testsupport::BarraFixture {
protected:
    PintorTest() {
        // The style is written before `InitProperties` reads it, so every test starts from the
        // 96,138,204 base colour.
        ini("[JUANStyles]\r\nStyles=0\r\n");
        barra_.resize(80, 600);
        barra_.InitProperties();
    }
    QImage imagen() {
        // Each call paints afresh, so an image taken before a setter never shows that setter's
        // effect.
        QImage img(barra_.size(), QImage::Format_RGB32);
        barra_.render(&img);
        return img;
    }
    const kv::barra::VistaItem& vista(const QString& clave) const {
        return barra_.disposicion().vistas.at(size_t(barra_.estado().FindItem(clave)));
    }
    // A point of the item's cell clear of its caption text: near its bottom-left corner.
    QPoint fondoDe(const QString& clave) const {
        // Three pixels in from the cell's left and up from its bottom, at 15 twips per pixel. A
        // cell with left 0 and bottom 7800 gives (3, 517).
        const QRectF c = vista(clave).celda;
        return QPoint(int(c.left() / 15) + 3, int(c.bottom() / 15) - 3);
    }
    QColor en(const QImage& img, QPoint p) const { return img.pixelColor(p); }
    // Whether any pixel of the twips rectangle (shrunk by `margen` pixels on each side) has the colour.
    static bool contiene(const QImage& img, const QRectF& twips, QColor color, int margen = 1) {
        // `toAlignedRect` rounds outward to whole pixels, then the margin pulls each edge in.
        // `valid()` keeps the scan inside the image.
        const QRect r = QRectF(twips.topLeft() / 15, twips.size() / 15)
                            .toAlignedRect()
                            .adjusted(margen, margen, -margen, -margen);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.valid(x, y) && img.pixelColor(x, y) == color) return true;
        return false;
    }
    QRectF casillaDe(const QString& clave) const {
        const QRectF c = vista(clave).celda;
        // A 230-twip square, 14 twips below the cell's top and 14 in from its right edge, since
        // 244 - 230 = 14. This is where a checkable item's box is looked for.
        return QRectF(c.left() + c.width() - 244, c.top() + 14, 230, 230);
    }

    UtilQin barra_;
};

TEST_F(PintorTest, ColoresDeLaBarraYSusCeldas) {
    const QColor normal = AColorQt(ColorRGB(96, 138, 204));
    barra_.SetItemEnabled("BORRAR", false);
    const QImage img = imagen();
    EXPECT_EQ(en(img, fondoDe("NUEVO")), normal);
    // Disabled `BORRAR` is the base colour shaded by -6.
    EXPECT_EQ(en(img, fondoDe("BORRAR")), AColorQt(ShadeColor(ColorRGB(96, 138, 204), -6)));
    EXPECT_EQ(en(img, QPoint(75, 300)), AColorQt(ShadeColor(ColorRGB(96, 138, 204), 28))); // beyond the bar
    EXPECT_EQ(en(img, QPoint(2, 595)), normal); // the bar's own surface
    // The caption is drawn in white on the cell.
    EXPECT_TRUE(contiene(img, vista("NUEVO").titulo, Qt::white));
}

TEST_F(PintorTest, ActivoEnEstiloITunesYEncimaEnModoSoloTitulo) {
    barra_.ApplyColorStyle(5);
    barra_.SetActive("NUEVO");
    QImage img = imagen();
    // In style 5 the active cell is grey 122 darkened by 20, while an inactive cell keeps the
    // grey.
    EXPECT_EQ(en(img, fondoDe("NUEVO")), AColorQt(ShadeColor(ColorRGB(122, 122, 122), -20)));
    EXPECT_EQ(en(img, fondoDe("BORRAR")), AColorQt(ColorRGB(122, 122, 122)));

    barra_.ApplyColorStyle(1);
    // In caption-only mode, the hovered item's caption is painted 20,78,170 while another caption
    // stays the base colour.
    barra_.setSoloTitulo(true);
    const int borrar = barra_.estado().FindItem("BORRAR");
    testsupport::moverA(barra_, testsupport::centroItem(barra_, borrar));
    img = imagen();
    const QRectF ficha = vista("BORRAR").titulo;
    // Two pixels in from the caption rectangle's lower-left corner.
    const QPoint esquina(int(ficha.left() / 15) + 2, int(ficha.bottom() / 15) - 2);
    EXPECT_EQ(en(img, esquina), AColorQt(ColorRGB(20, 78, 170)));
    const QRectF otra = vista("REPORTE").titulo;
    EXPECT_EQ(en(img, QPoint(int(otra.left() / 15) + 2, int(otra.bottom() / 15) - 2)),
              AColorQt(ColorRGB(96, 138, 204)));
}

TEST_F(PintorTest, CasillaDeUnBotonMarcable) {
    // Made visible so the checkable item gets a cell to paint its box in.
    barra_.SetItemVisible("IMPRESORA", true);
    const qint32 fondo = ColorRGB(96, 138, 204);
    QImage img = imagen();
    const QRectF casilla = casillaDe("IMPRESORA");
    // Margin 0 scans the square's edge pixels too.
    EXPECT_TRUE(contiene(img, casilla, AColorQt(ColorRGB(238, 238, 238)), 0));
    EXPECT_TRUE(contiene(img, casilla, AColorQt(ShadeColor(fondo, 34)))); // the faint check
    EXPECT_FALSE(contiene(img, casilla, Qt::white));
    // `NUEVO` is not checkable, so its square holds no box colour.
    EXPECT_FALSE(contiene(img, casillaDe("NUEVO"), AColorQt(ColorRGB(238, 238, 238)), 0));

    // Once checked, the mark turns white and the faint shade is gone.
    barra_.SetItemChecked("IMPRESORA", true);
    img = imagen();
    EXPECT_TRUE(contiene(img, casilla, Qt::white));
    EXPECT_FALSE(contiene(img, casilla, AColorQt(ShadeColor(fondo, 34))));
}

TEST_F(PintorTest, PuntoDeAvisoEInsignia) {
    const qint32 verde = ColorRGB(0, 200, 0);
    const QRectF c = vista("NUEVO").celda;
    // 53 twips in from the cell's right edge and 98 down, converted to pixels: the spot where the
    // notice dot is drawn.
    const QPoint punto(int((c.left() + c.width() - 98 + 45) / 15), int((c.top() + 98) / 15));
    barra_.SetItemAttention("NUEVO", true, verde);
    QImage img = imagen();
    EXPECT_EQ(en(img, punto), AColorQt(verde));

    barra_.SetItemBadge("NUEVO", 5); // a number replaces the dot by a badge in the notice colour
    img = imagen();
    // The dot's spot shows the background, and the green moves into the badge rectangle.
    EXPECT_EQ(en(img, punto), AColorQt(ColorRGB(96, 138, 204)));
    EXPECT_TRUE(contiene(img, vista("NUEVO").insignia, AColorQt(verde)));

    barra_.SetItemBadge("NUEVO", 0);
    barra_.SetItemAttention("NUEVO", false); // the dot goes at once
    img = imagen();
    EXPECT_EQ(en(img, punto), AColorQt(ColorRGB(96, 138, 204)));
    // A badge without a notice uses 0,120,215 instead of the notice colour.
    barra_.SetItemBadge("NUEVO", 3);
    img = imagen();
    EXPECT_TRUE(contiene(img, vista("NUEVO").insignia, AColorQt(ColorRGB(0, 120, 215))));
}

} // namespace
