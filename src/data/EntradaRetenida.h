#pragma once

// The operator's input while a data-access object works with its connection's transaction open, or
// runs an owner's body: it reaches no window of the program but the progress notice, whose event pumping
// lets the windows paint meanwhile, and a window opened there is reported (platform/ui/InputHold.h). A
// dialog opened there would keep the database locked while it waits for a person. The operator's own
// handlers hold input from their start to their return besides, transaction or not (ui::OperatorInput);
// a transaction begun on a connection directly holds it as this one does (ado::setTransactionHold).

namespace kv {

class DB_Dll;

// Takes the object's one hold while it works (trabajando), and ends it when it no longer does or goes.
void RetenerEntrada(const DB_Dll& db, bool trabajando);

} // namespace kv
