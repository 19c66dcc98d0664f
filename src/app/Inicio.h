#pragma once

// The program's start-up sequence: parameter string, workstation INI, the
// main and statistics connections, the user check with the login form, and
// the access record. The main settings form's load step (and the setup
// wizard's) calls VerificaConexion before anything else.

#include <QString>

namespace kv {

// The marker that "@Password" leaves in gPassword when the user's stored
// password is to be taken from the user table.
inline const QString kClaveGuardada = QStringLiteral("* *");

// The start-up sequence. Parametros is the parameter string, the program's
// command line when empty; with UltimoValor and a blank line, the line is
// rebuilt from the last-connection section of the workstation INI.
// CadenaConexion is a ready connection text for the opener; when it is empty
// and the server is an Oracle one ("#" first), the Oracle text is built into
// it. CursorLocation goes to the opener (3: client cursors).
//
// When it returns, the connection is open and the user is known. It ends
// the program itself when the connection cannot be opened, when the login
// form is left without connecting, after three refused attempts, and on any
// unexpected failure (an invalid-argument failure, error 5, only closes the
// progress notice and the sequence goes on).
//
// On a second run (the connection is open) only the report and lookup
// set-up, the preload, the user check and the access record run again.
void VerificaConexion(bool UltimoValor, const QString& Parametros, QString& CadenaConexion,
                      int CursorLocation = 3);

// The timer: seconds since midnight, local time, with fractions.
double Timer();

// Seconds elapsed from the timer reading Inicio to Ahora (the timer now when
// not given); a reading from before midnight counts across it. Below 0.01 in
// absolute value it is 0.
double SegundosTranscurridos(double Inicio, double Ahora = Timer());

// Whether Usuario may use the program: the database name as user with the
// SQL password of the connection (a workstation setting, the database name
// by default), or a row of TA_USUARIOS for this program whose stored password
// equals Clave ignoring case. Sets gUsuarioLogeado to Usuario when the name
// is the database name or has a row, and gDB().gEsAdmin from the row (a
// Null Administrador reads as not an administrator).
bool UsuarioValido(const QString& Usuario, const QString& Clave);

// Opens the statistics database "QZ_ESTADISTICAS" on the main connection's
// server through gDBEstadisticas() (no prompt, no messages) and sets gTimeOut
// from its setting "TimeOut" (group "BaseDeDatos"): 45 seconds when the
// database is missing, the setting is 0 or absent (an absent one is written
// as 0), or it is out of range. Never fails.
void VerificaConexionQZ();

// Records that the user entered Programa (the running program when empty):
// one row of Control_Acceso with computer, user, program, task and time, run
// as one transaction. The task is the name of the user's menu entry whose
// command holds the program. The suite's main menu program (KV000MN) looks
// the task up but writes no row.
void RegistraIngresoTarea(const QString& Programa);

} // namespace kv
