#pragma once

// Twips (1/1440 inch) and screen pixels. The navigation bar keeps every length
// in twips and draws in pixels; the ratio comes from the screen's horizontal
// logical resolution unless a test fixes it.

namespace kv::barra {

// Twips per horizontal pixel: the fixed value when one is set, else 1440
// divided by the primary screen's logical DPI, 0 when there is no screen.
double TwipsPorPixel();
// Fixes the ratio (tests use 15); 0 or less goes back to the screen's.
void FijarTwipsPorPixel(double twips);

float PixelsToTwips(int px);
// 0 when the ratio is not above 0; else rounded to the nearest, halves to even.
int TwipsToPixels(float tw);

} // namespace kv::barra
