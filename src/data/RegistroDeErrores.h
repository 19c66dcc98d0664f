#pragma once

// The program's error logs ("QZERR.LOG" and the data layer's own): every line goes through here. A log
// that cannot be written never stops the work that writes to it, but the operator learns once per run
// that errors are no longer kept there, and why, once no handler of the operator's runs (never inside a
// save or its transaction).

#include <QByteArray>
#include <QString>

namespace kv {

// Appends the bytes (none: only makes sure the log exists). An empty path is no log at all.
void AgregarAlRegistro(const QString& ruta, const QByteArray& bytes);

// The next refusal is said again, as at the program's start (the tests' program reset).
void ReiniciarAvisoDelRegistro();

} // namespace kv
