#pragma once

// Every test process writes its temporary files in a folder of its own: the shared test main makes it
// under the temporary folder it was started with, points TMPDIR, TMP and TEMP at it (so the program's
// error log, QZERR.LOG, and every program a test starts land there too) and removes it at the end. A
// test that points them elsewhere and leaves them so fails (instalarGuardias checks it at each test's end).

#include <QString>

namespace testsupport {

// Makes the process's own temporary folder and points the three variables at it. Called once, before
// anything reads them; false (with the reason on standard error) when the folder could not be made.
bool usarCarpetaTemporalPropia();

// The folder made above; empty before it is made.
QString carpetaTemporalPropia();

// The temporary folder the process was started with, which no test writes into.
QString carpetaTemporalDelPuesto();

// Removes the process's own folder and whatever the tests left in it.
void quitarCarpetaTemporalPropia();

// Fails the running test when any of TMPDIR, TMP and TEMP does not point inside the process's own folder
// (or is unset), naming each as it stands.
void revisarCarpetaTemporal();

} // namespace testsupport
