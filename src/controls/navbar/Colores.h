#pragma once

// Colours of the navigation bar: the five colour styles, the dark icon-bar
// look, and the small channel routines that shade and test them. A colour is
// a 32-bit RGB value with red in the low byte (R + 256·G + 65536·B), as the
// suite stores colours.

#include <QColor>
#include <QtGlobal>

namespace kv::barra {

constexpr qint32 ColorRGB(int r, int g, int b) { return r | (g << 8) | (b << 16); }
inline QColor AColorQt(qint32 c) { return QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255); }

struct ColoresEstilo {
    qint32 normal; // NormalBackColor
    qint32 activo; // ActiveBackColor
    qint32 barra;  // ActiveBarColor
};

// Row n of the style table (1 "Azul", 2 "Negro", 3 "Luna", 4 "Royale",
// 5 "iTunes"); any other n gives row 2.
ColoresEstilo ColoresDeEstilo(int estilo);
// The dark icon-bar look.
inline constexpr ColoresEstilo kColoresVSCode{ColorRGB(52, 52, 52), ColorRGB(74, 74, 74),
                                              ColorRGB(255, 255, 255)};

int NormalizeStyle(int n);              // n when 1 to 5, else 2
int ClampByte(int v);                   // 0..255
qint32 ShadeColor(qint32 c, int delta); // every channel moved by delta, clamped
bool IsLightColor(qint32 c);            // weighted lightness above 204

} // namespace kv::barra
