#include "platform/ui/Translations.h"

#include "platform/ui/Interaction.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <algorithm>

namespace ui {

namespace {

QLocale argentina() { return QLocale(QLocale::Spanish, QLocale::Argentina); }

// Qt's Spanish catalogue is Spain's: it names a file "fichero" ("Nombre de fichero:", "Todos los
// ficheros"), where Argentina says "archivo", as the program's own texts do. Every text it gives passes
// through here on its way to the screen.
class ArgentineCatalogue : public QTranslator {
public:
    explicit ArgentineCatalogue(QObject* parent) : QTranslator(parent) {}

    bool load() {
        // "qt_es" gathers the catalogues of every Qt module that has one, "qtbase_es" among them.
        return spain_.load(argentina(), QStringLiteral("qt"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override try {
        return argentineWording(spain_.translate(context, sourceText, disambiguation, n));
    } catch (const ProgramEnded&) {
        return {};
    }

    bool isEmpty() const override { return spain_.isEmpty(); }

private:
    QTranslator spain_;
};

} // namespace

QString argentineWording(QString text) {
    // "el fichero", "los ficheros": the same gender and number as "el archivo", "los archivos". A
    // shortcut marked inside the word ("fic&heros") stays on the same letter where the new word has it.
    static const QRegularExpression fichero(QStringLiteral("[Ff]&?i&?c&?h&?e&?r&?o|FICHERO"));
    QString result;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = fichero.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString word = match.captured();
        const qsizetype shortcut = word.indexOf(u'&');
        word.remove(u'&');
        QString archivo = word == QLatin1String("FICHERO") ? QStringLiteral("ARCHIVO")
                          : word.front() == u'F'           ? QStringLiteral("Archivo")
                                                           : QStringLiteral("archivo");
        if (shortcut >= 0) {
            const qsizetype place = archivo.indexOf(word.at(shortcut), 0, Qt::CaseInsensitive);
            archivo.insert(std::max<qsizetype>(place, 0), u'&');
        }
        result += QStringView(text).mid(from, match.capturedStart() - from);
        result += archivo;
        from = match.capturedEnd();
    }
    if (from == 0) return text;
    result += QStringView(text).mid(from);
    return result;
}

bool loadQtTranslations(QCoreApplication& app) {
    auto* qt = new ArgentineCatalogue(&app);
    if (!qt->load()) {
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
