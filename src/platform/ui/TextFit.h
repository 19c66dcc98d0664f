#pragma once

// Boxes that must show their whole text to the operator (addresses, examples): wide enough for the
// texts they are known to hold, and showing a text from its start while nobody is typing in them (a
// box scrolled to the end of a long address hides what tells one address from another).

#include <QStringList>

class QLineEdit;

namespace ui {

// The box's least width becomes what the longest of the texts needs to show whole, and a text put
// into the box while it does not have the focus is shown from its first character.
void showWholeText(QLineEdit& box, const QStringList& texts);

// The width a box needs to show the text whole, its frame and margins included.
int widthForText(const QLineEdit& box, const QString& text);

} // namespace ui
