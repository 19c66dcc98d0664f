#pragma once

// Draws a laid-out navigation bar with QPainter: the bar's surface, the area
// beyond it, and per item its cell, icon, caption, check glyph, notice dot
// and badge, converting twips to pixels.

#include "controls/navbar/Disposicion.h"

class QPainter;

namespace kv::barra {

void PintarBarra(QPainter& p, const Disposicion& d, const QRectF& superficiePx, double twipsPorPixel);

// The glyphs of an item, drawn over its cell (or its icon box, which covers the cell).
void DrawCheckGlyph(QPainter& p, const VistaItem& v, double twipsPorPixel);
void DrawNoticeDot(QPainter& p, const VistaItem& v, double twipsPorPixel);

} // namespace kv::barra
