/*
 * Converts lengths between twips and pixels through one ratio: a fixed value when one has been
 * set, otherwise 1440 over the primary screen's horizontal logical DPI. Both conversions read the
 * ratio on every call.
 */
#include "controls/navbar/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace kv::barra {
namespace {
// A function-local static holds the fixed ratio; 0 means none is fixed.
double& fijado() {
    static double valor = 0;
    return valor;
}
} // namespace

double TwipsPorPixel() {
    if (fijado() > 0) return fijado();
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    if (!pantalla || pantalla->logicalDotsPerInchX() <= 0) return 0;
    return 1440.0 / pantalla->logicalDotsPerInchX();
}

void FijarTwipsPorPixel(double twips) { fijado() = twips > 0 ? twips : 0; }

// At 96 DPI the ratio is 15, so 32 px gives 480 twips; with no screen the result is 0.
float PixelsToTwips(int px) { return float(px * TwipsPorPixel()); }

int TwipsToPixels(float tw) {
    const double ratio = TwipsPorPixel();
    if (ratio <= 0) return 0;
    // The default rounding mode rounds halves to the even neighbour.
    return int(std::nearbyint(double(tw) / ratio));
}

} // namespace kv::barra
