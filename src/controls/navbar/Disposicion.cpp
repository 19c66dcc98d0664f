/*
 * Lays out the navigation bar into a Disposicion of per-item views. Disponer sizes the views to
 * LoadedUpperBound + 1 and sets the background and separator. It then either flows captions in
 * rows (title-only mode) or steps cells along a row or column. For each visible item, PaintItem
 * sets colours, fonts and badge text before LayoutItem places the caption, bar, badge and icon,
 * because layout reads what painting set. Item 0's cell size is stored in the Disposicion and
 * becomes the cell width, and the fallback height, on the next call.
 */
#include "controls/navbar/Disposicion.h"

#include "controls/navbar/Iconos.h"
#include "controls/navbar/Twips.h"

#include <QFontMetricsF>

#include <algorithm>

namespace kv::barra {
namespace {

constexpr qint32 kBlanco = ColorRGB(255, 255, 255);
const QChar kEspacioDuro(0xA0);

// Blanks become no-break spaces, so text wrapping cannot split the caption at them.
QString sinCortes(QString texto) { return texto.replace(u' ', kEspacioDuro); }

void ocultar(VistaItem& v) {
    v.celdaVisible = false;
    v.barraVisible = false;
    v.tituloVisible = false;
    v.insigniaVisible = false;
    v.iconoVisible = false;
    v.casilla = false;
    v.punto = false;
}

// Title-only caption of a chip already placed.
void LayoutTitleCaption(const EstadoBarra& e, int i, VistaItem& v, const MedidorTexto& m) {
    // Hides every part, then shows only the title, with its caption fitted to the title width less
    // 30.
    if (!e.enUso(i)) return;
    ocultar(v);
    v.ajusteLineas = false;
    v.textoTitulo =
        sinCortes(FitCaption(e.items[size_t(i)].Caption, v.titulo.width() - 30, v.fuenteTitulo, m));
    v.tituloVisible = e.items[size_t(i)].Visible;
}

void LayoutTitleOnly(const EstadoBarra& e, double anchoInterior, const MedidorTexto& m, Disposicion& d) {
    // The horizontal gap is ItemGap plus 90, but never under 15.
    const double separacionX = std::max<double>(e.ItemGap + 90, 15);
    double alto = e.ItemHeight / 2;
    if (alto <= 0) alto = 300;
    // Row height is half ItemHeight, or 300 when that is not positive, held to 255..420:
    // ItemHeight 1000 gives 420.
    alto = std::clamp(alto, 255.0, 420.0);
    double disponible = anchoInterior - 90;
    if (disponible < 690) disponible = 690;
    double x = 90, y = 45;
    for (int i = 0; i <= e.LoadedUpperBound && i < int(d.vistas.size()); ++i) {
        VistaItem& v = d.vistas[size_t(i)];
        if (e.enUso(i) && e.items[size_t(i)].Visible) {
            PaintItem(e, i, v);
            double ancho = MeasureItem(e.items[size_t(i)].Caption, v.fuenteTitulo, m);
            if (ancho > disponible - 90) ancho = disponible - 90;
            // A caption is first capped to the row width. An item that would overrun then moves to
            // a new row, alto + 30 lower, unless it already starts the row, so no row is left
            // empty.
            if (x > 90 && x + ancho > disponible) {
                x = 90;
                y += alto + 30;
            }
            v.celda = v.titulo = QRectF(x, y, ancho, alto);
            // Item 0's size is kept for the next layout in the other mode.
            if (i == 0) {
                d.anchoCelda0 = ancho;
                d.altoCelda0 = alto;
            }
            LayoutTitleCaption(e, i, v, m);
            x += ancho + separacionX;
        } else {
            ocultar(v);
        }
        v.iconoVisible = false;
    }
}

} // namespace

QFont FuenteQt(const FuenteTexto& fuente) {
    QFont f(fuente.nombre);
    f.setPointSizeF(fuente.puntos > 0 ? fuente.puntos : 8);
    f.setBold(fuente.negrita);
    return f;
}

double MedidorPantalla::ancho(const QString& texto, const FuenteTexto& fuente) const {
    // Qt measures in pixels; TwipsPorPixel scales the result to the units the layout uses.
    return QFontMetricsF(FuenteQt(fuente)).horizontalAdvance(texto) * TwipsPorPixel();
}

double MedidorPantalla::alto(const QString& texto, const FuenteTexto& fuente) const {
    return QFontMetricsF(FuenteQt(fuente)).boundingRect(texto).height() * TwipsPorPixel();
}

QString FitCaption(const QString& texto, double anchoMaximo, const FuenteTexto& fuente,
                   const MedidorTexto& m) {
    QString s = texto.trimmed();
    // Line breaks become blanks so the caption stays on one line.
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    if (s.isEmpty()) return {};
    if (m.ancho(s, fuente) <= anchoMaximo) return s;
    // Shortens from the end one character at a time, appending "..." to each try and measuring it;
    // if not even one character fits, "..." alone is returned.
    for (qsizetype n = s.size(); n >= 1; --n) {
        const QString t = s.left(n) + QStringLiteral("...");
        if (m.ancho(t, fuente) <= anchoMaximo) return t;
    }
    return QStringLiteral("...");
}

double MeasureItem(const QString& titulo, const FuenteTexto& fuente, const MedidorTexto& m) {
    const double ancho = m.ancho(titulo, fuente) + 420;
    return ancho < 780 ? 780 : ancho;
}

void PaintItem(const EstadoBarra& e, int i, VistaItem& v) {
    if (!e.enUso(i)) return;
    const Item& it = e.items[size_t(i)];
    const bool marcable = e.IsItemCheckable(i);
    // Checkable items never take the active or hover colour.
    const bool activo = !marcable && i == e.ActiveIndex;
    const bool encima = !marcable && i == e.HoverIndex;
    const bool habilitado = e.itemHabilitado(i);
    const bool conImagen = !e.SoloTitulo && e.HasItemPicture(i);

    const qint32 normal = e.EffectiveNormalBackColor();
    const qint32 resaltado = e.EffectiveActiveBackColor();
    qint32 color = activo || encima ? resaltado : normal;
    // Style 5 shades the active item 20 darker than the normal colour and gives hover no
    // highlight.
    if (e.ColorStyle == 5) {
        if (activo)
            color = ShadeColor(normal, -20);
        else if (encima)
            color = normal;
    }
    // A disabled item gets the normal colour shaded by -6, whatever its active or hover state.
    if (!habilitado) color = ShadeColor(normal, -6);

    v.colorCelda = color;
    v.colorBarra = e.ActiveBarColor;
    v.barraVisible = false;
    v.ayuda = it.ToolTip;

    v.fondoTitulo = color;
    v.fuenteTitulo = {e.fuenteTitulos, e.BaseFontSize, false};
    v.alineacion = e.BaseAlignment;
    if (habilitado)
        v.colorTitulo = activo ? ColorRGB(250, 250, 250) : kBlanco;
    else
        v.colorTitulo = e.SoloTitulo ? ColorRGB(155, 155, 155) : ColorRGB(138, 138, 138);
    // Items shown without a picture get a font 2 points larger and alignment 2.
    if (!conImagen) {
        v.fuenteTitulo.puntos = e.BaseFontSize + 2;
        v.alineacion = 2;
    }

    // Badge text: 1 to 99 as the number, 100 or more as "99+", otherwise empty.
    if (it.BadgeCount >= 100)
        v.textoInsignia = QStringLiteral("99+");
    else if (it.BadgeCount >= 1)
        v.textoInsignia = QString::number(it.BadgeCount);
    else
        v.textoInsignia.clear();

    // Every case sets its font, so a number shown after a notice mark is not
    // drawn in the mark's large font.
    const FuenteTexto fuenteNumero{QStringLiteral("MS Sans Serif"), 8.25, false};
    if (!it.Attention) {
        v.insigniaOpaca = true;
        v.fondoInsignia = ColorRGB(0, 120, 215);
        v.fuenteInsignia = fuenteNumero;
        v.insignia.setSize({240, 225});
    } else if (it.BadgeCount > 0) {
        v.insigniaOpaca = true;
        v.fondoInsignia = it.AttentionColor;
        v.fuenteInsignia = fuenteNumero;
        v.insignia.setSize({240, 225});
    } else {
        // Attention with no count gets a transparent bullet in large bold Arial. LayoutItem marks
        // this case with punto, since insigniaVisible needs a count.
        v.insigniaOpaca = false;
        v.textoInsignia = QString(QChar(0x2022));
        v.fuenteInsignia = {QStringLiteral("Arial"), 16, true};
        v.insignia.setSize({210, 210});
    }

    v.celdaVisible = it.Visible;
    v.celdaHabilitada = habilitado;
    v.borde = !conImagen;

    v.colorTextoInsignia = habilitado ? kBlanco : ColorRGB(120, 120, 120);
    v.fondoIcono = color;
    if (e.SoloTitulo) {
        v.celdaVisible = false;
        v.iconoVisible = false;
        v.barraVisible = false;
    } else {
        v.iconoVisible = it.Visible && it.HasIcon;
    }
}

void LayoutItem(const EstadoBarra& e, int i, VistaItem& v, const MedidorTexto& m) {
    if (e.SoloTitulo) {
        LayoutTitleCaption(e, i, v, m);
        return;
    }
    if (!e.enUso(i)) return;
    const Item& it = e.items[size_t(i)];
    // Reads v.celda, which the caller places first, and the font and cell colour PaintItem set.
    const QRectF c = v.celda;
    // The caption band is at least 400 high, or the height of "Ag" plus 45 when that is more.
    const double altoTitulo = std::max(400.0, m.alto(QStringLiteral("Ag"), v.fuenteTitulo) + 45);

    // Without an icon the caption fills the cell and may wrap. With one, it sits 10 below the cell
    // and shows only when ShowCaptions is set.
    if (!it.HasIcon) {
        v.titulo = c;
        v.ajusteLineas = true;
        v.alineacion = 2;
        v.tituloVisible = true;
    } else {
        v.titulo = QRectF(c.left(), c.top() + c.height() + 10, c.width(), altoTitulo);
        v.ajusteLineas = false;
        v.tituloVisible = e.ShowCaptions;
    }
    v.textoTitulo = sinCortes(FitCaption(it.Caption, v.titulo.width() - 20, v.fuenteTitulo, m));

    // The bar sits 80 left of the cell, is 60 wide, and runs from the cell top to the caption's
    // bottom.
    v.barra = QRectF(c.left() - 80, c.top(), 60, v.titulo.bottom() - c.top());

    if (it.Attention && it.BadgeCount < 1)
        v.insignia = QRectF(c.left() + c.width() - 210, c.top() + 60, 180, 180);
    else
        v.insignia = QRectF(c.left() + c.width() - 315, c.top() + 75, 240, 225);
    v.insigniaVisible = it.BadgeCount > 0;

    v.cajaIcono = c;
    v.archivoIcono = it.HasIcon ? CurrentIconFile(e, i) : QString();

    v.fondoGlifos = v.colorCelda;
    v.casilla = e.IsItemCheckable(i);
    v.casillaMarcada = e.IsItemChecked(i);
    v.punto = it.Attention && it.BadgeCount < 1;
    v.colorPunto = it.AttentionColor;
}

void Disponer(const EstadoBarra& e, double anchoInterior, double altoInterior, const MedidorTexto& m,
              Disposicion& d) {
    // At least one view, even when LoadedUpperBound is negative.
    d.vistas.resize(size_t(std::max(e.LoadedUpperBound, 0)) + 1);
    d.fondo = e.EffectiveNormalBackColor();
    d.separador.reset();
    if (e.SoloTitulo) {
        LayoutTitleOnly(e, anchoInterior, m, d);
        return;
    }

    // Cell width is item 0's width from the previous layout, or 540 the first time. Height is
    // ItemHeight when positive, else the previous height, else 480.
    double ancho = d.anchoCelda0, alto = d.altoCelda0;
    if (ancho <= 0) ancho = 540;
    if (e.ItemHeight > 0)
        alto = e.ItemHeight;
    else if (alto <= 0)
        alto = 480;

    const bool horizontal = e.AutoOrientacion ? anchoInterior >= altoInterior : e.Horizontal;
    d.colorSeparador = e.SeparatorColor();
    // The separator covers what lies below 975 when horizontal, or right of 1020 when vertical,
    // and only when there is such room.
    if (horizontal && altoInterior > 975)
        d.separador = QRectF(0, 975, anchoInterior, altoInterior - 975);
    else if (!horizontal && anchoInterior > 1020)
        d.separador = QRectF(1020, 0, anchoInterior - 1020, altoInterior);

    double x = 120, y = e.TopOffset + 80;
    double paso;
    if (horizontal) {
        y = e.TopOffset - 60;
        paso = ancho + 120 + e.ItemGap;
    } else if (e.ShowCaptions) {
        const int n = e.CountVisibleItems();
        double separacion = 20;
        if (n > 1) {
            // Spacing shrinks so n captioned items fit the height. With height 6000, TopOffset 0
            // and five items of 480, g = (6000-60-80-2400-2000)/4 = 365, so the spacing stays 20.
            // With height 4000, g is -135 and the spacing becomes 0.
            const double g = (altoInterior - 60 - (e.TopOffset + 80) - n * alto - n * 400) / (n - 1);
            if (g < 20) separacion = g;
            if (separacion < 0) separacion = 0;
        }
        paso = alto + 400 + separacion + e.ItemGap;
    } else {
        paso = alto + e.ItemGap;
    }

    // An item whose Key equals this tag, case ignored, gets GroupGap added after it.
    const QString claveCorte = e.GroupBreakAfterTag.trimmed().toUpper();
    for (int i = 0; i <= e.LoadedUpperBound; ++i) {
        VistaItem& v = d.vistas[size_t(i)];
        // Hidden or unused items take no slot; the next visible item goes where they would have
        // been.
        if (!e.enUso(i) || !e.items[size_t(i)].Visible) {
            ocultar(v);
            continue;
        }
        v.celda = QRectF(x, y, ancho, alto);
        if (i == 0) {
            d.anchoCelda0 = ancho;
            d.altoCelda0 = alto;
        }
        v.barra = QRectF(x, y, 60, alto);
        PaintItem(e, i, v);
        LayoutItem(e, i, v, m);
        double extra = 0;
        if (e.GroupGap > 0 && !claveCorte.isEmpty() && e.items[size_t(i)].Key.toUpper() == claveCorte)
            extra = e.GroupGap;
        if (horizontal)
            x += paso + extra;
        else
            y += paso + extra;
    }
}

} // namespace kv::barra
