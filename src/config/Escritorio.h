#pragma once

// What the workstation's desktop offers every layer: the browser that takes Edge's place in application
// mode, and the desktop's opener for documents. The browser lookup has no message of its own, so the
// back-end's module launch uses it as directly as the launcher does; a document the opener could not
// show is said to the operator by the maker's workstation class.

#include "platform/station/Desktop.h"

#include <QString>

namespace kv {

// The browser that takes Edge's place: on Windows msedge.exe under
// "ProgramFiles", "ProgramFiles(x86)" or "LocalAppData"; elsewhere the first
// of Edge, Chrome and Chromium found on the PATH. Empty when none.
QString RutaEdge();

// Opens a document, folder or address with the desktop's opener. A path
// between double quotes loses them (the opener takes it as one argument).
// Minimizado is accepted for the callers' sake: the desktop's opener decides
// the window. What could not be shown is said to the operator, with its path,
// when it is known (the opener is not waited for).
void EjecutarArchivo(const QString& Archivo, bool Minimizado,
                     station::Origin origen = station::Origin::here());

} // namespace kv
