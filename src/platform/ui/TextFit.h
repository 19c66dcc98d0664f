#pragma once

// Boxes and labels that must show their whole text to the operator (addresses, examples, messages).
// A box is made wide enough for the texts it is known to hold and shows a text from its start while nobody
// is typing in it (a box scrolled to the end of a long address hides what tells one address from another).
// A label of a window placed by hand grows, and its window with it, until its text shows whole, within the
// room of the screen. A window is made wide enough for a title bar to show its title whole.

#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QWidget;

namespace ui {

// The box's least width becomes what the longest of the texts needs to show whole, and a text put
// into the box while it does not have the focus is shown from its first character.
void showWholeText(QLineEdit& box, const QStringList& texts);

// The width a box needs to show the text whole, its frame and margins included.
int widthForText(const QLineEdit& box, const QString& text);

// For a window placed by hand (no layout), once its label holds its text and its font: where the text fits
// the label as designed, nothing changes. Where it does not, the label grows and the window with it by as
// much: taller, as wide as its longest word, and wider still where the room's height is short. What lies
// below the label moves down; what spans the label's width widens with it; anything else below it moves by
// half the widening, keeping its place about the middle. The window keeps its centre. With its frame it
// stays inside the room of its screen: a text that needs more is shown in a scroll area ("AreaMensaje")
// that fills the room left, so that every line can be reached. leastWidth: the width the window needs
// whatever its label holds (for its title, say). The places as they stand at the first call are the
// design; a later call (a new text) starts again from them.
void fitToText(QLabel& label, int leastWidth = 0);

// The same for labels that stand one above the other in one window (the lines of a notice): they widen
// together, each grows as tall as its text needs, and each moves down, with whatever lies below it, by
// what the labels above it grew. Where the room's height is short, the shorter texts keep what they need
// and the others share what is left, each in a scroll area of its own.
void fitToText(const QList<QLabel*>& labels, int leastWidth = 0);

// Whether fitToText has fitted a label of the window: such a window keeps itself inside the room of its
// screen.
bool fittedToText(const QWidget& window);

// For a dialog that Qt lays out (a message box, an input box) whose label holds a text too long for the
// room of its screen, once the dialog has its size: the text shows in a read-only view ("AreaMensaje") in
// the label's place, as large as the room leaves, its lines broken within its width (a long path too) and
// scrolling down, never sideways, so that the dialog fits the room and every line can be reached. The
// label stays, hidden, holding the text. A dialog that fits is left as it is.
void scrollBeyondRoom(QWidget& dialog, QLabel& label);

// The height the label needs for its text with a word too long for its width broken where the width
// ends, as Qt's message box breaks such a word, its margins included.
int heightBreakingWords(const QLabel& label);

// The width a window needs for a usual title bar to show its title whole beside the bar's icon and
// buttons. Window managers draw titles in their own fonts, about the size of the application's, bold.
int widthForTitle(const QWidget& window);

} // namespace ui
