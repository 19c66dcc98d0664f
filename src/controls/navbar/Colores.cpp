/*
 * Colour styles and per-channel arithmetic for the bar, on colours packed with red in the low
 * byte.
 */
#include "controls/navbar/Colores.h"

namespace kv::barra {

ColoresEstilo ColoresDeEstilo(int estilo) {
    // Style 2 and any n outside 1..5 reach the default row.
    switch (NormalizeStyle(estilo)) {
        case 1: return {ColorRGB(96, 138, 204), ColorRGB(20, 78, 170), ColorRGB(170, 205, 245)};
        case 3: return {ColorRGB(160, 155, 135), ColorRGB(130, 125, 105), ColorRGB(70, 70, 70)};
        case 4: return {ColorRGB(135, 133, 150), ColorRGB(105, 103, 125), ColorRGB(35, 75, 150)};
        case 5: return {ColorRGB(122, 122, 122), ColorRGB(88, 88, 88), ColorRGB(212, 212, 212)};
        default: return {ColorRGB(42, 42, 42), ColorRGB(59, 59, 59), ColorRGB(204, 204, 204)};
    }
}

int NormalizeStyle(int n) { return n >= 1 && n <= 5 ? n : 2; }

int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

qint32 ShadeColor(qint32 c, int delta) {
    // Example: ColorRGB(42,42,42) shaded by -20 gives (22,22,22), and a channel at 250 raised by
    // 20 stops at 255.
    const int r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
    return ColorRGB(ClampByte(r + delta), ClampByte(g + delta), ClampByte(b + delta));
}

bool IsLightColor(qint32 c) {
    const int r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
    // Integer-weighted average per 1000: grey 212 scores 212 and is light; grey 204 scores 204 and
    // is not.
    return (299 * r + 587 * g + 114 * b) / 1000 > 204;
}

} // namespace kv::barra
