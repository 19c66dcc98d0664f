#pragma once

// What the sweeps over the settings a save writes more than once share: which setting each write of a
// trace writes, a database that refuses one chosen write of one setting as a CHECK constraint refuses it
// (and keeps a log of the writes it let through, to hold the trace to), and what the save's messages say
// of a setting afterwards, to compare with what it stored.

#include "platform/ui/Interaction.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// The setting (trimmed, upper-cased) each write of the settings table among the statements of a trace
// writes, in order: an INSERT or UPDATE that names its key by that key, a recordset's write-back (its
// values bound) by the key the last read of the table by key named. Empty for a write of no one key.
QStringList clavesEscritasDeLaTraza(const QStringList& sentencias);

// The settings of `claves` written more than once, with how many times, in the order first written.
QList<std::pair<QString, int>> clavesRepetidas(const QStringList& claves);

// The schema (for the test's own connection to the file) that logs every row the settings table's writes
// let through, by key, into KV_ESCRITAS (CLAVE), in order. With `clave`, it also refuses, as a CHECK
// constraint refuses it, the one write of that setting made when the log holds `fila` rows: the write that
// was row `fila` (0 the first) of the log of the same save run without refusals, the same rows written
// before it. A later write of the setting finds the log grown and is let through.
QString esquemaDeEscrituras(const QString& clave = {}, int fila = 0);
// The database's words for that refusal.
QString motivoDelRechazoDeEscritura();
// The keys KV_ESCRITAS logged, in order.
inline constexpr const char* kClavesRegistradas = "SELECT CLAVE FROM KV_ESCRITAS ORDER BY rowid";
// Empty when every row the log holds was written by a statement of the trace's keys, in the same order
// (a statement that found no row to change, a blank setting's UPDATE, is in the trace alone); else the
// first row of the log the trace does not account for.
QString registroFueraDeLaTraza(const QStringList& registradas, const QStringList& claves);

// What a save said of one setting: nothing of the save was stored; the setting was not (a line of a
// message "<step>: <reason>" whose step names the key); or, saying neither, that it was.
enum class LoDicho { NadaGrabado, NoGrabada, Grabada };
LoDicho loQueDiceDe(const QString& clave, bool grabado, const QList<ui::MessageShown>& mensajes);
const char* nombreDe(LoDicho dicho);

} // namespace testsupport
