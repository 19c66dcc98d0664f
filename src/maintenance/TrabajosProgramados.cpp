/*
 * Generates and installs the four scheduled maintenance jobs of SQL Server Agent, each chosen by a
 * tag. A static table maps the tag to the job name, step name and step command. plantilla wraps a
 * table row in the shared Agent batch with one step and two schedules whose values are still
 * markers. ScriptTrabajoProgramado computes those values through ProgramacionDe and replaces the
 * markers. CrearTrabajoProgramado checks the tag and the connection, sends the script and turns a
 * server failure into its number and text.
 */
#include "maintenance/TrabajosProgramados.h"

#include "data/DB_Dll.h"
#include "data/SqlText.h"
#include "maintenance/EnvioServidor.h"
#include "maintenance/TrabajoAgente.h"
#include "maintenance/ValoresScript.h"
#include "platform/core/Text.h"

#include <QStringList>

namespace kv {

namespace {

// The reindexing step: all indexes of each table rebuilt with the fill factor they already have; the
// most used and largest movement tables first, then the most used master tables.
QString comandoReindexacion() {
    QStringList l = {QStringLiteral("-- Estas son las Tablas de mayor uso y cantidad de registros")};
    auto reindexar = [&l](const char* tabla) {
        // The apostrophes are doubled for the step's N'...' literal, so the step itself runs dbcc
        // dbreindex (tabla,'',0).
        l << QStringLiteral(" dbcc dbreindex (%1,'''',0)").arg(QString::fromLatin1(tabla));
    };
    for (const char* tabla : {"ac_ventasdiaria", "v_mv_stock", "mv_asientos", "v_mv_cpte", "v_mv_cpteinsumos",
                              "c_mv_cpte", "c_mv_cpteinsumos", "MV_APLICACION"})
        reindexar(tabla);
    l << QStringLiteral(" -- Maestros mas usados");
    for (const char* tabla : {"MA_CUENTAS", "V_MA_ARTICULOS", "V_MA_Precios"}) reindexar(tabla);
    return UnirLineas(l);
}

struct Trabajo {
    const char* tag;
    const char* nombre;
    const char* paso;
    QString comando; // as written inside the step's N'...' literal
    // The reindexing runs under the database's own SQL login, which the suite gives every database.
    bool delPropioLogin = false;
};

// Searches the static table by tag, ignoring case, and returns nullptr for an unknown tag. The
// table is built on the first call, so the reindexing command is assembled only once and the
// returned pointer stays valid.
const Trabajo* trabajoDe(const QString& tag) {
    static const Trabajo trabajos[] = {
        {"JPSaldosAplic", "Control de Saldos en Aplicaciones", "Ejecutar",
         QStringLiteral("EXEC QZ_CTROL_SALDOAPLICACION")},
        {"JPSaldosStock", "Control de Saldos de Stock", "Ejecutar", QStringLiteral("EXEC QZ_RECONS_STOCK")},
        {"JPReindexacion", "CONTROL DE INDICES", "DBREINDEX", comandoReindexacion(), true},
        {"JPAc_VentasFormTStock", "RECONS_AC_VENTASFORMTSTOCK", "Ejecutar",
         QStringLiteral("EXEC QZ_RECONS_ACVENTASFORMSTOCK")},
    };
    for (const Trabajo& t : trabajos)
        if (core::sameText(tag, QLatin1String(t.tag))) return &t;
    return nullptr;
}

// Builds one step that quits reporting success or failure and makes it the start step. It adds a
// weekly schedule PROG (freq_type 8, every week, at ###HORA### on the days of the ###INTERVAL###
// mask) and a schedule PROG_AUTOAGEN that runs when Agent starts (freq_type 64). The leading blank
// gives the job name "(BASE) nombre". Because arg fills %1 and %2 in one pass, a "%" inside a
// command is left as it is.
QString plantilla(const Trabajo& t) {
    return ScriptTrabajoAgente(
        QLatin1Char(' ') + QString::fromLatin1(t.nombre),
        {QStringLiteral("msdb.dbo.sp_add_jobstep @job_id = @JobID, @step_id = 1, @step_name = N'%1', "
                        "@command = N'%2', @database_name = @Base, @server = N'', @database_user_name = N'', "
                        "@subsystem = N'TSQL', @cmdexec_success_code = 0, @flags = 0, @retry_attempts = 0, "
                        "@retry_interval = 1, @output_file_name = N'', @on_success_step_id = 0, "
                        "@on_success_action = 1, @on_fail_step_id = 0, @on_fail_action = 2")
             .arg(QString::fromLatin1(t.paso), t.comando),
         QStringLiteral("msdb.dbo.sp_update_job @job_id = @JobID, @start_step_id = 1"),
         QStringLiteral(
             "msdb.dbo.sp_add_jobschedule @job_id = @JobID, @name = N'PROG', @enabled = ###HABILITADO###, "
             "@freq_type = 8, @active_start_date = 20051226, @active_start_time = ###HORA###, "
             "@freq_interval = ###INTERVAL###, @freq_subday_type = 1, @freq_subday_interval = 0, "
             "@freq_relative_interval = 0, @freq_recurrence_factor = 1, @active_end_date = 99991231, "
             "@active_end_time = 235959"),
         QStringLiteral("msdb.dbo.sp_add_jobschedule @job_id = @JobID, @name = N'PROG_AUTOAGEN', "
                        "@enabled = ###HABILITADO_AGENT###, @freq_type = 64")},
        t.delPropioLogin ? QStringLiteral("###DATABASE###") : QStringLiteral("N'sa'"));
}

QString bandera(bool valor) { return valor ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

// Day i sets bit i of the mask, so days 0 and 2 give 1 + 4 = 5. A time that cannot be read becomes
// 000000 and leaves the weekly schedule disabled.
ProgramacionTrabajo ProgramacionDe(const DatosTrabajo& datos) {
    const std::optional<QString> horario = HorarioAgente(datos.horario);
    ProgramacionTrabajo p;
    p.horarioValido = horario.has_value();
    p.horario = horario.value_or(QStringLiteral("000000"));
    p.dias = 0;
    for (int i = 0; i < 7; ++i)
        if (datos.dias[i]) p.dias += 1 << i;
    p.semanal = datos.habilitado && p.dias != 0 && p.horarioValido;
    // This runs after semanal is set, so a job with no day keeps its weekly schedule disabled but
    // still gets a nonzero interval.
    if (p.dias == 0) p.dias = 1;
    p.alIniciar = datos.habilitado && datos.alIniciarAgent;
    return p;
}

// Returns nullopt only for an unknown tag. "###HABILITADO###" cannot match inside
// "###HABILITADO_AGENT###" because an underscore follows HABILITADO there, so the order of the
// replacements does not matter.
std::optional<QString> ScriptTrabajoProgramado(const QString& Tag, const DatosTrabajo& datos,
                                               const QString& baseDeDatos) {
    const Trabajo* trabajo = trabajoDe(Tag);
    if (!trabajo) return std::nullopt;
    const ProgramacionTrabajo p = ProgramacionDe(datos);
    QString s = plantilla(*trabajo);
    const std::pair<const char*, QString> valores[] = {
        {"###DATABASE###", LiteralUnicode(baseDeDatos.toUpper())},
        {"###HORA###", p.horario},
        {"###INTERVAL###", QString::number(p.dias)},
        {"###HABILITADO###", bandera(p.semanal)},
        {"###HABILITADO_AGENT###", bandera(p.alIniciar)},
    };
    for (const auto& [marcador, valor] : valores)
        s = sqltext::replaceCI(s, QString::fromLatin1(marcador), valor);
    return s;
}

ResultadoCreacion CrearTrabajoProgramado(const QString& Tag, const DatosTrabajo& datos) {
    // The tag is checked before the connection, so an unknown tag is reported even when the server
    // is not SQL Server, and the script dereferenced below always exists.
    if (!trabajoDe(Tag)) return {ResultadoTrabajo::EtiquetaDesconocida, {}};
    if (!ConexionEsSqlServer()) return {ResultadoTrabajo::NoEsSqlServer, {}};
    const std::optional<QString> script = ScriptTrabajoProgramado(Tag, datos, gDB().gDBName);
    if (const std::optional<FallaServidor> falla = EnviarAlServidor(*script))
        return {ResultadoTrabajo::FallaDelServidor,
                QStringLiteral("Error %1: %2").arg(QString::number(falla->numero), falla->descripcion)};
    return {};
}

} // namespace kv
