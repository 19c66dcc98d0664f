#include "data/Globals.h"

namespace kv {

QString gUsuarioLogeado;
QString gPassword;
QString gCaja = QStringLiteral("1");
QString gParametroAdicional;
QString gMenu;
QString SeccionPuesto;
int gFlatToolbars = 1;
QString gConexionReportes;
int gTimeOut = 45;
bool gSSConfidencialidad = false;

void resetGlobals() {
    gUsuarioLogeado.clear();
    gPassword.clear();
    gCaja = QStringLiteral("1");
    gParametroAdicional.clear();
    gMenu.clear();
    SeccionPuesto.clear();
    gFlatToolbars = 1;
    gConexionReportes.clear();
    gTimeOut = 45;
    gSSConfidencialidad = false;
}

} // namespace kv
