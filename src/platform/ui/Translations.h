#pragma once

// The program speaks Argentine Spanish whatever the workstation's locale. Qt's own dialogs (file,
// folder and colour pickers, the input box's defaults, the context menus of the boxes) take Qt's
// Spanish catalogues, as the system installs them, in Argentine words ("archivo", not Spain's
// "fichero"); amounts and dates shown to a person (a file dialog's sizes and dates included), month
// names and the file types a file dialog names follow the Argentine conventions (decimal comma, dd/mm/yyyy).
// Texts for the database and the files keep their own fixed formats and never take these.

#include <QString>

class QCoreApplication;

namespace ui {

// Installs Qt's Spanish catalogues into the application, which owns them, their texts in Argentine
// words. False when they are not installed (the dialogs then show Qt's English).
bool loadQtTranslations(QCoreApplication& app);
// A text of Qt's Spanish catalogues in the words Argentina uses.
QString argentineWording(QString text);

// The Argentine conventions as the default locale of everything made from now on, and Qt's Spanish
// catalogues. Run once at start-up, before any window exists: a widget keeps the locale it was made with.
void useArgentineSpanish(QCoreApplication& app);

} // namespace ui
