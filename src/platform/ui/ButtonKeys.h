#pragma once

// Enter on a focused button presses that button, as Space does, in every window: Qt presses it only where
// the button is a dialog's default or may become one, and otherwise hands Enter to the dialog, which presses
// its default button instead of the one the operator looks at. Enter in a box still presses the window's
// default button. The program's application object sets this up for every window; nothing else has to.

class QApplication;

namespace ui {

void enterPressesFocusedButton(QApplication& app);

} // namespace ui
