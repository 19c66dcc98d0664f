#pragma once

// Small text rules shared by the data-access layer's statement builders.

#include <QString>
#include <QVariant>

namespace kv::sqltext {

// Blanks (spaces only) removed at both ends, as the statement builders trim.
QString trimBlanks(const QString& s);

bool containsCI(const QString& text, const QString& part);
// Every occurrence of `from`, found ignoring case, replaced by `to`.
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

// Visual Basic's Left/Mid refuse a negative length with error 5; the name
// and translation rules that cut texts keep that behaviour.
[[noreturn]] void throwInvalidArgument(const QString& routine);

} // namespace kv::sqltext
