if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[FMT_ESTADISTICAFH]') and OBJECTPROPERTY(id, N'IsTrigger') = 1)
drop trigger [dbo].[FMT_ESTADISTICAFH]
GO
CREATE TRIGGER [dbo].[FMT_ESTADISTICAFH] ON [V_MV_Stock]
FOR INSERT,  DELETE
AS
SET NOCOUNT ON
DECLARE @TC NVARCHAR(4)
DECLARE @FECHA DATETIME
DECLARE @TIPO_TC NVARCHAR(50)
DECLARE CRS_EST CURSOR LOCAL FOR SELECT TC, FECHA FROM inserted
OPEN CRS_EST
FETCH NEXT FROM CRS_EST INTO @TC, @FECHA
WHILE @@FETCH_STATUS = 0
BEGIN
    SET @TIPO_TC = (SELECT TOP 1 SISTEMA FROM VT_TA_CPTE WHERE CODIGO = @TC)
    IF @TIPO_TC = 'VENTAS' OR @TC IN ('FC', 'NC', 'ND', 'TK', 'TKFC', 'RM', 'FP', 'NCFP')
    BEGIN
        IF NOT EXISTS (SELECT * FROM AUX_ESTADISTICAFH WHERE TIPO = 'V' AND FECHA = @FECHA)
            INSERT INTO AUX_ESTADISTICAFH (TIPO, FECHA) VALUES ('V', @FECHA)
    END
    IF @TIPO_TC = 'COMPRAS' OR @TC IN ('FCC', 'NCC', 'NDC', 'FPC', 'NCCP', 'IR')
    BEGIN
        IF NOT EXISTS (SELECT * FROM AUX_ESTADISTICAFH WHERE TIPO = 'C' AND FECHA = @FECHA)
            INSERT INTO AUX_ESTADISTICAFH (TIPO, FECHA) VALUES ('C', @FECHA)
    END
    FETCH NEXT FROM CRS_EST INTO @TC, @FECHA
END
CLOSE CRS_EST
DEALLOCATE CRS_EST
GO
if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[QZ_RECONS_ESTADISTICAS_PASO2]') and OBJECTPROPERTY(id, N'IsProcedure') = 1)
drop procedure [dbo].[QZ_RECONS_ESTADISTICAS_PASO2]
GO
CREATE PROCEDURE [dbo].[QZ_RECONS_ESTADISTICAS_PASO2] @FECHA DATETIME, @DE_LUMBA BIT
AS
SET NOCOUNT ON
SET XACT_ABORT ON
BEGIN TRY
    BEGIN TRANSACTION
    IF @DE_LUMBA = 0
    BEGIN
        DELETE FROM AC_VENTASDIARIA WHERE FECHA = @FECHA AND UNEGOCIO <> '1'
        INSERT INTO AC_VentasDiaria (UNEGOCIO, FECHA, IDARTICULO, CONSUMO, VALORCOSTO, VALORVENTA, VALORVENTASINDTO, CUENTA, IDCOND_CPRA_VTA, ARTMONEDA, ARTCOTIZACION, PORCDESCUENTO1, PORCDESCUENTO2, PORCDESCUENTO3, PORCDESCUENTO4, PORCRECARGO, CONDICIONIVA, IVARI, DTOITEM, IDVENDEDOR, ImpuestosInternos)
        SELECT UNEGOCIO, FECHA, IDARTICULO, CONSUMO, VALORCOSTO, VALORVENTA, VALORVENTA, CUENTA, '   1', ARTMONEDA, ARTCOTIZACION, 0, 0, 0, 0, 0, NULL, IVARI, DTOITEM, IdVendedor, isnull(ImpuestosInternos,0)
        FROM Aux_AC_VentasDiaria WHERE FECHA = @FECHA
    END
    ELSE
    BEGIN
        DELETE FROM AC_VENTASDIARIA WHERE FECHA = @FECHA AND UNEGOCIO = '1'
        INSERT INTO AC_VentasDiaria (UNEGOCIO, FECHA, IDARTICULO, CONSUMO, VALORCOSTO, VALORVENTA, VALORVENTASINDTO, CUENTA, IDCOND_CPRA_VTA, ARTMONEDA, ARTCOTIZACION, PORCDESCUENTO1, PORCDESCUENTO2, PORCDESCUENTO3, PORCDESCUENTO4, PORCRECARGO, CONDICIONIVA, IVARI, DTOITEM, IDVENDEDOR)
        SELECT UNEGOCIO, FECHA, IDARTICULO, CONSUMO, VALORCOSTO, VALORVENTA, VALORVENTA, CUENTA, '   1', ARTMONEDA, ARTCOTIZACION, 0, 0, 0, 0, 0, NULL, IVARI, DTOITEM, IdVendedor
        FROM [Empresa1].dbo.Aux_AC_VentasDiaria WHERE FECHA = @FECHA
    END
    COMMIT TRANSACTION
    RETURN 0
