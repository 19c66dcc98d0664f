#pragma once

// The end of a program handed a document or address (platform/station's showWith) reaches the program as
// everything from outside does: its end as a handler of the program's (ui::connect), and what it says once
// no handler of the operator's runs (whenNoHandlerRuns). The program's application object installs it, and
// so does the tests' main.

namespace ui {

void watchHandOvers();

} // namespace ui
