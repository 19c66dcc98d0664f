#include "settings/Confidencialidad.h"

#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/ado/Ado.h"
#include "platform/core/AppError.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"
#include "settings/ErroresGrabacion.h"

namespace settings {

void Crear_SS(bool ConSeguridad, const EjecutarSeccion& ejecutar) {
    const int respuesta = ui::interaction().messageBox(
        QStringLiteral(
            "El sistema cambiara la configuracion de Confidencialidad de cuentas, recuerde que debe "
            "tener permisos de administrador de base de datos\r\n-Confirma???"),
        ui::kYesNo | ui::kQuestion, QStringLiteral("Aviso al Operador!"));
    if (respuesta != core::kYes) {
        // The setting goes back to what the view shows. Not stored, the operator is told once (the owner
        // of the write shows no box of its own), or the setting would claim a view never rebuilt.
        const QString valor = ConSeguridad ? QStringLiteral("NO") : QStringLiteral("SI");
        try {
            kv::EjecutarEnTransaccion(
                kv::gDB(), QStringLiteral("Confidencialidad de cuentas"),
                [&](kv::Transaccion&) { GrabaCfgOFallar(QStringLiteral("SS_Confidencialidad"), valor); });
        } catch (const core::AppError& error) {
            ui::interaction().messageBox(
                QStringLiteral("No se pudo volver la opción SS_Confidencialidad a ") + valor +
                    QStringLiteral(": ") + ado::maskSecrets(error.description()).trimmed(),
                ui::kOkOnly | ui::kExclamation, QStringLiteral("Aviso al operador"));
        }
        return;
    }
    // The file is found in the program folder ignoring case, as on Windows.
    const QString ruta = station::programFile(QStringLiteral("VISTAS.SQL"));
    ejecutar(ruta, QStringLiteral("drop view [dbo].[SS_MA_CUENTAS]"));
    ejecutar(ruta, QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS"));
}

} // namespace settings
