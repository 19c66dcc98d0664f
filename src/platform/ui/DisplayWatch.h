#pragma once

// The program is a desktop program: started where there is no graphical display (no DISPLAY or
// WAYLAND_DISPLAY, or one the window system does not answer on), it says so in Spanish on standard
// error, with how to get one, and ends with code 1, where Qt alone would abort the process.
//
//   ui::DisplayWatch pantalla;          // before the application object
//   ui::Application app(argc, argv);
//   pantalla.end();                     // the application has its display

#include <QtGlobal>

#include <QStringList>

namespace ui {

class DisplayWatch {
public:
    // Ends the process at once when nothing names a display and no other platform is asked for; else
    // watches the application object's start for Qt's fatal end.
    DisplayWatch();
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    // The application started: what Qt said meanwhile goes on where it would have gone.
    void end();
};

// The text said when no display could be had; `display` is the one that was tried, empty for none.
QString noDisplayText(const QString& display);

} // namespace ui
