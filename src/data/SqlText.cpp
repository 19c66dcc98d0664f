#include "data/SqlText.h"

#include "platform/core/AppError.h"

#include <algorithm>
#include <cmath>

namespace kv::sqltext {

QString trimBlanks(const QString& s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin) == QLatin1Char(' ')) ++begin;
    while (end > begin && s.at(end - 1) == QLatin1Char(' ')) --end;
    return s.mid(begin, end - begin);
}

bool containsCI(const QString& text, const QString& part) {
    return text.contains(part, Qt::CaseInsensitive);
}

QString replaceCI(QString text, const QString& from, const QString& to) {
    if (from.isEmpty()) return text;
    return text.replace(from, to, Qt::CaseInsensitive);
}

double val(const QString& text) {
    QString digits;
    bool seenDigit = false;
    bool seenPoint = false;
    bool seenExponent = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) continue;
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if ((c == QLatin1Char('+') || c == QLatin1Char('-')) &&
                   (digits.isEmpty() || digits.endsWith(QLatin1Char('E')))) {
            digits += c;
        } else if (c == QLatin1Char('.') && !seenPoint && !seenExponent) {
            digits += c;
            seenPoint = true;
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E') || c == QLatin1Char('d') ||
                    c == QLatin1Char('D')) &&
                   seenDigit && !seenExponent) {
            digits += QLatin1Char('E');
            seenExponent = true;
        } else {
            break;
        }
    }
    // A dangling exponent or sign reads as if it were absent.
    while (!digits.isEmpty() && !digits.back().isDigit() && digits.back() != QLatin1Char('.'))
        digits.chop(1);
    if (!seenDigit) return 0.0;
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : 0.0;
}

QString formatNumber(double value) {
    if (value == 0.0) return QStringLiteral("0");
    // Fifteen significant digits, as the language writes a double: the binary
    // rounding of an amount never shows as a tail of stray decimals
    // (12345678.9, not 12345678.9000000004), which a decimal column would
    // compare as a different value.
    const int wholeDigits = int(std::floor(std::log10(std::fabs(value)))) + 1;
    QString text = QString::number(value, 'f', std::clamp(15 - wholeDigits, 0, 20));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString typeCode(const QVariant& code) {
    return code.toString().trimmed();
}

void throwInvalidArgument(const QString& routine) {
    throw core::AppError(5, QStringLiteral("Argumento o llamada a procedimiento no válida"), routine);
}

} // namespace kv::sqltext
