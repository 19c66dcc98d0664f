#pragma once

// Small text rules shared by the data-access layer's statement builders.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kv::sqltext {

// Blanks (spaces only) removed at both ends, as the statement builders trim.
QString trimBlanks(const QString& s);

bool containsCI(const QString& text, const QString& part);
// Where `part` first occurs in `text` from `from` on, ignoring case as Qt does; -1 when nowhere.
qsizetype indexOfCI(QStringView text, QStringView part, qsizetype from = 0);
qsizetype indexOfCI(QStringView text, QLatin1String part, qsizetype from = 0);
// `text` holds the ASCII `word` at `at`, ignoring case as indexOfCI does.
bool matchesAtCI(QStringView text, qsizetype at, QLatin1String word);
// `text` is the ASCII `word`, ignoring case as Qt compares.
inline bool equalsCI(QStringView text, QLatin1String word) {
    return text.size() == word.size() && matchesAtCI(text, 0, word);
}
// Every occurrence of `from`, found ignoring case, replaced by `to`. A text handed over (std::move) is
// changed where it is when `to` is not longer than `from`.
QString replaceCI(QString text, const QString& from, const QString& to);

// The number a text begins with: blanks, tabs and line feeds are skipped
// wherever they stand, "." is the decimal separator, reading stops at the
// first other character, 0 when there is no number.
double val(const QString& text);

// A number as it is written into a statement: fifteen significant digits,
// "." as decimal separator, no grouping, whole numbers without decimals,
// whatever the locale.
QString formatNumber(double value);

// The data-type code of a lookup as text ("8", "7", ...), so that the number
// 8 and the text "8" are the same code.
QString typeCode(const QVariant& code);

// A statement with its quoted texts ('...'; the N of N'...' stays outside) and its comments taken out,
// each replaced by a placeholder (U+E000, its index, U+E001), so that a text pass over the statement
// (the restricted-object rewrite, the "@Admin_" marker, the Oracle rules) never sees, cuts or changes
// what a value holds. A quoted name ([...], "...") stays in the text: a quote inside it starts no text.
// A placeholder mark found in the statement itself is taken out too, so none can be forged.
struct Masked {
    QString text;
    QStringList pieces; // what was taken out, quotes and comment marks included
};
// strict: an unpaired quote throws error 5 (the Oracle rules); otherwise it runs to the end of the text.
Masked maskLiterals(const QString& sql, bool strict);
// The text with every placeholder replaced by its piece.
QString restoreLiterals(QStringView masked, const QStringList& pieces);
// The index of the placeholder that starts at `at` (-1 when none does); `end` receives where it ends.
int placeholderAt(QStringView text, qsizetype at, qsizetype* end = nullptr);

// Visual Basic's Left/Mid refuse a negative length with error 5; the name
// and translation rules that cut texts keep that behaviour.
[[noreturn]] void throwInvalidArgument(const QString& routine);

} // namespace kv::sqltext
