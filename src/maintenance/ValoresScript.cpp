/*
 * Checks and writes the values that go into generated T-SQL. A time text becomes the Agent's
 * HHMMSS digits, names and unit codes are tested against fixed patterns, and identifiers and texts
 * are quoted for where they stand. Each pattern is compiled once, in a function-local static.
 */
#include "maintenance/ValoresScript.h"

#include "platform/ado/Ado.h"

#include <QRegularExpression>

namespace kv {

std::optional<QString> HorarioAgente(const QString& texto) {
    static const QRegularExpression patron(QRegularExpression::anchoredPattern(
        QStringLiteral("([01]?[0-9]|2[0-3]):([0-5][0-9])(?::([0-5][0-9]))?")));
    // Blanks around the time are dropped first. The anchored pattern then has to cover the whole
    // remaining text.
    const QRegularExpressionMatch m = patron.match(texto.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const int horas = m.captured(1).toInt();
    const int minutos = m.captured(2).toInt();
    // The seconds group is optional. "3:05" gives 3, 5 and 0, padded to "030500".
    const int segundos = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    return QStringLiteral("%1%2%3")
        .arg(horas, 2, 10, QLatin1Char('0'))
        .arg(minutos, 2, 10, QLatin1Char('0'))
        .arg(segundos, 2, 10, QLatin1Char('0'));
}

bool EsNombreDeBase(const QString& nombre) {
    static const QRegularExpression patron(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_@#$]{0,127}")));
    return patron.match(nombre).hasMatch();
}

bool EsCodigoUnidad(const QString& codigo) {
    static const QRegularExpression patron(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9 ]{1,4}")));
    // The pattern admits blanks, so "   " matches it. Trimming rejects a code made only of blanks.
    return patron.match(codigo).hasMatch() && !codigo.trimmed().isEmpty();
}

QString IdentificadorCitado(const QString& nombre) {
    QString escapado = nombre;
    // "a]b" becomes "[a]]b]".
    escapado.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + escapado + QLatin1Char(']');
}

QString LiteralUnicode(const QString& texto) { return QLatin1Char('N') + ado::quoteLiteral(texto); }

} // namespace kv
