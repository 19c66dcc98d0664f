/*
 * Produces the Agent job batch as lines joined by CR LF. A fixed prologue declares the variables,
 * makes sure the category exists and clears a local job of the same name. Then come sp_add_job,
 * the caller's calls in their given order and sp_add_jobserver, each followed by the same error
 * test. The batch ends with the commit and the shared rollback label, which every failing test and
 * the multiserver error jump to.
 */
#include "maintenance/TrabajoAgente.h"

#include "platform/ado/Ado.h"
#include "platform/core/Text.h"

namespace kv {

// QStringList::join puts the separator only between elements, so a single line comes back
// unchanged and an empty list gives an empty text.
QString UnirLineas(const QStringList& lineas) { return lineas.join(core::kCrLf); }

// mid(1) drops only the opening quote of the quoted name, so the name's text and closing quote
// finish the N')... literal and the job name reads "(" + @Base + ")" followed by nombre.
QString ScriptTrabajoAgente(const QString& nombre, const QStringList& llamadas, const QString& propietario) {
    // The name reaches RAISERROR as an argument, never inside its format, so a "%" in it is harmless.
    QStringList l = {
        QStringLiteral("BEGIN TRANSACTION"),
        QStringLiteral("DECLARE @JobID BINARY(16)"),
        QStringLiteral("DECLARE @ReturnCode INT"),
        QStringLiteral("DECLARE @Base SYSNAME"),
        QStringLiteral("DECLARE @JobName SYSNAME"),
        QStringLiteral("SELECT @ReturnCode = 0"),
        QStringLiteral("SET @Base = ###DATABASE###"),
        // The name ends the literal that the prefix opens, quoted as every value is.
        QStringLiteral("SET @JobName = N'(' + @Base + N')") + ado::quoteLiteral(nombre).mid(1),
        QStringLiteral(
            "IF (SELECT COUNT(*) FROM msdb.dbo.syscategories WHERE name = N'[Uncategorized (Local)]') < 1"),
        QStringLiteral("    EXECUTE msdb.dbo.sp_add_category @name = N'[Uncategorized (Local)]'"),
        QString(),
        QStringLiteral("SELECT @JobID = job_id FROM msdb.dbo.sysjobs WHERE (name = @JobName)"),
        QStringLiteral("IF (@JobID IS NOT NULL)"),
        QStringLiteral("BEGIN"),
        QStringLiteral("    IF (EXISTS (SELECT * FROM msdb.dbo.sysjobservers WHERE (job_id = @JobID) AND "
                       "(server_id <> 0)))"),
        QStringLiteral("    BEGIN"),
        QStringLiteral(
            "        RAISERROR (N'No se puede importar el trabajo ''%s'' porque ya existe un trabajo "
            "multiservidor con este nombre.', 16, 1, @JobName)"),
        QStringLiteral("        GOTO QuitWithRollback"),
        QStringLiteral("    END"),
        QStringLiteral("    ELSE"),
        QStringLiteral("        EXECUTE msdb.dbo.sp_delete_job @job_name = @JobName"),
        QStringLiteral("    SELECT @JobID = NULL"),
        QStringLiteral("END"),
        QString(),
        QStringLiteral(
            "EXECUTE @ReturnCode = msdb.dbo.sp_add_job @job_id = @JobID OUTPUT, @job_name = @JobName, "
            "@owner_login_name = ") +
            propietario +
            QStringLiteral(
                ", @description = N'No hay ninguna descripci¢n.', "
                "@category_name = N'[Uncategorized (Local)]', @enabled = 1, @notify_level_email = 0, "
                "@notify_level_page = 0, @notify_level_netsend = 0, @notify_level_eventlog = 2, "
                "@delete_level = 0"),
    };
    // @@ERROR holds only the outcome of the statement just run, so the test must follow each call
    // at once; a nonzero @ReturnCode catches a procedure that failed without raising an error.
    const QString prueba = QStringLiteral("IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback");
    l << prueba;
    // Each call becomes its own EXECUTE followed at once by its test; with no calls, nothing runs
    // between sp_add_job and sp_add_jobserver.
    for (const QString& llamada : llamadas) l << QStringLiteral("EXECUTE @ReturnCode = ") + llamada << prueba;
    // GOTO EndSave keeps a committed batch from reaching the rollback, and the @@TRANCOUNT check
    // skips ROLLBACK when no transaction is open.
    l << QStringLiteral(
             "EXECUTE @ReturnCode = msdb.dbo.sp_add_jobserver @job_id = @JobID, @server_name = N'(local)'")
      << prueba << QStringLiteral("COMMIT TRANSACTION") << QStringLiteral("GOTO EndSave")
      << QStringLiteral("QuitWithRollback:") << QStringLiteral("IF (@@TRANCOUNT > 0) ROLLBACK TRANSACTION")
      << QStringLiteral("EndSave:");
    return UnirLineas(l);
}

} // namespace kv
