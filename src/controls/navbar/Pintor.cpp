/*
 * Paints a laid-out bar with QPainter, dividing every twip length of the Disposicion by the
 * twips-per-pixel ratio through the small Escala helper. PintarBarra fills the widget surface with
 * the bar's background and then the separator area when there is one. It then walks the VistaItems
 * in order, painting for each its cell and border, its icon box and image, its caption or bare
 * caption background, its check glyph and notice dot, and last its badge. Later items paint over
 * earlier ones. The glyph routines work in twips relative to the item's cell and share the same
 * scale.
 */
#include "controls/navbar/Pintor.h"

#include <QPainter>

namespace kv::barra {
namespace {

// Turns twips into pixels by dividing by t; with t 15, a rect at (300, 150) sized 600×450 becomes
// (20, 10) sized 40×30. PintarBarra replaces a t of 0 or less with 15 before it builds one.
struct Escala {
    double t;
    QRectF r(const QRectF& tw) const { return {tw.x() / t, tw.y() / t, tw.width() / t, tw.height() / t}; }
    QPointF p(double x, double y) const { return {x / t, y / t}; }
};

// Alignment 0 is left, 1 is right and any other value is centred; the text is always top-aligned
// and wraps only when ajuste is set.
int banderasTexto(int alineacion, bool ajuste) {
    int a = Qt::AlignTop;
    a |= alineacion == 0 ? Qt::AlignLeft : (alineacion == 1 ? Qt::AlignRight : Qt::AlignHCenter);
    if (ajuste) a |= Qt::TextWordWrap;
    return a;
}

void linea(QPainter& p, const Escala& e, double x1, double y1, double x2, double y2) {
    p.drawLine(e.p(x1, y1), e.p(x2, y2));
}

} // namespace

// The 230-twip box sits 244 twips in from the cell's right edge, or at the cell's left when the
// cell is narrower; a cell at left 0 and 1000 twips wide gives x = 756.
void DrawCheckGlyph(QPainter& p, const VistaItem& v, double t) {
    if (!v.casilla) return;
    const Escala e{t};
    const double ox = v.celda.left(), oy = v.celda.top();
    const double x = ox + std::max(v.celda.width() - 244, 0.0);
    const double y = oy + 14;
    p.save();
    // Pens of width 0 are cosmetic, one pixel wide at any scale, and antialiasing stays off for
    // these straight strokes.
    p.setRenderHint(QPainter::Antialiasing, false);
    // A 238-twip square in the glyph background colour, 4 twips left of and 4 above the box, is
    // filled behind it.
    p.fillRect(e.r(QRectF(x - 4, oy + 10, 238, 238)), AColorQt(v.fondoGlifos));
    p.setPen(QPen(AColorQt(ColorRGB(238, 238, 238)), 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(e.r(QRectF(x, y, 230, 230)));
    // A checked box gets the tick in a darker shade of the glyph background, then white strokes
    // offset one twip diagonally to either side.
    if (v.casillaMarcada) {
        p.setPen(QPen(AColorQt(ShadeColor(v.fondoGlifos, -55)), 0));
        linea(p, e, x + 45, y + 127, x + 85, y + 167);
        linea(p, e, x + 85, y + 167, x + 179, y + 61);
        p.setPen(QPen(Qt::white, 0));
        for (const double d : {-1.0, 1.0}) {
            linea(p, e, x + 45 + d, y + 127 + d, x + 85 + d, y + 167 + d);
            linea(p, e, x + 85 + d, y + 167 + d, x + 179 + d, y + 61 + d);
        }
    } else {
        // An unchecked box shows the same tick shape one twip up and left, in a lighter shade.
        p.setPen(QPen(AColorQt(ShadeColor(v.fondoGlifos, 34)), 0));
        linea(p, e, x + 44, y + 126, x + 84, y + 166);
        linea(p, e, x + 84, y + 166, x + 178, y + 60);
    }
    p.restore();
}

// The dot's centre is 98 twips below the cell's top and 98 twips in from its right edge, never
// less than 70 twips from its left; a 120-twip cell gives max(22, 70) = 70. Its radius is 70
// twips.
void DrawNoticeDot(QPainter& p, const VistaItem& v, double t) {
    if (!v.punto) return;
    const Escala e{t};
    const double cx = v.celda.left() + std::max(v.celda.width() - 98, 70.0);
    const double cy = v.celda.top() + 98;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The shadow is drawn first, 10 twips down and right, so the coloured dot covers most of it.
    const QColor sombra = AColorQt(ShadeColor(v.fondoGlifos, -45));
    p.setPen(sombra);
    p.setBrush(sombra);
    p.drawEllipse(e.p(cx + 10, cy + 10), 70 / t, 70 / t);
    const QColor aviso = AColorQt(v.colorPunto);
    p.setPen(aviso);
    p.setBrush(aviso);
    p.drawEllipse(e.p(cx, cy), 70 / t, 70 / t);
    p.restore();
}

void PintarBarra(QPainter& p, const Disposicion& d, const QRectF& superficiePx, double t) {
    // A ratio of 0 or less, as when there is no screen, falls back to 15.
    if (t <= 0) t = 15;
    const Escala e{t};
    // The surface rectangle is already in pixels, so it is filled without scaling.
    p.fillRect(superficiePx, AColorQt(d.fondo));
    if (d.separador) p.fillRect(e.r(*d.separador), AColorQt(d.colorSeparador));

    for (const VistaItem& v : d.vistas) {
        // Title-only chips have no cell: the caption label is the chip.
        if (!v.celdaVisible && !v.tituloVisible) continue;
        if (v.celdaVisible) {
            p.fillRect(e.r(v.celda), AColorQt(v.colorCelda));
            if (v.borde) {
                p.setPen(QPen(Qt::black, 0));
                p.setBrush(Qt::NoBrush);
                p.drawRect(e.r(v.celda).adjusted(0, 0, -1, -1));
            }
        }
        // The icon box is filled even without an image; the image's destination is in pixels
        // relative to the box, so it is only moved to the box's corner, not scaled.
        if (v.celdaVisible && v.iconoVisible) {
            const QRectF caja = e.r(v.cajaIcono);
            p.fillRect(caja, AColorQt(v.fondoIcono));
            if (!v.icono.isNull() && !v.destinoIcono.isEmpty()) {
                p.save();
                p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                p.drawImage(QRectF(v.destinoIcono).translated(caja.topLeft()), v.icono);
                p.restore();
            }
        }
        // A null caption text paints only the caption's background.
        if (v.tituloVisible && !v.textoTitulo.isNull()) {
            const QRectF r = e.r(v.titulo);
            p.fillRect(r, AColorQt(v.fondoTitulo));
            p.setFont(FuenteQt(v.fuenteTitulo));
            p.setPen(AColorQt(v.colorTitulo));
            p.drawText(r, banderasTexto(v.alineacion, v.ajusteLineas), v.textoTitulo);
        } else if (v.tituloVisible) {
            p.fillRect(e.r(v.titulo), AColorQt(v.fondoTitulo));
        }
        if (v.celdaVisible) {
            DrawCheckGlyph(p, v, t);
            DrawNoticeDot(p, v, t);
        }
        // The badge's background is filled only when it is opaque; its text is always centred.
        if (v.insigniaVisible) {
            const QRectF r = e.r(v.insignia);
            if (v.insigniaOpaca) p.fillRect(r, AColorQt(v.fondoInsignia));
            p.setFont(FuenteQt(v.fuenteInsignia));
            p.setPen(AColorQt(v.colorTextoInsignia));
            p.drawText(r, Qt::AlignCenter, v.textoInsignia);
        }
    }
}

} // namespace kv::barra
