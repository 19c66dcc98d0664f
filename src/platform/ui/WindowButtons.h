#pragma once

// Windows that offer neither a minimise nor a maximise button, under whatever window manager runs.

class QWidget;

namespace ui {

// Takes the minimise and maximise buttons (and the context help button) off the window's flags and
// keeps its title bar and close box; Qt hands that to the window system as the window's hints, which
// most window managers follow. Some (openbox among them) still give every dialog and tool window a
// minimise button and decide it by the window's kind alone: on X11 the window is also declared a toolbar,
// the kind that has neither button there, ahead of its own kind. Call it before the window is shown.
void withoutMinimiseOrMaximise(QWidget& window);

} // namespace ui
