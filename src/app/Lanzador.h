#pragma once

// Starting the suite's other programs and opening its web pages, with the
// current connection and user handed over as a parameter string.
//
// Programs start with an argument list, never through a shell; the handed
// over parameter string is one argument, as the suite's programs read it.
// Documents and addresses open with the desktop's opener (config/Escritorio.h,
// whose browser finder and document opener the launcher's callers use too).

#include "config/Escritorio.h"
#include "platform/station/Desktop.h"

#include <QString>

#include <functional>

namespace kv {

// The parameter string handed to a started program (see Parametros.h).
QString ParametrosTraspaso(const QString& ParametroAdicional);

// Starts Comando:
//  - "msedge [arguments]" (after an optional "shell:"): a web module of the
//    suite's back-end when the web-module hook takes it, else the browser in
//    application mode with those arguments;
//  - a command holding "\": the program at the path after its first six
//    characters (the "shell:" prefix);
//  - a command holding "http://localhost:5055/": that page of the suite's
//    local web service, on the database server's host;
//  - a command holding "SHELL": the program named after its first six
//    characters, in the program folder;
//  - anything else: the program of that name in the program folder.
// A ParametroAdicional with a blank keeps what follows its first blank (the
// caller's variable too). Resultado becomes non-zero when something started;
// otherwise "Opcion no Implementada!" is shown. Failures go to the error
// reporter with the routine "MenuExes": 4 tries again, 5 goes on.
void MenuExes(QString& Comando, QString& ParametroAdicional, long& Resultado);

// Opens the browser in application mode with the arguments after "msedge ";
// false when no browser could be started. A browser that started and then
// ends saying it could not open them is told to `noLoAbrio` when it says so.
bool AbrirConEdge(const QString& Comando, station::NotShown noLoAbrio = nullptr,
                  station::Origin origen = station::Origin::here());

// Opens an address with its default handler; a message when it is blank or
// could not be opened (the address with its credentials masked, and the
// opener's code), the latter when the opener says so.
void AbrirURL(const QString& URL, station::Origin origen = station::Origin::here());

// The web modules of the suite's back-end: given the command and the
// show-errors flag, true when the hook took it. Without a hook (the
// program's case) the back-end's module launch (AbrirModuloKovoCore) is
// asked; tests install their own.
using AbrirModuloWeb = std::function<bool(const QString& comando, bool mostrarErrores)>;
void setAbrirModuloWeb(AbrirModuloWeb hook);

} // namespace kv
