/*
 * Builds, as T-SQL text, one half's statistics objects, sales or purchases: drop-and-create pairs
 * for the stock trigger and four procedures, and the Agent job. The texts are line lists joined by
 * UnirLineas, after which conNombres fills their "{{NAME}}" marks from the half's kMitades row;
 * the "###...###" marks (business unit, linked base, enabled flag, start time) stay in the text.
 * At run time the trigger on V_MV_Stock marks dates in AUX_ESTADISTICAFH, PASO1 walks those marks
 * calling PASO2 for each date, MES_PASO1 walks AUX_ESTADISTICAMES calling MES_PASO2, and the job
 * runs PASO1 and then MES_PASO1.
 */
#include "maintenance/ScriptsEstadisticas.h"

#include "maintenance/TrabajoAgente.h"
#include "maintenance/ValoresScript.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace kv {

namespace {

// One row per half: every name by which the texts of the two halves differ.
struct NombresMitad {
    const char* nombre;        // job, steps and schedules
    const char* sufijoClaves;  // appended to the setting keys
    const char* procedimiento; // prefix of the four procedures
    const char* tipo;          // TIPO of the date and month marks
    const char* diaria;        // daily statistics table; its source is "Aux_" + this name
    const char* mes;           // monthly statistics table; likewise
    bool impuestosInternos;    // the daily insert from the local source carries ImpuestosInternos
    bool recalculaMes;         // the month step calls QZ_RECONS_ESTV after each month
};

// Row 0 is sales and row 1 purchases; for example, purchases name PASO1
// "QZ_RECONS_ESTADISTICASCPRA_PASO1" and mark dates with TIPO "C".
const NombresMitad kMitades[] = {
    {"Ventas", "", "QZ_RECONS_ESTADISTICAS", "V", "AC_VentasDiaria", "AC_VentasMes", true, true},
    {"Compras", "Cpra", "QZ_RECONS_ESTADISTICASCPRA", "C", "AC_ComprasDiaria", "AC_ComprasMes", false, false},
};

const NombresMitad& nombres(MitadEstadisticas mitad) {
    // Any value other than Ventas takes the purchases row.
    return kMitades[mitad == MitadEstadisticas::Ventas ? 0 : 1];
}

// The trigger's two tests: a movement marks its date for a half when its voucher type belongs to the
// half's module or its code is one of the half's codes.
struct PruebaTrigger {
    const char* tipo;
    const char* sistema;
    const char* codigos;
};
// The code list is ready SQL, placed as it stands between the parentheses of IN.
const PruebaTrigger kPruebaVentas = {"V", "VENTAS", "'FC', 'NC', 'ND', 'TK', 'TKFC', 'RM', 'FP', 'NCFP'"};
const PruebaTrigger kPruebaCompras = {"C", "COMPRAS", "'FCC', 'NCC', 'NDC', 'FPC', 'NCCP', 'IR'"};

// Target column and source expression of every statistics insert; the last row only in the sales daily
// insert from the local source.
const std::pair<const char*, const char*> kColumnas[] = {
    {"UNEGOCIO", "UNEGOCIO"},
    {"FECHA", "FECHA"},
    {"IDARTICULO", "IDARTICULO"},
    {"CONSUMO", "CONSUMO"},
    {"VALORCOSTO", "VALORCOSTO"},
    {"VALORVENTA", "VALORVENTA"},
    {"VALORVENTASINDTO", "VALORVENTA"},
    {"CUENTA", "CUENTA"},
    {"IDCOND_CPRA_VTA", "'   1'"},
    {"ARTMONEDA", "ARTMONEDA"},
    {"ARTCOTIZACION", "ARTCOTIZACION"},
    {"PORCDESCUENTO1", "0"},
    {"PORCDESCUENTO2", "0"},
    {"PORCDESCUENTO3", "0"},
    {"PORCDESCUENTO4", "0"},
    {"PORCRECARGO", "0"},
    {"CONDICIONIVA", "NULL"},
    {"IVARI", "IVARI"},
    {"DTOITEM", "DTOITEM"},
    {"IDVENDEDOR", "IdVendedor"},
};
// Appended as the last column only when the half's impuestosInternos is set, and only in the local
// branch of PASO2.
const std::pair<const char*, const char*> kImpuestosInternos = {"ImpuestosInternos",
                                                                "isnull(ImpuestosInternos,0)"};

using Nombres = std::vector<std::pair<QString, QString>>;

// Every "{{NAME}}" of the text replaced by its value.
QString conNombres(QString t, const Nombres& valores) {
    // Every occurrence of each listed mark is replaced; marks without an entry, the "###...###"
    // ones among them, are left as they are.
    for (const auto& [nombre, valor] : valores)
        t.replace(QStringLiteral("{{") + nombre + QStringLiteral("}}"), valor);
    return t;
}

QString texto(const QStringList& lineas, const Nombres& valores) {
    return conNombres(UnirLineas(lineas), valores);
}

// The existence test skips the drop when the object is absent. Example: ("FMT_ESTADISTICAFH",
// true) tests IsTrigger and then runs "drop trigger [dbo].[FMT_ESTADISTICAFH]".
QString borrar(const QString& objeto, bool esTrigger) {
    return texto(
        {QStringLiteral("if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[{{OBJETO}}]') "
                        "and OBJECTPROPERTY(id, N'{{PROPIEDAD}}') = 1)"),
         QStringLiteral("drop {{CLASE}} [dbo].[{{OBJETO}}]")},
        {{"OBJETO", objeto},
         {"PROPIEDAD", esTrigger ? QStringLiteral("IsTrigger") : QStringLiteral("IsProcedure")},
         {"CLASE", esTrigger ? QStringLiteral("trigger") : QStringLiteral("procedure")}});
}

// The lines of one half's test in the trigger, with the copy into the linked base when there is one.
QStringList marcas(const PruebaTrigger& prueba, const QString& baseVinculada) {
    // With an empty linked base only the local table is marked; otherwise the same mark is also
    // written to the linked base's table, its name quoted by IdentificadorCitado.
    QStringList tablas = {QStringLiteral("AUX_ESTADISTICAFH")};
    if (!baseVinculada.isEmpty())
        tablas << IdentificadorCitado(baseVinculada) + QStringLiteral(".DBO.AUX_ESTADISTICAFH");
    const QString tipo = QString::fromLatin1(prueba.tipo);
    QStringList l = {QStringLiteral("    IF @TIPO_TC = '%1' OR @TC IN (%2)")
                         .arg(QString::fromLatin1(prueba.sistema), QString::fromLatin1(prueba.codigos)),
                     QStringLiteral("    BEGIN")};
    for (const QString& tabla : tablas) {
        // IF NOT EXISTS keeps one mark per TIPO and date, however many movements share that date.
        l << QStringLiteral("        IF NOT EXISTS (SELECT * FROM %1 WHERE TIPO = '%2' AND FECHA = @FECHA)")
                 .arg(tabla, tipo)
          << QStringLiteral("            INSERT INTO %1 (TIPO, FECHA) VALUES ('%2', @FECHA)")
                 .arg(tabla, tipo);
    }
    l << QStringLiteral("    END");
    return l;
}

// One trigger serves both halves: whichever half is installed, its text carries the sales test and
// the purchase test, each with its own copy target from copias.
QString crearTrigger(const CopiasDeMarcas& copias) {
    // A cursor over inserted takes one row at a time and looks up the voucher's SISTEMA by its
    // code before the tests.
    QStringList l = {
        QStringLiteral("CREATE TRIGGER [dbo].[FMT_ESTADISTICAFH] ON [V_MV_Stock]"),
        QStringLiteral("FOR INSERT,  DELETE"),
        QStringLiteral("AS"),
        QStringLiteral("SET NOCOUNT ON"),
        QStringLiteral("DECLARE @TC NVARCHAR(4)"),
        QStringLiteral("DECLARE @FECHA DATETIME"),
        QStringLiteral("DECLARE @TIPO_TC NVARCHAR(50)"),
        QStringLiteral("DECLARE CRS_EST CURSOR LOCAL FOR SELECT TC, FECHA FROM inserted"),
        QStringLiteral("OPEN CRS_EST"),
        QStringLiteral("FETCH NEXT FROM CRS_EST INTO @TC, @FECHA"),
        QStringLiteral("WHILE @@FETCH_STATUS = 0"),
        QStringLiteral("BEGIN"),
        QStringLiteral("    SET @TIPO_TC = (SELECT TOP 1 SISTEMA FROM VT_TA_CPTE WHERE CODIGO = @TC)"),
    };
    // Both tests run for each row, so a single movement can mark its date for sales and for
    // purchases.
    l << marcas(kPruebaVentas, copias.ventas) << marcas(kPruebaCompras, copias.compras);
    l << QStringLiteral("    FETCH NEXT FROM CRS_EST INTO @TC, @FECHA") << QStringLiteral("END")
      << QStringLiteral("CLOSE CRS_EST") << QStringLiteral("DEALLOCATE CRS_EST");
    return UnirLineas(l);
}

// The loop of PASO1 over the marks of one table: every date is rebuilt by PASO2 in a transaction of
// its own; a failed date is counted and, for the local marks, keeps its mark for the next run.
QStringList bucleMarcas(const QString& tablaMarcas, const QString& deLumba, bool borraMarca) {
    // STATIC makes the cursor read a snapshot, so deleting marks inside the loop does not disturb
    // it.
    QStringList l = {
        QStringLiteral("DECLARE CRS_EST CURSOR LOCAL STATIC FOR SELECT FECHA FROM %1 WHERE TIPO = @TIPO")
            .arg(tablaMarcas),
        QStringLiteral("OPEN CRS_EST"),
        QStringLiteral("FETCH NEXT FROM CRS_EST INTO @FECHA"),
        QStringLiteral("WHILE @@FETCH_STATUS = 0"),
        QStringLiteral("BEGIN"),
        QStringLiteral("    SET @RESULTADO = -1"),
        QStringLiteral("    BEGIN TRY"),
        QStringLiteral("        EXEC @RESULTADO = {{PASO2}} @FECHA, ") + deLumba,
        QStringLiteral("    END TRY"),
        QStringLiteral("    BEGIN CATCH"),
        QStringLiteral("        IF XACT_STATE() <> 0 ROLLBACK TRANSACTION"),
        QStringLiteral("    END CATCH"),
    };
    // @RESULTADO starts at -1, so a PASO2 call that throws counts as failed; with borraMarca only
    // a date that returned 0 loses its mark, while linked marks are never deleted here, only
    // counted.
    if (borraMarca) {
        l << QStringLiteral("    IF @RESULTADO = 0")
          << QStringLiteral("        DELETE FROM AUX_ESTADISTICAFH WHERE FECHA = @FECHA AND TIPO = @TIPO")
          << QStringLiteral("    ELSE") << QStringLiteral("        SET @FALLIDAS = @FALLIDAS + 1");
    } else {
        l << QStringLiteral("    IF @RESULTADO <> 0 SET @FALLIDAS = @FALLIDAS + 1");
    }
    l << QStringLiteral("    FETCH NEXT FROM CRS_EST INTO @FECHA") << QStringLiteral("END")
      << QStringLiteral("CLOSE CRS_EST") << QStringLiteral("DEALLOCATE CRS_EST");
    return l;
}

// @FALLIDAS is declared once, so the local loop and the linked loop add to the same count.
QStringList cabeceraPaso1() {
    return {QStringLiteral("CREATE PROCEDURE [dbo].[{{PASO1}}] @TIPO NVARCHAR(4)"),
            QStringLiteral("AS"),
            QStringLiteral("SET NOCOUNT ON"),
            QStringLiteral("DECLARE @FECHA DATETIME"),
            QStringLiteral("DECLARE @RESULTADO INT"),
            QStringLiteral("DECLARE @FALLIDAS INT"),
            QStringLiteral("SET @FALLIDAS = 0")};
}

// Severity 16 makes the call fail when any date failed; with on_fail_action 2 in trabajo(), that
// ends the job before its month step.
QStringList finPaso1() {
    return {
        QStringLiteral("IF @FALLIDAS > 0"),
        QStringLiteral("    RAISERROR (N'Estadísticas: %d fechas no se pudieron reconstruir; quedan marcadas "
                       "para la próxima ejecución.', 16, 1, @FALLIDAS)"),
        QStringLiteral("RETURN")};
}

// INSERT INTO target (...) SELECT ... FROM source WHERE FECHA = @FECHA, indented by sangria.
QStringList insertar(const QString& destino, const QString& origen, bool conImpuestosInternos,
                     const QString& sangria) {
    // The two lists grow together, so each target column lines up with its source expression; for
    // example, VALORVENTASINDTO is filled from VALORVENTA and the four discount columns with 0.
    QStringList destinos;
    QStringList origenes;
    for (const auto& [d, o] : kColumnas)
        destinos << QString::fromLatin1(d), origenes << QString::fromLatin1(o);
    if (conImpuestosInternos) {
        destinos << QString::fromLatin1(kImpuestosInternos.first);
        origenes << QString::fromLatin1(kImpuestosInternos.second);
    }
    return {sangria + QStringLiteral("INSERT INTO %1 (%2)").arg(destino, destinos.join(QStringLiteral(", "))),
            sangria + QStringLiteral("SELECT %1").arg(origenes.join(QStringLiteral(", "))),
            sangria + QStringLiteral("FROM %1 WHERE FECHA = @FECHA").arg(origen)};
}

// The body of a rebuilding procedure: its statements in one transaction; 0 when they all went through,
// 1 when one failed and everything was rolled back.
QStringList enTransaccion(const QStringList& sentencias) {
    // XACT_ABORT ON sends any runtime error to CATCH with the transaction doomed; the 0 or 1
    // returned is what the PASO1 loops test.
    QStringList l = {QStringLiteral("SET NOCOUNT ON"), QStringLiteral("SET XACT_ABORT ON"),
                     QStringLiteral("BEGIN TRY"), QStringLiteral("    BEGIN TRANSACTION")};
    l << sentencias;
    l << QStringLiteral("    COMMIT TRANSACTION") << QStringLiteral("    RETURN 0")
      << QStringLiteral("END TRY") << QStringLiteral("BEGIN CATCH")
      << QStringLiteral("    IF XACT_STATE() <> 0 ROLLBACK TRANSACTION") << QStringLiteral("    RETURN 1")
      << QStringLiteral("END CATCH");
    return l;
}

QString crearPaso2(const NombresMitad& n) {
    const QString diaria = QString::fromLatin1(n.diaria);
    const QString origen = QStringLiteral("Aux_") + diaria;
    // @DE_LUMBA 0 rebuilds the date from the local Aux_ table for every business unit except
    // ###UNEG###, and 1 replaces only ###UNEG###'s rows with those of the linked base; for sales
    // the first delete reads "DELETE FROM AC_VENTASDIARIA WHERE FECHA = @FECHA AND UNEGOCIO <>
    // ###UNEG###".
    QStringList cuerpo = {
        QStringLiteral("    IF @DE_LUMBA = 0"), QStringLiteral("    BEGIN"),
        QStringLiteral("        DELETE FROM %1 WHERE FECHA = @FECHA AND UNEGOCIO <> ###UNEG###")
            .arg(diaria.toUpper())};
    cuerpo << insertar(diaria, origen, n.impuestosInternos, QStringLiteral("        "));
    cuerpo << QStringLiteral("    END") << QStringLiteral("    ELSE") << QStringLiteral("    BEGIN")
           << QStringLiteral("        DELETE FROM %1 WHERE FECHA = @FECHA AND UNEGOCIO = ###UNEG###")
                  .arg(diaria.toUpper());
    // The linked copy never carries ImpuestosInternos, even for sales.
    cuerpo << insertar(diaria, QStringLiteral("###BASE_VINCULADA###.dbo.") + origen, false,
                       QStringLiteral("        "));
    cuerpo << QStringLiteral("    END");
    QStringList l = {QStringLiteral("CREATE PROCEDURE [dbo].[{{PASO2}}] @FECHA DATETIME, @DE_LUMBA BIT"),
                     QStringLiteral("AS")};
    l << enTransaccion(cuerpo);
    return UnirLineas(l);
}

QString crearMesPaso1(const NombresMitad& n) {
    // The month key is NVARCHAR(7), and MES_PASO2 is always called with @DE_LUMBA 0.
    QStringList l = {
        QStringLiteral("CREATE PROCEDURE [dbo].[{{MES_PASO1}}] @TIPO NVARCHAR(4)"),
        QStringLiteral("AS"),
        QStringLiteral("SET NOCOUNT ON"),
        QStringLiteral("DECLARE @FECHA NVARCHAR(7)"),
        QStringLiteral("DECLARE @RESULTADO INT"),
        QStringLiteral("DECLARE @FALLIDOS INT"),
        QStringLiteral("SET @FALLIDOS = 0"),
        QStringLiteral("DECLARE CRS_EST CURSOR LOCAL STATIC FOR SELECT FECHA FROM AUX_ESTADISTICAMES WHERE "
                       "TIPO = @TIPO"),
        QStringLiteral("OPEN CRS_EST"),
        QStringLiteral("FETCH NEXT FROM CRS_EST INTO @FECHA"),
        QStringLiteral("WHILE @@FETCH_STATUS = 0"),
        QStringLiteral("BEGIN"),
        QStringLiteral("    SET @RESULTADO = -1"),
        QStringLiteral("    BEGIN TRY"),
        QStringLiteral("        EXEC @RESULTADO = {{MES_PASO2}} @FECHA, 0"),
        QStringLiteral("    END TRY"),
        QStringLiteral("    BEGIN CATCH"),
        QStringLiteral("        IF XACT_STATE() <> 0 ROLLBACK TRANSACTION"),
        QStringLiteral("    END CATCH"),
        QStringLiteral("    IF @RESULTADO = 0"),
        QStringLiteral("    BEGIN"),
    };
    // Sales only: after a month is rebuilt without error, QZ_RECONS_ESTV runs for it before its
    // mark is deleted.
    if (n.recalculaMes) l << QStringLiteral("        EXEC QZ_RECONS_ESTV @FECHA, ''");
    l << QStringLiteral("        DELETE FROM AUX_ESTADISTICAMES WHERE FECHA = @FECHA AND TIPO = @TIPO")
      << QStringLiteral("    END") << QStringLiteral("    ELSE")
      << QStringLiteral("        SET @FALLIDOS = @FALLIDOS + 1")
      << QStringLiteral("    FETCH NEXT FROM CRS_EST INTO @FECHA") << QStringLiteral("END")
      << QStringLiteral("CLOSE CRS_EST") << QStringLiteral("DEALLOCATE CRS_EST")
      << QStringLiteral("IF @FALLIDOS > 0")
      << QStringLiteral(
             "    RAISERROR (N'Estadísticas: %d meses no se pudieron reconstruir; quedan marcados "
             "para la próxima ejecución.', 16, 1, @FALLIDOS)")
      << QStringLiteral("RETURN");
    return UnirLineas(l);
}

QString crearMesPaso2(const NombresMitad& n) {
    const QString mes = QString::fromLatin1(n.mes);
    // The month is rebuilt whole, for every business unit, from the local source alone.
    QStringList cuerpo = {QStringLiteral("    DELETE FROM %1 WHERE FECHA = @FECHA").arg(mes.toUpper())};
    cuerpo << insertar(mes, QStringLiteral("Aux_") + mes, false, QStringLiteral("    "));
    QStringList l = {
        QStringLiteral("CREATE PROCEDURE [dbo].[{{MES_PASO2}}] @FECHA NVARCHAR(7), @DE_LUMBA BIT"),
        QStringLiteral("AS")};
    l << enTransaccion(cuerpo);
    return UnirLineas(l);
}

QString trabajo() {
    // %3 is the procedure and {{TIPO}} its argument; the doubled quotes inside N'...' make the
    // sales step run EXEC QZ_RECONS_ESTADISTICAS_PASO1 'V'. Step 1 goes on to step 2 on success
    // (action 4), step 2 quits reporting success (action 1), and either step quits reporting
    // failure on error (action 2).
    const QString paso = QStringLiteral(
        "msdb.dbo.sp_add_jobstep @job_id = @JobID, @step_id = %1, @step_name = N'%2', @command = N'EXEC %3 "
        "''{{TIPO}}''', "
        "@database_name = @Base, @server = N'', @database_user_name = N'', @subsystem = N'TSQL', "
        "@cmdexec_success_code = 0, @flags = 0, @retry_attempts = 0, @retry_interval = 1, @output_file_name "
        "= N'', "
        "@on_success_step_id = %4, @on_success_action = %5, @on_fail_step_id = 0, @on_fail_action = 2");
    // Sent after each added step, so the job's start step stays 1.
    const QString inicio = QStringLiteral("msdb.dbo.sp_update_job @job_id = @JobID, @start_step_id = 1");
    // Two schedules follow, their names told apart by a space: frequency type 64, which runs when
    // the Agent starts, enabled by ###HABILITADO###, and frequency type 4, daily at ###HORARIO###.
    return ScriptTrabajoAgente(
        QStringLiteral("Actualizacion de Estadisticas de {{NOMBRE}}"),
        {paso.arg(QStringLiteral("1"), QStringLiteral("Actualizar {{NOMBRE}}"), QStringLiteral("{{PASO1}}"),
                  QStringLiteral("2"), QStringLiteral("4")),
         inicio,
         paso.arg(QStringLiteral("2"), QStringLiteral("Actualizar {{NOMBRE}} Mes"),
                  QStringLiteral("{{MES_PASO1}}"), QStringLiteral("0"), QStringLiteral("1")),
         inicio,
         QStringLiteral("msdb.dbo.sp_add_jobschedule @job_id = @JobID, @name = N'Actualizar{{NOMBRE}}', "
                        "@enabled = ###HABILITADO###, @freq_type = 64"),
         QStringLiteral(
             "msdb.dbo.sp_add_jobschedule @job_id = @JobID, @name = N'Actualizar {{NOMBRE}}', @enabled = 1, "
             "@freq_type = 4, @active_start_date = 20051014, @active_start_time = ###HORARIO###, "
             "@freq_interval = 1, @freq_subday_type = 1, @freq_subday_interval = 0, "
             "@freq_relative_interval = 0, @freq_recurrence_factor = 0, @active_end_date = 99991231, "
             "@active_end_time = 235959")});
}

} // namespace

