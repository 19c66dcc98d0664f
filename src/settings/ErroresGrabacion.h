#pragma once

// The failures of a settings save, shared by the settings editor's save and the wizard's: a statement
// or a setting that was not stored becomes the error the save throws (the connection's own error when
// it has one), and the error that ends a save is shown one way: "Error en conversion de datos " with
// the field for a value the database could not convert, else the error's own text with its secrets
// masked. A save the operator left at the lost connection's question throws nothing: the runner's
// answer says so (kv::EjecutarEnTransaccion).

#include <QString>

namespace core {
class AppError;
}
namespace kv {
class Transaccion;
}

namespace settings {

// Throws the shared connection's first error as the data layer's error, or core::AppError(-1,
// porDefecto) when the connection holds none.
[[noreturn]] void FallarConErrorDeConexion(const QString& porDefecto);

// Runs the statement on the shared connection; a refused statement (or no connection) throws as
// FallarConErrorDeConexion with the statement as its text.
void EjecutarOFallar(const QString& sql);

// Stores the setting (kv::GrabaCfg), which keeps its failures to itself; a save needs to know, so a
// setting not stored throws as FallarConErrorDeConexion.
void GrabaCfgOFallar(const QString& clave, const QString& valor, const QString& valorAux = {});

// A setting whose failure the save leaves quiet, as a step of its own in t ("Opción <key>"): refused, it
// alone is rolled back, the rest of t goes on and the step is named after the commit. The key refused
// is left out of every later write of t, this one included when an earlier step of t was refused
// writing it: the setting named as not stored keeps the value it had.
void GrabaCfgAparte(kv::Transaccion& t, const QString& clave, const QString& valor,
                    const QString& valorAux = {});

// A value the database could not convert to its column's type, by native number or by description.
bool EsErrorDeConversion(long nativo, const QString& descripcion);

// Shows the error that ended a save; `campo` names the field being saved ("tag/key", empty when none).
// True for a conversion error, after which the shared connection's errors are cleared and the caller
// marks the form's field as invalid.
bool InformarErrorDeGrabacion(const core::AppError& error, const QString& campo);

} // namespace settings
