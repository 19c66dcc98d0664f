#pragma once

// The restricted accounts view SS_MA_CUENTAS: with account confidentiality on ("SS_Confidencialidad" =
// "SI") users who are not administrators see only the accounts of their group, with it off every
// account. The view's bodies live in the script file "VISTAS.SQL" of the program folder, whose
// runner picks the body from the stored setting.

#include "maintenance/EjecutarScript.h"

#include <QString>

#include <functional>

namespace settings {

// Runs the batches of a script file that contain the filter text.
using EjecutarSeccion = std::function<void(const QString& rutaScript, const QString& filtro)>;

// The script runner as the view is rebuilt with it: no progress form, deletions not authorised
// beforehand, normal mode. The maintenance library must be linked where this is used.
inline void EjecutarSeccionVistas(const QString& rutaScript, const QString& filtro) {
    bool borradoAutorizado = false;
    kv::Ejecutar(rutaScript, nullptr, filtro, borradoAutorizado, false);
}

// Rebuilds the view after the save switched confidentiality on (ConSeguridad) or off, once the operator
// confirms that the database rights are at hand: the batches of "VISTAS.SQL" that drop the view, then
// those that create it. On No the stored setting goes back to its former value ("NO" when it was being
// switched on, "SI" when off) and the view stays as it was; a setting the database does not take back is
// told in one message.
void Crear_SS(bool ConSeguridad, const EjecutarSeccion& ejecutar);

} // namespace settings
