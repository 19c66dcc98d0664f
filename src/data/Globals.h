#pragma once

// Run globals of the program. The start-up sequence sets them, the login
// form sets the user and password, the preload of the most used settings
// sets the confidentiality flag; every layer reads them. They live here
// because the data-access layer is the lowest layer that reads them.

#include <QString>

namespace kv {

// The program's executable name: the program identity in the suite
// (error boxes, audit and access rows, the parameter string of launched
// programs). The suite's main menu program, "KV000MN", is another program.
inline const QString kExecutableName = QStringLiteral("KVCONFIG");

extern QString gUsuarioLogeado;     // logged-in application user
extern QString gPassword;           // that user's application password
extern QString gCaja;               // cash box, "1" by default
extern QString gParametroAdicional; // start mode ("A", "Logo", ...)
extern QString gMenu;
extern QString SeccionPuesto;     // workstation INI section of this computer and user
extern int gFlatToolbars;         // workstation key "FlatToolbars", 1 by default
extern QString gConexionReportes; // ODBC text handed to report printing
extern QString gArchivoAyuda;     // the application's help file, set at start
extern int gTimeOut;              // command time-out in seconds, 45 by default

// Account confidentiality: the setting "SS_Confidencialidad" holds "SI".
// Set once by the preload of the most used settings; read by the
// restricted-object rewrite of the data-access layer.
extern bool gSSConfidencialidad;

// Puts every global to its start value: run once as the program loads, and by the tests.
void resetGlobals();

} // namespace kv
