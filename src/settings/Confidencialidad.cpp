#include "settings/Confidencialidad.h"

#include "config/Cfg.h"
#include "platform/core/AppError.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

namespace settings {

void Crear_SS(bool ConSeguridad, const EjecutarSeccion& ejecutar) {
    const int respuesta = ui::interaction().messageBox(
        QStringLiteral(
            "El sistema cambiara la configuracion de Confidencialidad de cuentas, recuerde que debe "
            "tener permisos de administrador de base de datos\r\n-Confirma???"),
        ui::kYesNo | ui::kQuestion, QStringLiteral("Aviso al Operador!"));
    if (respuesta != core::kYes) {
        kv::GrabaCfg(QStringLiteral("SS_Confidencialidad"),
                     ConSeguridad ? QStringLiteral("NO") : QStringLiteral("SI"));
        return;
    }
    // The file is found in the program folder ignoring case, as on Windows.
    const QString ruta = station::programFile(QStringLiteral("VISTAS.SQL"));
    ejecutar(ruta, QStringLiteral("drop view [dbo].[SS_MA_CUENTAS]"));
    ejecutar(ruta, QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS"));
}

} // namespace settings