QString NombreMitad(MitadEstadisticas mitad) { return QString::fromLatin1(nombres(mitad).nombre); }

// Empty for sales and "Cpra" for purchases.
QString SufijoClavesMitad(MitadEstadisticas mitad) {
    return QString::fromLatin1(nombres(mitad).sufijoClaves);
}

// Example: (Ventas, "MES_PASO2") gives "QZ_RECONS_ESTADISTICAS_MES_PASO2".
QString ProcedimientoMitad(MitadEstadisticas mitad, const QString& paso) {
    return QString::fromLatin1(nombres(mitad).procedimiento) + QLatin1Char('_') + paso;
}

TextosEstadisticas ArmarScriptsEstadisticas(MitadEstadisticas mitad, const CopiasDeMarcas& copias) {
    const NombresMitad& n = nombres(mitad);
    // One name table fills every procedure and job text; the drop texts take the built names
    // directly.
    const Nombres valores = {
        {"NOMBRE", QString::fromLatin1(n.nombre)},
        {"TIPO", QString::fromLatin1(n.tipo)},
        {"PASO1", ProcedimientoMitad(mitad, QStringLiteral("PASO1"))},
        {"PASO2", ProcedimientoMitad(mitad, QStringLiteral("PASO2"))},
        {"MES_PASO1", ProcedimientoMitad(mitad, QStringLiteral("MES_PASO1"))},
        {"MES_PASO2", ProcedimientoMitad(mitad, QStringLiteral("MES_PASO2"))},
    };
    const QString local = UnirLineas(
        QStringList() << cabeceraPaso1()
                      << bucleMarcas(QStringLiteral("AUX_ESTADISTICAFH"), QStringLiteral("0"), true)
                      << finPaso1());
    // The second PASO1 text walks the local marks first, then the linked base's marks with
    // @DE_LUMBA 1, leaving those marks in place; both variants are returned.
    const QString vinculada = UnirLineas(
        QStringList() << cabeceraPaso1()
                      << bucleMarcas(QStringLiteral("AUX_ESTADISTICAFH"), QStringLiteral("0"), true)
                      << bucleMarcas(QStringLiteral("###BASE_VINCULADA###.dbo.AUX_ESTADISTICAFH"),
                                     QStringLiteral("1"), false)
                      << finPaso1());
    TextosEstadisticas t;
    // The trigger has the same name for both halves, so installing either half replaces the one
    // trigger.
    t.SqlBorrarTrigger = borrar(QStringLiteral("FMT_ESTADISTICAFH"), true);
    t.SqlCrearTrigger = crearTrigger(copias);
    t.SqlBorrarPaso1 = borrar(ProcedimientoMitad(mitad, QStringLiteral("PASO1")), false);
    t.SqlCrearPaso1 = conNombres(local, valores);
    t.SqlCrearPaso1Vinculada = conNombres(vinculada, valores);
    t.SqlBorrarPaso2 = borrar(ProcedimientoMitad(mitad, QStringLiteral("PASO2")), false);
    t.SqlCrearPaso2 = conNombres(crearPaso2(n), valores);
    t.SqlBorrarMesPaso1 = borrar(ProcedimientoMitad(mitad, QStringLiteral("MES_PASO1")), false);
    t.SqlCrearMesPaso1 = conNombres(crearMesPaso1(n), valores);
    t.SqlBorrarMesPaso2 = borrar(ProcedimientoMitad(mitad, QStringLiteral("MES_PASO2")), false);
    t.SqlCrearMesPaso2 = conNombres(crearMesPaso2(n), valores);
    t.SqlTrabajo = conNombres(trabajo(), valores);
    return t;
}

} // namespace kv
