#pragma once

// Dates as the accounting rules read and hand them on. A typed date is read day first (the
// workstation's dd/mm/yyyy), whatever the locale; the database receives it as a typed value or as the
// literal of the form it stores (on a server the ISO literal every server reads the same way), never as
// a text it must interpret under its own date settings.

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace accounting {

// "d/m/yyyy" with "/", "-" or "." between the parts (a two-digit year is 1930 to 2029), or
// "yyyy-mm-dd"; blanks around it and a time after it are allowed. std::nullopt for anything else,
// 31/02/2024 included. The program's one reading of dates (kv::LeerFecha).
std::optional<QDate> fechaDeTexto(const QString& texto);

// The date of a field value: a date or date-time as it is, a text read as above.
std::optional<QDate> fechaDeValor(const QVariant& valor);

// The literal of the day at midnight for a statement on the shared connection, in the form it stores
// ('yyyy-mm-dd 00:00:00' on the file database, 'yyyy-mm-ddT00:00:00' on a server).
QString literalFecha(const QDate& fecha);

// The workstation's short date text of a day, "dd/mm/yyyy".
QString fechaCorta(const QDate& fecha);

// The date of a typed text; a text that is not a date is error 13 ("No coinciden los tipos"), which
// reaches the caller as the rules' other failures do.
QDate fechaExigida(const QString& texto);

} // namespace accounting
