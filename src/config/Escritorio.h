#pragma once

// What the workstation's desktop offers every layer: the browser that takes Edge's place in application
// mode, and the desktop's opener for documents. Pure lookups and process starts (through
// platform/station), with no message of their own, so the script runner and the back-end's module
// launch use them as directly as the launcher does.

#include <QString>

namespace kv {

// The browser that takes Edge's place: on Windows msedge.exe under
// "ProgramFiles", "ProgramFiles(x86)" or "LocalAppData"; elsewhere the first
// of Edge, Chrome and Chromium found on the PATH. Empty when none.
QString RutaEdge();

// Opens a document or program with the desktop's opener. A path between
// double quotes loses them (the opener takes it as one argument). Minimizado
// is accepted for the callers' sake: the desktop's opener decides the window.
void EjecutarArchivo(const QString& Archivo, bool Minimizado);

} // namespace kv
