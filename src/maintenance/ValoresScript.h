#pragma once

// The values that enter the generated T-SQL of the statistics and the scheduled jobs, checked before
// anything is sent and written for the place they take: the Agent's start time as the whole number
// HHMMSS, a database name as a bracketed identifier, texts as quoted literals (ado::quoteLiteral).

#include <QString>

#include <optional>

namespace kv {

// "HH:MM" or "HH:MM:SS" on a 24-hour clock (the hour may have one digit), blanks around allowed: the
// time as the six digits the Agent reads as HHMMSS ("03:30" gives "033000", "22:30:15" "223015").
// Nothing for any other text, an empty one included.
std::optional<QString> HorarioAgente(const QString& texto);

// A database name that may stand in a script: a regular identifier of SQL Server (a letter or "_"
// first, then letters, digits, "_", "@", "#" or "$"), at most 128 characters.
bool EsNombreDeBase(const QString& nombre);

// A business-unit code: one to four characters (the width of UNEGOCIO), letters, digits or blanks,
// not all of them blanks.
bool EsCodigoUnidad(const QString& codigo);

// The name between brackets with every "]" doubled, so that no name can end the identifier early.
QString IdentificadorCitado(const QString& nombre);

// The text as a Unicode literal: N'...' with every apostrophe doubled.
QString LiteralUnicode(const QString& texto);

} // namespace kv
