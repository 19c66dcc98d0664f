#pragma once

// The shared error box of the program's modules and its log "QZERR.LOG".
// A procedure that traps an error hands it here with its routine name; the
// answer tells it how to go on: 4 run the failing step again, 5 go on with
// the next step, anything else leave.

#include "platform/core/AppError.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace kv {

// Shows "Ha ocurrido el Siguiente Error (<number>) <description>" with the
// buttons and icon of Botones (classic flags; 18 = Abort, Retry, Ignore with
// the critical icon), titled "<source> - <Rutina> Aviso al operador!!! - 2 ",
// appends one line to the log and returns the answer. An error numbered 0
// shows and logs nothing and returns 0 (the log file is still created).
// Passwords of connection texts in the description are masked in the box and
// in the log. Failures of the log itself are ignored.
int TratamientoErrores(const core::AppError& CodErr, int Botones = 18, const QString& Rutina = {});

// The folder of the log: the environment variable "tmp" when "temp" is set
// (Windows names, any case), else the workstation's temporary folder.
QString CarpetaLogErrores();

// One line of the log, without its CR LF: "mm-dd-yyyy hh:mm:ss Rutina: - <routine> Mensaje <message>
// Respondio : <answer word>" (the routine part empty when no routine was given).
QString LineaLogErrores(const QDateTime& momento, const QString& rutina, const QString& mensaje,
                        int respuesta);

// The answer as the log writes it: "Reintentar", "Ignorar", "Abortar", "Cancelar", "Si", "No"; empty for OK.
QString PalabraRespuesta(int respuesta);

} // namespace kv
