#pragma once

// Windows that offer neither a minimise nor a maximise button, the same way under every window manager:
// each such window asks for its frame here and nowhere else; and windows the operator cannot move.

class QWidget;

namespace ui {

// Whether the window's title bar has a close box (and the window menu that goes with it).
enum class CloseBox { Offered, None };

// Makes the window a dialog with a fixed border: a title bar, the close box unless told otherwise, and
// neither a minimise nor a maximise button. Only the standard hints say it: the window's kind (a dialog,
// transient for its parent when it has one) and Qt's flags, which Qt hands to the window system as the
// window's Motif hints and, once the window shows, its fixed size (see WindowPlacement.h). No window kind
// that a window manager reads as "no frame" or "no keyboard" is used: a toolbar loses its frame and the
// keyboard under some managers, and a tool (utility) window does not get the keyboard when it appears
// under others. A window of fixed size offers no maximise under any of them; openbox never lets the Motif
// hints take the minimise button away, so there it stays. Call it before the window first shows.
void withoutMinimiseOrMaximise(QWidget& window, CloseBox closeBox = CloseBox::Offered);

// Makes the window one the operator cannot move: its Motif hints leave the move function out. Qt's flags
// always offer it there, so on X11 the hints Qt wrote are taken again, without it, each time the window is
// about to show. The program still places the window itself. Openbox, metacity and xfwm4 follow it (no
// move action, no move from the title bar or the window menu); elsewhere the window stays movable. Call
// it once, after the window's flags are set.
void cannotBeMoved(QWidget& window);

} // namespace ui