END TRY
BEGIN CATCH
    IF XACT_STATE() <> 0 ROLLBACK TRANSACTION
    RETURN 1
END CATCH
GO
if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[QZ_RECONS_ESTADISTICAS_PASO1]') and OBJECTPROPERTY(id, N'IsProcedure') = 1)
drop procedure [dbo].[QZ_RECONS_ESTADISTICAS_PASO1]
GO
CREATE PROCEDURE [dbo].[QZ_RECONS_ESTADISTICAS_PASO1] @TIPO NVARCHAR(4)
AS
SET NOCOUNT ON
DECLARE @FECHA DATETIME
DECLARE @RESULTADO INT
DECLARE @FALLIDAS INT
SET @FALLIDAS = 0
DECLARE CRS_EST CURSOR LOCAL STATIC FOR SELECT FECHA FROM AUX_ESTADISTICAFH WHERE TIPO = @TIPO
OPEN CRS_EST
FETCH NEXT FROM CRS_EST INTO @FECHA
WHILE @@FETCH_STATUS = 0
BEGIN
    SET @RESULTADO = -1
    BEGIN TRY
        EXEC @RESULTADO = QZ_RECONS_ESTADISTICAS_PASO2 @FECHA, 0
    END TRY
    BEGIN CATCH
        IF XACT_STATE() <> 0 ROLLBACK TRANSACTION
    END CATCH
    IF @RESULTADO = 0
        DELETE FROM AUX_ESTADISTICAFH WHERE FECHA = @FECHA AND TIPO = @TIPO
    ELSE
        SET @FALLIDAS = @FALLIDAS + 1
    FETCH NEXT FROM CRS_EST INTO @FECHA
END
CLOSE CRS_EST
DEALLOCATE CRS_EST
IF @FALLIDAS > 0
    RAISERROR (N'Estadísticas: %d fechas no se pudieron reconstruir; quedan marcadas para la próxima ejecución.', 16, 1, @FALLIDAS)
RETURN
GO
if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[QZ_RECONS_ESTADISTICAS_MES_PASO2]') and OBJECTPROPERTY(id, N'IsProcedure') = 1)
drop procedure [dbo].[QZ_RECONS_ESTADISTICAS_MES_PASO2]
GO
CREATE PROCEDURE [dbo].[QZ_RECONS_ESTADISTICAS_MES_PASO2] @FECHA NVARCHAR(7), @DE_LUMBA BIT
AS
SET NOCOUNT ON
SET XACT_ABORT ON
BEGIN TRY
    BEGIN TRANSACTION
    DELETE FROM AC_VENTASMES WHERE FECHA = @FECHA
    INSERT INTO AC_VentasMes (UNEGOCIO, FECHA, IDARTICULO, CONSUMO, VALORCOSTO, VALORVENTA, VALORVENTASINDTO, CUENTA, IDCOND_CPRA_VTA, ARTMONEDA, ARTCOTIZACION, PORCDESCUENTO1, PORCDESCUENTO2, PORCDESCUENTO3, PORCDESCUENTO4, PORCRECARGO, CONDICIONIVA, IVARI, DTOITEM, IDVENDEDOR)
    SELECT UNEGOCIO, FECHA, IDARTICULO, CONSUMO, VALORCOSTO, VALORVENTA, VALORVENTA, CUENTA, '   1', ARTMONEDA, ARTCOTIZACION, 0, 0, 0, 0, 0, NULL, IVARI, DTOITEM, IdVendedor
    FROM Aux_AC_VentasMes WHERE FECHA = @FECHA
    COMMIT TRANSACTION
    RETURN 0
END TRY
BEGIN CATCH
    IF XACT_STATE() <> 0 ROLLBACK TRANSACTION
    RETURN 1
END CATCH
GO
if exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[QZ_RECONS_ESTADISTICAS_MES_PASO1]') and OBJECTPROPERTY(id, N'IsProcedure') = 1)
drop procedure [dbo].[QZ_RECONS_ESTADISTICAS_MES_PASO1]
GO
CREATE PROCEDURE [dbo].[QZ_RECONS_ESTADISTICAS_MES_PASO1] @TIPO NVARCHAR(4)
AS
SET NOCOUNT ON
DECLARE @FECHA NVARCHAR(7)
DECLARE @RESULTADO INT
DECLARE @FALLIDOS INT
SET @FALLIDOS = 0
DECLARE CRS_EST CURSOR LOCAL STATIC FOR SELECT FECHA FROM AUX_ESTADISTICAMES WHERE TIPO = @TIPO
OPEN CRS_EST
FETCH NEXT FROM CRS_EST INTO @FECHA
WHILE @@FETCH_STATUS = 0
BEGIN
    SET @RESULTADO = -1
    BEGIN TRY
        EXEC @RESULTADO = QZ_RECONS_ESTADISTICAS_MES_PASO2 @FECHA, 0
    END TRY
    BEGIN CATCH
        IF XACT_STATE() <> 0 ROLLBACK TRANSACTION
    END CATCH
    IF @RESULTADO = 0
    BEGIN
        EXEC QZ_RECONS_ESTV @FECHA, ''
        DELETE FROM AUX_ESTADISTICAMES WHERE FECHA = @FECHA AND TIPO = @TIPO
    END
    ELSE
        SET @FALLIDOS = @FALLIDOS + 1
    FETCH NEXT FROM CRS_EST INTO @FECHA
