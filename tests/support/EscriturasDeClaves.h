#pragma once

// The sweep over the settings a save writes more than once, which the settings form's Accept and the
// wizard's save both go through, and its parts: which setting each write of a trace writes, a database
// that refuses one chosen write of one setting as a CHECK constraint refuses it (and keeps a log of the
// writes it let through, to hold the trace to), and what the save's messages say of a setting afterwards,
// to compare with what it stored.

#include "platform/ui/Interaction.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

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

// A save as the sweep runs it, and the test's own hold on the database it writes.
struct GrabacionBarrida {
    const char* ventana; // who saves, for the closing line
    // Readies the save on the state as it stands (a form loaded, its boxes changed) and hands it back: it
    // answers whether the save says it saved. Called before the log is set up, so that what it reads is no
    // part of the trace; what it hands back lives until the rows it wrote have been read.
    std::function<std::function<bool()>()> preparar;
    std::function<void(const QString&)> esquema;      // a schema change, on the file itself
    std::function<QStringList(const QString&)> filas; // a query on the test's own connection
    std::function<void()> restaurar;                  // the state saved before the sweep, put back
};

// The save run once clean and traced (the database's log holding the trace to what it wrote); then, for
// each setting the trace writes more than once, each of its writes refused in turn: whatever the save
// says of the setting afterwards (nothing saved, the setting not saved, or saved) its rows hold the
// matching state (as before, as before, as the clean save left them), and every refusal was told. The
// state is put back between runs and at the end; a closing line gives the tally.
void rechazarCadaEscrituraRepetida(const GrabacionBarrida& grabacion);

} // namespace testsupport
