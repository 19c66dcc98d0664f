#pragma once

// The cash-only collection trigger TRG_ValidaFPEF on the journal table MV_ASIENTOS: a journal line of
// voucher type "CBFP" may only use an account whose payment method is cash ("EF") or none. The
// settings form creates it when missing and enables or disables it the moment the option
// "CobranzaPFSoloEfectivo" changes. Both statements are SQL Server's; elsewhere they fail like any
// statement and the user is shown the database's description.

#include <QString>

namespace settings {

// The creation statement: every line preceded by CR LF, no line end after the last one.
QString SentenciaCrearTriggerFPEF();

// The statement that enables (activa) or disables the trigger in the database baseDeDatos, named as a
// quoted identifier.
QString SentenciaActivarTriggerFPEF(const QString& baseDeDatos, bool activa);

// Creates the trigger (its failure when it already exists goes unmentioned) and enables or disables it
// on the shared connection. When the connection reports errors afterwards, shows the first one's
// description in a box titled "Aviso". The option's box keeps its new state either way.
void CreaTriggerFPEF(bool activa);

} // namespace settings
