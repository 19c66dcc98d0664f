/*
 * Reports data errors to the operator and to the error log, and brings a lost database link back.
 * A failure seen by AsegurarConexion, or by any caller of ManejaPerdidaConexion, is first tested
 * by isLostConnection. A broken link is reopened silently by ReintentaConectar up to twice per
 * counter. After that the operator is asked, and ReconectarConDialogo keeps trying behind a
 * progress form. Other errors go to util_.MostrarError, while TratamientoErrores shows an error
 * and appends the answer to the log file. Every reconnection path shares gOpenFlag, which
 * ReintentaConectar sets from the connection's state.
 */
#include "data/DB_Dll.h"
#include "data/RegistroDeErrores.h"
#include "platform/core/Clock.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"

#include "data/SqlText.h"
#include "data/frmReconectar.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

#include <QDateTime>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cmath>

namespace kv {

using sqltext::containsCI;

namespace {

// The log's word for the operator's answer; an answer outside these six ends the log line with an
// empty word.
QString answerWord(int answer) {
    switch (answer) {
        case core::kRetry: return QStringLiteral("Reintentar");
        case core::kIgnore: return QStringLiteral("Ignorar");
        case core::kAbort: return QStringLiteral("Abortar");
        case core::kCancel: return QStringLiteral("Cancelar");
        case core::kYes: return QStringLiteral("Sí");
        case core::kNo: return QStringLiteral("No");
        default: return QString();
    }
}

// The log named by gLogErr when it is set, else QZERR.LOG among the program's files.
QString logFile(const QString& gLogErr) {
    if (!gLogErr.isEmpty()) return station::nativePath(gLogErr);
    return station::programFile(QStringLiteral("QZERR.LOG"));
}

// Visual Basic rounds halves to the even number.
int roundHalfEven(double value) { return int(std::nearbyint(value)); }

} // namespace

// The provider's unspecified error is also how the file database reports a
// statement it cannot run; only a failure of the link itself (SQL state class
// 08, or the lost-connection and cannot-open numbers) calls for reconnecting,
// else a failing query would be reconnected and run again for ever.
bool DB_Dll::isLostConnection(const core::AppError& error) {
    // A closed or unusable connection counts as a lost link whatever else the error says.
    if (error.number() == ado::err::kClosed || error.number() == ado::err::kConnectionUnusable) return true;
    if (error.number() != ado::err::kProvider) return false;
    // The provider's number alone is also its generic failure (a full disk, a statement it could not
    // run): only the database's own state or native number tells a broken link.
    const auto* adoError = dynamic_cast<const ado::Error*>(&error);
    // A provider error that is not an ado::Error carries no state or native number, so it is not
    // taken for a lost link.
    if (!adoError) return false;
    // SQL states of class 08 are connection exceptions, such as 08S01 for a failed communication
    // link.
    return adoError->sqlState().startsWith(QLatin1String("08")) ||
           adoError->nativeError() == ado::native::kLostConnection ||
           adoError->nativeError() == ado::native::kCannotOpenDatabase;
}

// An ado::Error is returned as it is; any other application error keeps only its number,
// description and source.
ado::Error DB_Dll::entero(const core::AppError& error) {
    if (const auto* adoError = dynamic_cast<const ado::Error*>(&error)) return *adoError;
    return ado::Error(error.number(), error.description(), error.source());
}

int DB_Dll::TratamientoErrores(const core::AppError& CodErr, int Botones, const QString& Rutina) {
    // Number 0 is no error: nothing is shown or logged, and 0 comes back.
    if (CodErr.number() == 0) return 0;
    // Secrets in the description are masked before it is both shown and logged.
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") +
                            QString::number(CodErr.number()) + QStringLiteral(") ") +
                            ado::maskSecrets(CodErr.description()).trimmed();
    const QString rutina = Rutina.isEmpty() ? QString() : QStringLiteral(" - ") + Rutina;
    // The answer is returned, so a step runner's handler can pass it straight on, as AddField and
    // schemaError do.
    const int answer = ui::interaction().messageBox(
        mensaje, Botones, CodErr.source() + rutina + QStringLiteral(" Aviso al operador!!! - 5 "));

    const QDateTime now = core::now();
    // Month-day-year, then the time, the routine without its leading space, the message and the
    // answer's word, ending in CR LF.
    const QString line = now.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char(' ') +
                         now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") +
                         rutina.trimmed() + QStringLiteral(" Mensaje ") + mensaje.trimmed() +
                         QStringLiteral(" Respondió : ") + answerWord(answer) + core::kCrLf;
    // Written as Windows-1252 bytes; a log that cannot be written does not stop the caller.
    AgregarAlRegistro(logFile(gLogErr), core::toWindows1252(line));
    return answer;
}

bool DB_Dll::AsegurarConexion() {
    const QString rutina = QStringLiteral("AsegurarConexion");
    const bool abierta = core::runSteps(
        {[&] {
            // A connection that is already open is left as it is.
            if (cnn().state() != ado::adStateOpen) cnn().open(gConnString);
            gOpenFlag = cnn().state() == ado::adStateOpen;
        }},
        [&](const core::AppError& e) {
            // When lossInTransaction holds for the error, the step is abandoned rather than
            // reconnected.
            if (lossInTransaction(e)) return int(core::kAbort);
            // contadorAsegurarConexion_ is a member, so silent attempts are counted across calls
            // until a reconnection sets it back to 0.
            switch (ManejaPerdidaConexion(e, contadorAsegurarConexion_, rutina)) {
                case Perdida::Reconectada: return int(core::kRetry);
                case Perdida::Terminar: ui::interaction().endProgram(0);
                case Perdida::NoManejada: break;
            }
            // Only Retry tries again; any other answer (Ignore too) leaves without a connection.
            return util_.MostrarError(e, 0, rutina) == core::kRetry ? int(core::kRetry) : int(core::kAbort);
        });
    // False when the step was abandoned or the connection is still not open after it.
    return abierta && gOpenFlag;
}

bool DB_Dll::ReintentaConectar() {
    // Open transaction levels are failed and the depth is reset before the old connection is
    // dropped.
    if (profundidad_ > 0) failTransaction(true, profundidad_);
    profundidad_ = 0;
    gOpenFlag = false;
    QString s = gConnString;
    // Closing a broken connection may itself fail; that failure is ignored so that the reopen is
    // still tried.
    core::runIgnoringFailure([&] {
        if (cnn().state() != ado::adStateClosed) cnn().close();
    });
    try {
        // Without gConnString the connection's own string is reused; with neither there is nothing
        // to open, and the result is false.
        if (s.isEmpty()) s = cnn().connectionString();
        if (s.isEmpty()) return false;
        // A five-second connect timeout is added unless the string already sets one, so "Data
        // Source=X" becomes "Data Source=X;Connect Timeout=5".
        if (!containsCI(s, QStringLiteral("Connect Timeout="))) s += QStringLiteral(";Connect Timeout=5");
        cnn().setConnectionTimeout(5);
        cnn().setCommandTimeout(10);
        cnn().open(s);
        gOpenFlag = cnn().state() == ado::adStateOpen;
    } catch (const core::AppError&) {
        gOpenFlag = false;
    }
    return gOpenFlag;
}

DB_Dll::Perdida DB_Dll::ManejaPerdidaConexion(const core::AppError& error, int& contador,
                                              const QString& rutina) {
    // Errors other than a broken link are left to the caller.
    if (!isLostConnection(error)) return Perdida::NoManejada;
    // Two silent attempts at most: each failing call with contador at 0 or 1 adds one. From 2 on
    // only the question remains, until a success sets contador back to 0.
    if (contador < 2) {
        ++contador;
        if (ReintentaConectar()) {
            contador = 0;
            return Perdida::Reconectada;
        }
    }
    // While the question is on screen, a call reaching here again does not ask twice; it leaves
    // the error to its caller.
    if (preguntaEnPantalla_) return Perdida::NoManejada;

    preguntaEnPantalla_ = true;
    const int answer = ui::interaction().messageBox(
        QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (") + gDB().gServidor + QStringLiteral(") ") +
            core::kCrLf + core::kCrLf + QStringLiteral("¿Querés que intentemos reconectar (Sí) ") +
            core::kCrLf + QStringLiteral("o cerrar la aplicación (No)?"),
        ui::kYesNo | ui::kCritical, QStringLiteral("Conexión a la base de datos"));
    preguntaEnPantalla_ = false;
    // Any answer other than Yes tells the caller to end the program.
    if (answer != core::kYes) return Perdida::Terminar;
    // Yes leads to ten attempts behind the reconnection form.
    if (ReconectarConDialogo(10, rutina)) {
        contador = 0;
        return Perdida::Reconectada;
    }
    return Perdida::Terminar;
}

// Tries ReintentaConectar up to n times, half a second apart. The progress bar shows i*100/n
// rounded half to even, so with n=8 a value of 12.5 shows 12 and 37.5 shows 38. Only Cancel or a
// connection ends the loop.
bool DB_Dll::ReconectarConDialogo(int intentos, const QString& rutina) {
    frmReconectar form;
    bool result = false;
    int n = intentos;
    for (;;) {
        form.Cancelar = false;
        form.Reintentar = false;
        // One line break between the two lines: a label shows "\n" as one, a
        // carriage return would show as a stray mark.
        form.MostrarMensaje(QStringLiteral("Intentando reconectar con el servidor...\n") + rutina);
        form.prgIntentos->setValue(0);
        form.update();
        form.show();
        form.update();
        ui::interaction().processEvents();

        // Retry or Cancel pressed between attempts ends the round early.
        for (int i = 1; i <= n; ++i) {
            if (form.Cancelar || form.Reintentar) break;
            form.prgIntentos->setValue(roundHalfEven(i * 100.0 / n));
            // Retry can be pressed only on the last attempt of a round.
            form.CmdReintentar->setEnabled(i == n);
            ui::interaction().processEvents();
            if (ReintentaConectar()) {
                result = true;
                break;
            }
            ui::interaction().sleep(500);
            // Events are handled after the pause, so a button pressed during the wait is seen by
            // the next check.
            ui::interaction().processEvents();
        }

        // Cancel returns what was reached, which is false unless a connection came first;
        // otherwise only an open link leaves the loop.
        if (form.Cancelar || gOpenFlag) return result;
        // Later rounds always try ten times, whatever intentos was.
        n = 10;
    }
}

} // namespace kv
