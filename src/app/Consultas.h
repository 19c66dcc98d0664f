#pragma once

// The lookup-definitions file "consultas.qzx" that the lookup dialog reads:
// fixed records of 1202 bytes, no header. Each record holds, left-aligned and
// filled with blanks, the lookup's name (100 bytes), its table or view (100),
// its columns each between "|" (500), 500 reserved blanks, and CR LF. Texts
// are Windows-1252.

#include <QString>

namespace kv {

inline constexpr int kLargoRegistroConsulta = 1202;

// Appends the eleven default lookups to the file named by the lookup
// dialog's ArchivoConsultas, creating it. Throws core::AppError when the
// file cannot be written.
void CrearConsultasPorDefecto();

} // namespace kv
