#pragma once

// Where the program's windows open: each window and dialog, the first time it shows, opens at its
// laid-out size, fits the available room of its screen with its frame (a window larger than the room is
// made smaller, down to its minimum size) and opens centred on that room, or, for a dialog over a shown
// window, centred on that window. Until the window system reports the frame it puts around the window
// (a window manager does so shortly after the window shows; without one it never does), a usual frame
// is assumed, and the window is placed again once the real frame is known or the window settles its size.
// Where no window manager runs (an X display without one), the bare window is what a person sees: it is
// centred with no frame, as a framed window is under a manager.
// A window maximised, full screen or minimised (by the operator through the window manager, or by the
// program), before or after it first shows, is left where the window system puts it: it is not placed,
// and the watch over its placement ends.
// A window whose content needs more than the room of its screen (larger letters, a small screen) shows it
// in a scroll area that fills the window, so that it fits the room and every part of it can be reached.
// A window with a fixed border (Qt::MSWindowsFixedSizeDialogHint) keeps the size it opens at on every
// platform (fitted once more to the room the real frame leaves): it cannot be resized or maximised. The
// program's application object does it for every window; nothing else has to.

#include <QMargins>

#include <QRect>

class QApplication;
class QScreen;
class QWidget;

namespace ui {

// From now on every window of the application is placed when it first shows.
void placeWindowsOnScreen(QApplication& app);

// The frame the window system puts around the window: what the platform reports once the window is
// framed, else what a desktop's title bar and borders usually take (the platform says only after the
// window is shown, and the offscreen platform never frames a window). None for a frameless window, and
// none for a window shown where no window manager runs.
QMargins frameOf(const QWidget& window);

// The room of the screen a window may take with its frame, in Qt's pixels: the screen's available area,
// and at a scale of the letters that is not whole, a pixel less at its left and top and two at its right
// and bottom. Qt rounds the room to its pixels (682.7 to 683 at 1.5 on 1024), and the window's place, its
// size and its frame's widths each on their own: a window that filled the room passed the screen's edge
// by a pixel. Those margins keep every rounding inside.
QRect roomOn(const QScreen& screen);

// Whether the placement of the window is still being watched after it first showed: until then the
// program may place it again. A window never shown, or whose watch is over, is not watched.
bool placementWatched(const QWidget& window);

// Places one window as above, shown or not.
void placeOnScreen(QWidget& window);

// A window that can lay its content out narrower than it is first made (columns one above the other, a row
// of buttons in two) rather than scroll sideways: whenever the window is placed, before its content is
// made to scroll, it is told the width of the room its screen leaves it, and lays itself out to fit it
// where it can (as first made where the room allows).
class NarrowsToRoom {
public:
    virtual ~NarrowsToRoom() = default;
    virtual void narrowTo(int width) = 0;
};

} // namespace ui
