#pragma once

// Layout of the navigation bar: from the bar's state, the size of its drawing
// area and a way to measure text, where every part of every item goes (in
// twips) and how it looks. Painting only draws what this computes. A vertical
// bar, a horizontal bar, or in title-only mode wrapped rows of text chips.

#include "controls/navbar/EstadoBarra.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace kv::barra {

struct FuenteTexto {
    QString nombre;
    double puntos = 8;
    bool negrita = false;
};

// Text extents in twips.
class MedidorTexto {
public:
    virtual ~MedidorTexto() = default;
    virtual double ancho(const QString& texto, const FuenteTexto& fuente) const = 0;
    virtual double alto(const QString& texto, const FuenteTexto& fuente) const = 0;
};

// Measures with the fonts of the screen.
class MedidorPantalla : public MedidorTexto {
public:
    double ancho(const QString& texto, const FuenteTexto& fuente) const override;
    double alto(const QString& texto, const FuenteTexto& fuente) const override;
};

QFont FuenteQt(const FuenteTexto& fuente);

// How one item is drawn: its cell, caption, badge, active bar (never shown),
// icon box and glyphs. Rectangles in twips, in the bar's coordinates.
struct VistaItem {
    QRectF celda;
    bool celdaVisible = false;
    bool celdaHabilitada = true;
    qint32 colorCelda = 0;
    bool borde = false;
    QString ayuda;

    QRectF titulo;
    bool tituloVisible = false;
    QString textoTitulo;
    qint32 fondoTitulo = 0;
    qint32 colorTitulo = 0;
    FuenteTexto fuenteTitulo;
    int alineacion = 2; // 0 left, 1 right, 2 centred
    bool ajusteLineas = false;

    QRectF insignia;
    bool insigniaVisible = false;
    QString textoInsignia;
    bool insigniaOpaca = true;
    qint32 fondoInsignia = 0;
    qint32 colorTextoInsignia = 0;
    FuenteTexto fuenteInsignia;

    QRectF barra;
    qint32 colorBarra = 0;
    bool barraVisible = false;

    QRectF cajaIcono;
    bool iconoVisible = false;
    qint32 fondoIcono = 0;
    QString archivoIcono; // the file the item's state shows, "" when none
    QImage icono;         // drawn into the icon box
    QRect destinoIcono;   // pixels, relative to the icon box

    bool casilla = false; // check box of a checkable item
    bool casillaMarcada = false;
    bool punto = false; // notice dot
    qint32 colorPunto = 0;
    qint32 fondoGlifos = 0;
};

struct Disposicion {
    std::vector<VistaItem> vistas; // slots 0..LoadedUpperBound
    qint32 fondo = 0;
    std::optional<QRectF> separador; // the area beyond the bar
    qint32 colorSeparador = 0;
    // Size of the first cell, which the bar layouts take as every item's size.
    double anchoCelda0 = 840;
    double altoCelda0 = 720;
};

// Relayout: arranges and paints every slot. anchoInterior and altoInterior are
// the drawing area in twips.
void Disponer(const EstadoBarra& e, double anchoInterior, double altoInterior, const MedidorTexto& m,
              Disposicion& d);

// One item: colours, texts and fonts (PaintItem), then the placement of its
// caption, badge, icon box and glyphs inside its cell (LayoutItem).
void PaintItem(const EstadoBarra& e, int i, VistaItem& v);
void LayoutItem(const EstadoBarra& e, int i, VistaItem& v, const MedidorTexto& m);

// The caption shortened with "..." to a width; line breaks become blanks.
QString FitCaption(const QString& texto, double anchoMaximo, const FuenteTexto& fuente,
                   const MedidorTexto& m);
// Width of a title-only chip.
double MeasureItem(const QString& titulo, const FuenteTexto& fuente, const MedidorTexto& m);

} // namespace kv::barra
