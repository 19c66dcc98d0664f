#pragma once

// The mouse wheel over a page: boxes that change a value with the wheel (combo boxes, spin and date
// boxes, sliders) take it only while they have the focus. Over one that has not, the wheel goes on to
// what holds it, so the page scrolls instead of a value changing where nobody looks; and the wheel no
// longer gives such a box the focus, so scrolling past one never makes it the next to change.
// The program's application object sets this up for every window; nothing else has to.

class QApplication;

namespace ui {

// From now on the wheel changes a value only in the box that has the focus.
void guardWheel(QApplication& app);

} // namespace ui
