#include "platform/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

namespace {

QLocale argentina() { return QLocale(QLocale::Spanish, QLocale::Argentina); }

} // namespace

bool loadQtTranslations(QCoreApplication& app) {
    auto* qt = new QTranslator(&app);
    // "qt_es" gathers the catalogues of every Qt module that has one, "qtbase_es" among them.
    if (!qt->load(argentina(), QStringLiteral("qt"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}

void useArgentineSpanish(QCoreApplication& app) {
    QLocale::setDefault(argentina());
    loadQtTranslations(app);
}

} // namespace ui
