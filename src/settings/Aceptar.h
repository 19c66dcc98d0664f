#pragma once

// The Accept of the main settings form, from the click to the end, in the order it runs: first every
// check the save relies on, with nothing written until all pass; then every database write of the
// Accept in one transaction (a lost connection asks once: reconnect and write it all again, or leave
// with nothing written); then the workstation files, each written at once and only when its content
// changed; last the steps that no transaction can hold, each telling its own failure.

#include "settings/GrabarCfg.h"

#include <QList>

namespace settings {

class FormularioConfiguracion;

// The Accept's side effects and the settings each is decided from, in the order the Accept runs them:
// a setting the load could not read leaves its effect undone, named in the message that names the
// settings kept.
const QList<EfectoDecidido>& EfectosDeAceptar();

// True when the settings were stored (the window then ends the program). False when a check refused
// or the database writes were not stored: the reason has been shown, nothing of the Accept is in the
// database, and the form stays as it was for the operator to correct and accept again.
bool Aceptar(FormularioConfiguracion& form);

} // namespace settings
