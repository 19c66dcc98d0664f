#pragma once

// What a window shows of its texts as it stands, measured with each widget's own font where it is laid
// out: a caption, a box or a list column that shows only part of what it holds.

#include <QString>
#include <QStringList>

class QWidget;

namespace testsupport {

// What of its text the widget cannot show: empty when the whole text fits. Buttons, check boxes and labels
// are measured by their caption, an empty box by its hint, an address box by its address, a box holding a
// short value (one its own size would show) by that value, a list box by its current entry, a grid by each
// text of its shown columns (a grid that scrolls sideways hides some of them) when `celdas`.
QString recorteDe(const QWidget& w, bool celdas = true);

// Every place of the window, as it shows now, where a text or a part of it cannot be read: each shown
// widget's own text (recorteDe, grids' cells apart), each shown widget that reaches past a frame that holds
// it and does not scroll (its right part drawn over or cut away: "1.500,0(" for "1.500,00"), and each
// list column narrower, as far as the list shows it, than its title. One line each, naming the widget.
QStringList cortesDeLaVentana(QWidget& ventana);

} // namespace testsupport
