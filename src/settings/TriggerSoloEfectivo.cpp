#include "settings/TriggerSoloEfectivo.h"

#include "data/DB_Dll.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"

#include <QStringList>

#include <tuple>

namespace settings {

namespace {

using core::kCrLf;

// A database name between brackets, any closing bracket doubled, so that the name can never end the
// identifier early and add a statement of its own.
QString identificador(const QString& nombre) {
    QString escapado = nombre;
    escapado.replace(QLatin1Char(']'), QLatin1String("]]"));
    return QLatin1Char('[') + escapado + QLatin1Char(']');
}

} // namespace

QString SentenciaCrearTriggerFPEF() {
    // The payment method is cleared for every row, so that a line whose account does not exist is
    // never judged by the account of the line before it.
    const QStringList lineas = {
        QStringLiteral("CREATE TRIGGER [dbo].[TRG_ValidaFPEF] ON [dbo].[MV_ASIENTOS]"),
        QStringLiteral("FOR INSERT, UPDATE"),
        QStringLiteral("AS"),
        QStringLiteral("    DECLARE @DBID INT"),
        QStringLiteral("    DECLARE @DBNAME NVARCHAR(128)"),
        QStringLiteral("    SET @DBID = DB_ID()"),
        QStringLiteral("    SET @DBNAME = DB_NAME()"),
        QStringLiteral("    DECLARE @TC NVARCHAR(4)"),
        QStringLiteral("    DECLARE @CODIGO NVARCHAR(15)"),
        QStringLiteral("    DECLARE @MEDIODEPAGO NVARCHAR(2)"),
        QStringLiteral("    DECLARE CRS_MV_ASIENTOS CURSOR FOR SELECT Cuenta,TC FROM Inserted"),
        QStringLiteral("    OPEN CRS_MV_ASIENTOS"),
        QStringLiteral("    FETCH NEXT FROM CRS_MV_ASIENTOS INTO @CODIGO, @TC"),
        QStringLiteral("    WHILE @@FETCH_STATUS = 0"),
        QStringLiteral("    BEGIN"),
        QStringLiteral("        SET @MEDIODEPAGO = NULL"),
        QStringLiteral("        IF @TC = 'CBFP'"),
        QStringLiteral("        BEGIN"),
        QStringLiteral(
            "            SELECT @MEDIODEPAGO = MedioDePago FROM MA_CUENTAS WHERE CODIGO = @CODIGO"),
        QStringLiteral("            IF @MEDIODEPAGO <> 'EF' AND @MEDIODEPAGO <> ''"),
        QStringLiteral("            BEGIN"),
        QStringLiteral("                ROLLBACK TRANSACTION"),
        QStringLiteral(
            "                RAISERROR ('SOLO PUEDE UTILIZAR EFECTIVO COMO MEDIO DE PAGO PARA ESTE "
            "COMPROBANTE', 16, 1, @DBID, @DBNAME)"),
        QStringLiteral("                GOTO FIN"),
        QStringLiteral("            END"),
        QStringLiteral("        END"),
        QStringLiteral("        FETCH NEXT FROM CRS_MV_ASIENTOS INTO @CODIGO, @TC"),
        QStringLiteral("    END"),
        QStringLiteral("FIN:"),
        QStringLiteral("    CLOSE CRS_MV_ASIENTOS"),
        QStringLiteral("    DEALLOCATE CRS_MV_ASIENTOS"),
    };
    return kCrLf + lineas.join(kCrLf);
}

QString SentenciaActivarTriggerFPEF(const QString& baseDeDatos, bool activa) {
    return QStringLiteral("USE ") + identificador(baseDeDatos) + kCrLf +
           QStringLiteral("ALTER TABLE MV_ASIENTOS ") + kCrLf +
           (activa ? QStringLiteral("ENABLE TRIGGER TRG_ValidaFPEF ")
                   : QStringLiteral("DISABLE TRIGGER TRG_ValidaFPEF  "));
}

void CreaTriggerFPEF(bool activa) {
    kv::DB_Dll& db = kv::gDB();
    // Tried on every call: when the trigger exists the creation fails, and the switch, which needs the
    // trigger, says all: switched, the trigger is there; refused, its own error is the one shown.
    std::ignore = db.EjecutaConsultaSQL(SentenciaCrearTriggerFPEF());
    if (!db.EjecutaConsultaSQL(SentenciaActivarTriggerFPEF(db.gDBName, activa)) && db.gCnn &&
        !db.gCnn->errors().empty()) {
        ui::interaction().messageBox(db.gCnn->errors()[0].description, ui::kOkOnly | ui::kCritical,
                                     QStringLiteral("Aviso"));
    }
}

} // namespace settings
