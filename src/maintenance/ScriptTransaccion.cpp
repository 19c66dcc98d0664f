/*
 * Runs statement lists as one transaction on the shared connection and writes the log rows that go
 * with them. GActualizarDatoScript joins the statements into one script, hands it to
 * EjecutarTransaccion, and reads the connection's error list after each attempt; on an error it
 * records the script through RegistraErrorSQL. RegistraAccionCpte builds an audit INSERT through
 * ArmarInsertValores, stamped with the time from FechaServidor. The logging functions and
 * FechaServidor wrap their database steps in core::runIgnoringFailure, so a failure there stays
 * inside them.
 */
#include "maintenance/ScriptTransaccion.h"

#include "config/Cfg.h"
#include "config/Preload.h"
#include "config/Programa.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "data/Transaccion.h"
#include "maintenance/SentenciasSQL.h"
#include "platform/core/Clock.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWEstacion.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"

namespace kv {

using ado::quoteLiteral;

// Used for the AUX_ERR timestamp below; minutes are the finest unit it keeps.
QString FmtFechaHora() { return QStringLiteral("dd/MM/yy HH:mm"); }
QString FmtFecha() { return QStringLiteral("dd/MM/yy"); }
QString FmtHora() { return QStringLiteral("HH:mm"); }

void GActualizarDatoScript(const QStringList& Sentencias, bool& HuboError, long& NumeroError,
                           bool IgnorarDuplicados, bool IgnorarRestriccion, QString& Script,
                           QString& TextoError, bool MostrarMensaje) {
    HuboError = false;
    // Example: {"UPDATE A", "  ", "DELETE B"} becomes "BEGIN TRANSACTION \r\r\rUPDATE A\rDELETE
    // B\r"; the blank entry is dropped and each kept statement starts after its own CR.
    QString script = QStringLiteral("BEGIN TRANSACTION \r\r");
    bool haySentencias = false;
    for (const QString& sentencia : Sentencias) {
        if (sentencia.trimmed().isEmpty()) continue;
        script += u'\r' + sentencia;
        haySentencias = true;
    }
    // With only blank statements, HuboError stays false, and Script and NumeroError keep what the
    // caller had.
    if (!haySentencias) return;
    script += u'\r';
    Script = script;

    DB_Dll& db = gDB();
    long numero = 0;
    QString mensaje;
    ado::ErrorItem perdida;
    // The script is the transaction's owner: a lost connection inside runs the whole script again
    // after a reconnection, or leaves with nothing of it written.
    const auto fin = db.EjecutarTransaccion(QStringLiteral("Script"), [&] {
        // The body can run more than once, so each attempt starts from a clean result.
        HuboError = false;
        numero = 0;
        mensaje.clear();
        try {
            Transaccion transaccion(db, script);
            transaccion.Confirmar();
        } catch (const core::AppError&) {
            // The script was rolled back; its errors are still the connection's, read below.
        }

        // The outcome comes from the connection's error list, not from the caught exception.
        ado::Errors& errores = db.gCnn->errors();
        if (errores.count() > 0) {
            numero = errores[0].nativeError;
            // Kept outside the attempt so that an abandoned run can still report the lost
            // connection's description.
            perdida = errores[0];
            HuboError = true;
            const auto linea = [](const ado::ErrorItem& e) {
                return QString::number(e.nativeError) + QStringLiteral(" : ") + e.description + core::kCrLf;
            };
            if (errores.count() == 1) {
                mensaje = linea(errores[0]);
            } else {
                // The last entry of several is the server's closing notice
                // ("the statement has been terminated"), not an error of its own.
                for (int i = 0; i < errores.count() - 1; ++i) mensaje += linea(errores[i]);
            }
            TextoError = mensaje;
            // Clearing mensaje here also leaves the AUX_ERR row below without a description and
            // keeps the box from showing.
            if ((IgnorarDuplicados && numero == ado::native::kDuplicateKey) ||
                (IgnorarRestriccion && numero == ado::native::kConstraint)) {
                TextoError = errores[0].description;
                mensaje.clear();
            }
            // Emptied after reading, so a later attempt or call sees only its own errors.
            errores.clear();
        }
    });

    // On this path there is no AUX_ERR row and no box, and NumeroError carries the lost-connection
    // number instead of the first native error.
    if (fin == DB_Dll::FinTransaccion::Abandonada) {
        // The operator chose to leave when asked: nothing of the script was written.
        HuboError = true;
        NumeroError = ado::native::kLostConnection;
        TextoError = perdida.description;
        return;
    }
    // The row is written for every error that set HuboError, ignored ones included; the box also
    // needs a non-blank message and MostrarMensaje.
    if (HuboError) {
        QString rutina = NombreEjecutable();
        RegistraErrorSQL(script, rutina, numero, mensaje);
        if (!mensaje.trimmed().isEmpty() && MostrarMensaje) {
            ui::interaction().messageBox(mensaje, ui::kCritical | ui::kOkOnly,
                                         QStringLiteral("Aviso al Operador!"));
        }
    }
    // 0 after a clean run, since numero is reset at each attempt.
    NumeroError = numero;
}

void RegistraErrorSQL(const QString& SentenciaSQL, QString& Rutina, long NumeroError,
                      const QString& Descripcion) {
    // The default also reaches the caller's variable, which is taken by reference.
    if (Rutina.isEmpty()) Rutina = NombreEjecutable();
    DB_Dll& db = gDB();
    ado::RecordsetPtr rs;
    core::runIgnoringFailure([&] {
        // The one-row dynamic, optimistic recordset is opened to get an updatable cursor for
        // addNew, which appends the new row.
        db.AbrirRecordset(QStringLiteral("select  top 1 * from AUX_ERR  with(nolock) "), rs, nullptr,
                          ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    });
    // Without an open recordset nothing is written, and the call only closes it.
    if (rs && rs->state() == ado::adStateOpen) {
        core::runIgnoringFailure([&] { rs->addNew(); });
        const QList<std::pair<QString, QVariant>> valores = {
            {QStringLiteral("Proceso"), Rutina},
            {QStringLiteral("fecha"), core::now().toString(FmtFechaHora())},
            {QStringLiteral("Error"), qlonglong(NumeroError)},
            {QStringLiteral("Descripcion"), Descripcion.left(250)},
            {QStringLiteral("sql"), SentenciaSQL},
            {QStringLiteral("PC"), qinw::estacion().NombrePC()},
            {QStringLiteral("Usuario"), gUsuarioLogeado},
        };
        // Each field is set under its own guard, so one refused value does not keep the others out
        // of the row.
        for (const auto& campoValor : valores)
            core::runIgnoringFailure([&] { rs->fields(campoValor.first).setValue(campoValor.second); });
        core::runIgnoringFailure([&] { rs->update(); });
    }
    db.CierraRecordset(rs);
}

void RegistraAccionCpte(const QString& TC, const QString& IdComprobante, QString& IdComplemento, bool Alta,
                        bool Modificacion, [[maybe_unused]] bool SinUso, const QString& Detalle,
                        const QString& Cuenta, bool EsError) {
    // The whole body is guarded, so the error thrown by LanzarPrimerError ends the call quietly;
    // by then IdComplemento may already have become "0".
    core::runIgnoringFailure([&] {
        if (IdComplemento.isEmpty()) IdComplemento = QStringLiteral("0");
        // Tested in this order: EsError with Alta still gives "ER", Alta with Modificacion gives
        // "A", and all three false gives "B".
        const QString accion = EsError        ? QStringLiteral("ER")
                               : Alta         ? QStringLiteral("A")
                               : Modificacion ? QStringLiteral("M")
                                              : QStringLiteral("B");
        // The complement id is a number column; anything else is written as
        // text so that it can never add to the statement.
        bool esNumero = false;
        // Example: " 42 " goes in bare as 42, while "A7" goes in as a quoted literal.
        IdComplemento.trimmed().toLongLong(&esNumero);
        const qinw::QinWUtil& util = qinw::util();
        const QString proceso = (NombreEjecutable().trimmed() + u' ' + gParametroAdicional).left(255);
        // Every value is already a SQL literal or expression when it reaches ArmarInsertValores;
        // the time is the server's, formatted with a four-digit year and handed to FechaSQL.
        ParesCampoValor = {
            {QStringLiteral("TC"), quoteLiteral(util.FormatoCodigo(TC.trimmed(), 4))},
            {QStringLiteral("IdComprobante"), quoteLiteral(IdComprobante)},
            {QStringLiteral("IdComplemento"),
             esNumero ? IdComplemento.trimmed() : quoteLiteral(IdComplemento)},
            {QStringLiteral("Tipo_accion"), quoteLiteral(accion)},
            {QStringLiteral("FECHAHORA"),
             gDB().FechaSQL(FechaServidor().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))},
            {QStringLiteral("Usuario"), quoteLiteral(gUsuarioLogeado)},
            {QStringLiteral("PC"), quoteLiteral(qinw::estacion().NombrePC())},
            {QStringLiteral("SYSTEMUSER"), quoteLiteral(Detalle.left(255).trimmed())},
            {QStringLiteral("Proceso"), quoteLiteral(proceso)},
            {QStringLiteral("ProcesoLote"), quoteLiteral(QString())},
            {QStringLiteral("Cuenta"), quoteLiteral(Cuenta.trimmed().left(15).trimmed())},
        };
        QString sentencia = QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES ");
        ArmarInsertValores(sentencia, ParesCampoValor, true);
        // Refused, the audit row is a failure of this step, which the runner above leaves quiet.
        if (!gDB().EjecutaConsultaSQL(sentencia)) gDB().LanzarPrimerError(sentencia);
    });
}

QDateTime FechaServidor() {
    QDateTime resultado;
    DB_Dll& db = gDB();
    ado::RecordsetPtr rs;
    // Any failure while opening or reading leaves resultado invalid, which sends the call to the
    // fallbacks below.
    core::runIgnoringFailure([&] {
        db.AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs, nullptr, ado::adOpenForwardOnly,
                          ado::adLockReadOnly, -1, true);
        if (!rs || rs->state() != ado::adStateOpen || rs->eof()) return;
        const QVariant valor = rs->fields(QStringLiteral("fecha")).value();
        // A value that is not already a date-time is parsed from its first 19 characters, the
        // length of "yyyy-MM-dd HH:mm:ss", so any fraction of a second is cut off.
        resultado =
            valor.metaType().id() == QMetaType::QDateTime
                ? valor.toDateTime()
                : QDateTime::fromString(valor.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    });
    db.CierraRecordset(rs);
    if (resultado.isValid()) {
        const QTime t = resultado.time();
        // Rebuilding the time from hour, minute and second drops the milliseconds.
        resultado.setTime(QTime(t.hour(), t.minute(), t.second()));
        return resultado;
    }
    if (gPrecarga.UtilizarFechaDia) {
        QString aux;
        const QString texto = Cfg(QStringLiteral("FECHAOPERHASTA"), aux, QStringLiteral("DATOS")).trimmed();
        // The fixed date is returned at midnight; a setting that LeerFecha cannot read falls
        // through to the local clock.
        if (const std::optional<QDate> fecha = LeerFecha(texto)) return QDateTime(*fecha, QTime(0, 0));
    }
    const QDateTime ahora = core::now();
    // Truncated to whole seconds, like the server's value.
    return QDateTime(ahora.date(), QTime(ahora.time().hour(), ahora.time().minute(), ahora.time().second()));
}

} // namespace kv
