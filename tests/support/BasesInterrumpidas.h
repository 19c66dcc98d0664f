#pragma once

// File databases as a writer that died in the middle of its work leaves them: a journal beside the file
// that a connection able to write rolls back into it, or a write-ahead log not yet copied into it. Used to
// show that opening a file the program refuses writes nothing to it, its journal or its log.

#include <QString>
#include <QStringList>

namespace testsupport {

enum class Interrupcion {
    Diario,   // rollback journal ("-journal"), the file already holding part of the unfinished work
    Registro, // write-ahead log ("-wal") holding committed work the file does not
};

// Copies the database at original to destino as a writer interrupted in the given way leaves it, the
// statements run as that writer's work (on the log: committed; on the journal: unfinished). The
// original is left as it was. False when the state could not be made.
bool copiarInterrumpida(const QString& original, const QString& destino, Interrupcion interrupcion,
                        const QStringList& sentencias);

} // namespace testsupport
