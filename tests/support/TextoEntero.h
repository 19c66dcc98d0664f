#pragma once

// Whether a message shows whole where the operator reads it, measured with the label's own font as it is
// laid out: every wrapped line within the label's height, no word wider than the label, the label inside
// its window or inside the scroll area that holds it (then every line is reached by scrolling), and the
// window, with its frame, inside the room of its screen.

#include <QString>

class QLabel;
class QWidget;

namespace testsupport {

// What the label cannot show of its text: empty when the whole text shows. Measured on the label shown,
// where a scroll area has set its bars. partePalabras: the label breaks
// a word too long for its width (Qt's message box does so for a text wider than it lets itself grow):
// its lines are measured so, and no word is too wide.
QString recorteDelTexto(const QLabel& etiqueta, bool partePalabras = false);

// Where the window, with its frame, leaves the room of its screen: empty when it is inside.
QString fueraDeLaPantalla(const QWidget& ventana);

} // namespace testsupport