END
CLOSE CRS_EST
DEALLOCATE CRS_EST
IF @FALLIDOS > 0
    RAISERROR (N'Estadísticas: %d meses no se pudieron reconstruir; quedan marcados para la próxima ejecución.', 16, 1, @FALLIDOS)
RETURN
GO
BEGIN TRANSACTION
DECLARE @JobID BINARY(16)
DECLARE @ReturnCode INT
DECLARE @Base SYSNAME
DECLARE @JobName SYSNAME
SELECT @ReturnCode = 0
SET @Base = N'Empresa1'
SET @JobName = N'(' + @Base + N')Actualizacion de Estadisticas de Ventas'
IF (SELECT COUNT(*) FROM msdb.dbo.syscategories WHERE name = N'[Uncategorized (Local)]') < 1
    EXECUTE msdb.dbo.sp_add_category @name = N'[Uncategorized (Local)]'

SELECT @JobID = job_id FROM msdb.dbo.sysjobs WHERE (name = @JobName)
IF (@JobID IS NOT NULL)
BEGIN
    IF (EXISTS (SELECT * FROM msdb.dbo.sysjobservers WHERE (job_id = @JobID) AND (server_id <> 0)))
    BEGIN
        RAISERROR (N'No se puede importar el trabajo ''%s'' porque ya existe un trabajo multiservidor con este nombre.', 16, 1, @JobName)
        GOTO QuitWithRollback
    END
    ELSE
        EXECUTE msdb.dbo.sp_delete_job @job_name = @JobName
    SELECT @JobID = NULL
END

EXECUTE @ReturnCode = msdb.dbo.sp_add_job @job_id = @JobID OUTPUT, @job_name = @JobName, @owner_login_name = N'sa', @description = N'No hay ninguna descripci¢n.', @category_name = N'[Uncategorized (Local)]', @enabled = 1, @notify_level_email = 0, @notify_level_page = 0, @notify_level_netsend = 0, @notify_level_eventlog = 2, @delete_level = 0
IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback
EXECUTE @ReturnCode = msdb.dbo.sp_add_jobstep @job_id = @JobID, @step_id = 1, @step_name = N'Actualizar Ventas', @command = N'EXEC QZ_RECONS_ESTADISTICAS_PASO1 ''V''', @database_name = @Base, @server = N'', @database_user_name = N'', @subsystem = N'TSQL', @cmdexec_success_code = 0, @flags = 0, @retry_attempts = 0, @retry_interval = 1, @output_file_name = N'', @on_success_step_id = 2, @on_success_action = 4, @on_fail_step_id = 0, @on_fail_action = 2
IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback
EXECUTE @ReturnCode = msdb.dbo.sp_update_job @job_id = @JobID, @start_step_id = 1
IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback
EXECUTE @ReturnCode = msdb.dbo.sp_add_jobstep @job_id = @JobID, @step_id = 2, @step_name = N'Actualizar Ventas Mes', @command = N'EXEC QZ_RECONS_ESTADISTICAS_MES_PASO1 ''V''', @database_name = @Base, @server = N'', @database_user_name = N'', @subsystem = N'TSQL', @cmdexec_success_code = 0, @flags = 0, @retry_attempts = 0, @retry_interval = 1, @output_file_name = N'', @on_success_step_id = 0, @on_success_action = 1, @on_fail_step_id = 0, @on_fail_action = 2
IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback
EXECUTE @ReturnCode = msdb.dbo.sp_update_job @job_id = @JobID, @start_step_id = 1
IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback
EXECUTE @ReturnCode = msdb.dbo.sp_add_jobschedule @job_id = @JobID, @name = N'ActualizarVentas', @enabled = 1, @freq_type = 64
IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback
EXECUTE @ReturnCode = msdb.dbo.sp_add_jobschedule @job_id = @JobID, @name = N'Actualizar Ventas', @enabled = 1, @freq_type = 4, @active_start_date = 20051014, @active_start_time = 033000, @freq_interval = 1, @freq_subday_type = 1, @freq_subday_interval = 0, @freq_relative_interval = 0, @freq_recurrence_factor = 0, @active_end_date = 99991231, @active_end_time = 235959
IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback
EXECUTE @ReturnCode = msdb.dbo.sp_add_jobserver @job_id = @JobID, @server_name = N'(local)'
IF (@@ERROR <> 0 OR @ReturnCode <> 0) GOTO QuitWithRollback
COMMIT TRANSACTION
GOTO EndSave
QuitWithRollback:
IF (@@TRANCOUNT > 0) ROLLBACK TRANSACTION
EndSave:
GO
