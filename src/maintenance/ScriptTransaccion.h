#pragma once

// Statement lists run as one transaction, the failed-script rows of AUX_ERR,
// the action audit rows of V_MV_CPTEACCIONES, the database server's clock
// and the program's fixed date and time patterns.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace kv {

// Patterns as QDateTime::toString takes them: day, month, two-digit year;
// hours (24) and minutes.
QString FmtFechaHora(); // "dd/MM/yy HH:mm"
QString FmtFecha();     // "dd/MM/yy"
QString FmtHora();      // "HH:mm"

// Runs the non-blank statements of Sentencias as one script that begins with
// "BEGIN TRANSACTION " on the shared connection, then sends "COMMIT
// TRANSACTION", or "ROLLBACK TRANSACTION" when the connection reported
// errors. On failure: HuboError is set, NumeroError gets the first error's
// native number, TextoError the error lines ("<native> : <description>" CR
// LF each), an AUX_ERR row records the script, and with MostrarMensaje the
// lines are shown (critical, "Aviso al Operador!"). IgnorarDuplicados and
// IgnorarRestriccion silence the native errors 2627 and 547: no lines are
// shown or stored, TextoError gets the bare description, and the script is
// still rolled back. With no statement to send nothing is sent and
// NumeroError is left as it was.
void GActualizarDatoScript(const QStringList& Sentencias, bool& HuboError, long& NumeroError,
                           bool IgnorarDuplicados, bool IgnorarRestriccion, QString& Script,
                           QString& TextoError, bool MostrarMensaje);

// Writes one AUX_ERR row: Rutina (the executable name when empty; the
// caller's variable gets it too), the local time, the error number, the
// first 250 characters of Descripcion, the whole statement, the computer and
// the logged-in user. Failures are ignored.
void RegistraErrorSQL(const QString& SentenciaSQL, QString& Rutina, long NumeroError,
                      const QString& Descripcion);

// Appends one row to the action audit V_MV_CPTEACCIONES: the voucher type in
// its four-character form, the voucher id, the complement id ("0" when
// empty; the caller's variable gets it too), the action ('ER' for an error,
// else 'A' added, 'M' modified, 'B' removed), the server time, the user, the
// computer, Detalle (first 255 characters), the executable name and the
// start mode, and Cuenta (15 characters). Failures are ignored.
void RegistraAccionCpte(const QString& TC, const QString& IdComprobante, QString& IdComplemento, bool Alta,
                        bool Modificacion, bool SinUso, const QString& Detalle, const QString& Cuenta,
                        bool EsError);

// The database server's date and time (whole seconds). When the server does
// not answer: the setting "FECHAOPERHASTA" when the workstation works on a
// fixed operation date ("UTILIZARFECHADIA") and it holds a date, else the
// local time.
QDateTime FechaServidor();

} // namespace kv
