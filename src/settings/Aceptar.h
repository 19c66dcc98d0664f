#pragma once

// The Accept of the main settings form, from the click to the end, in the order it runs: first every
// check the save relies on, with nothing written until all pass; then every database write of the
// Accept in one transaction (a lost connection asks once: reconnect and write it all again, or leave
// with nothing written); then the workstation files, each written at once and only when its content
// changed; last the steps that no transaction can hold, each telling its own failure.

// What a statement the database refuses does to the Accept, statement by statement:
// - fails the save: the transaction is rolled back, one message says why, the form stays for the
//   operator to correct and accept again;
// - quiet: the statement (or the few that make one write) runs under a savepoint of its own
//   (kv::Transaccion::PasoAparte); refused, it alone is rolled back, the rest is committed, and the one
//   message after the commit names it with the database's reason;
// - shown, the save goes on: as quiet, its reason named in that same message.
// A lost link is none of these: the whole transaction is asked about and run again or left.
//
// | Statements (in the order they run)                                           | Refused        |
// |------------------------------------------------------------------------------|----------------|
// | reads that decide the writes (stored settings compared with the boxes, the   | fails the save |
// | cash account's description; one that does not fit its column: nothing is     |                |
// | written, the box is named as the checks name it)                             |                |
// | "ImgFondo", "RutaImagenes", "CuentaDifMercaderia", "CuentaDifMercaderiaIVA"  | quiet, each    |
// | the business units' stock-group renaming (one statement)                     | quiet          |
// | "TRUNCATE TABLE AC_VentasFormTStock"                                         | quiet          |
// | each bound box's TA_CONFIGURACION row (read by CLAVE, updated or added), but | fails the save |
// | a setting a quiet step before could not write, or one a step after writes    |                |
// | "cboIBXTC", stored by the configuration store                                | quiet          |
// | each module switch "update ta_menu set habilitado = ... where titulo = ..."  | quiet, each    |
// | the "Por Lote" switch "... where Nombre like '%Por Lote'"                    | quiet          |
// | the tables program's entry "IF NOT EXISTS(... 'D6000') ... ELSE update ..."  | quiet          |
// | "CONDIVA", "ImportaMov", "ValidaCantidadPañol" (its box's row in its step)   | quiet, each    |
// | the accounts of "Vales a Rendir": the deletion and one insertion per account | fails the save |
// | (not read at load: the cash account's row alone, when the operator changed it;|                |
// | "CUENTA_CAJA" not read: all but the cash account's rows; an empty box: its    |                |
// | row with an empty account)                                                   |                |
// | the user menu: its two deletions, its header and its entries                 | shown, as one  |
// | each posting account's setting (a box's row of its key in its step)          | quiet, each    |
// | the report list's rows                                                       | fails the save |
// | the deposit groups' settings and the deposits' groups                        | fails the save |
// | "Cantidad_0" to "Cantidad_11", "TPV_MENSAJECAJERO" (VALORAUX in its step)    | quiet, each    |
// | each timber-yard unit (looked for, then added)                               | quiet, each    |
// | per checked business type and key: each grant, then the entry, each alone   | quiet, each    |
// | the invoicing batch (all or nothing), then each of its grants alone          | quiet, each    |
// After the commit, each telling its own failure: the workstation files, the confidentiality view, the
// statistics procedures and jobs.
// Written whole or not at all, so that no refusal leaves data half changed: the accounts of "Vales a
// Rendir" (a deletion refused alone would double every account); the user menu (an entry refused alone
// would be lost after the deletions; refused, the stored menu stays and is named); the deposit groups'
// settings and the deposits' groups (one without the other would put deposits in groups the settings no
// longer name).
// One setting, one answer: a setting a quiet step could not write keeps the value it had, as the message
// says. No later write of the Accept stores it (the bound box of "CuentaDifMercaderia" after its own step
// was refused), and a setting a quiet step writes after the pass takes its bound box's row into that step
// ("ValidaCantidadPañol"), so that the two are stored or left together.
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
