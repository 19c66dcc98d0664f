#pragma once

// Qt's own dialogs (file, folder and colour pickers, the input box's defaults, the context menus of
// the boxes) speak the program's Spanish: Qt's Spanish catalogues, as the system installs them,
// loaded into the application.

class QCoreApplication;

namespace ui {

// Installs Qt's Spanish catalogues into the application, which owns them. False when they are not
// installed (the dialogs then show Qt's English).
bool loadQtTranslations(QCoreApplication& app);

} // namespace ui
