#pragma once

// The SQL script runner: runs a script file (such as "VISTAS.SQL") on the
// shared connection, batch by batch, and logs the failures it does not
// tolerate into a text file that it opens for the user at the end.
//
// Normal mode cuts the script at lines that are exactly "GO" or "/" (any
// case, blanks around allowed), replaces the placeholders <DATE>, <NOW>,
// <DATE+YEAR>, <DATE-YEAR> and <DATABASE> in every batch, and runs the
// batches again, up to 20 passes, while a pass meets a missing object
// (native error 208). <DATABASE> is the database name in upper case (for the
// file database, the file's base name), and only a plain identifier: a script
// that holds the placeholder while the name is anything else stops with a
// message before anything is sent. Insert mode sends each line holding "INSERT INTO" (and
// no "#") at once and joins the other lines, with a blank between them, into
// batches that end at "IF NOT EXISTS" lines and at "GO" / "/" lines.
//
// A script that drops or empties a table (the words DROP TABLE or TRUNCATE
// TABLE in any case, with any blanks, tabs, line breaks or comments between
// them, anywhere in the file) runs only when the caller already authorised
// deletions or the operator types the access code in a masked input box; the
// whole file is checked before anything is sent, and nothing is sent when
// the code is refused. The code is the setting "ClaveBorradoScript" (group
// "DATOS"; stored encoded as the suite's passwords, or in clear); when the
// setting is missing or blank the suite's long-standing code applies.

#include <QDateTime>
#include <QString>

class QLabel;
class QWidget;

namespace kv {

// Runs the script at RutaScript; an empty path does nothing. Frm: the calling
// form, whose child "picStatus" (a QLabel) shows the progress; nullptr shows
// none. Filtro: in normal mode only the batches holding it (any case) run;
// empty runs all. BorradoAutorizado lets destructive lines through without
// the code; the runner sets it once the code has been accepted. At the end,
// when failures were logged and gParametroAdicional is not "Automatica" (any
// case), the user is told the log's path and the log is opened.
void Ejecutar(const QString& RutaScript, QWidget* Frm, const QString& Filtro, bool& BorradoAutorizado,
              bool ModoInsert);

// Shows Caption on Frm's "picStatus" with the last value drawn; nothing when
// Frm is nullptr. A form without "picStatus" raises core::AppError.
void MostrarProgreso(const QString& Caption, QWidget* Frm);

// Draws Caption + " " + percentage + "%" centred in Pic, with a bar for
// Valor / Maximo; Valor -1 keeps the last value drawn. Without Extremos the
// percentage never shows 0 or 100 (1 and 99 instead).
void DibujarProgreso(QLabel* Pic, float Valor, float Maximo, bool Extremos, const QString& Caption);

// The error log of the last run (empty before the first run). Logs live in a
// private folder of this program run (owner-only), named "Script" + hour +
// minute + second (no leading zeros) + ".TXT".
QString LogErroresScript();

} // namespace kv
