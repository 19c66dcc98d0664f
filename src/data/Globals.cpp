#include "data/Globals.h"

namespace kv {

// Defined empty; resetGlobals below is the one list of their start values, run once as the program loads.
QString gUsuarioLogeado;
QString gPassword;
QString gCaja;
QString gParametroAdicional;
QString gMenu;
QString SeccionPuesto;
int gFlatToolbars = 0;
QString gConexionReportes;
QString gArchivoAyuda;
int gTimeOut = 0;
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
    gArchivoAyuda.clear();
    gTimeOut = 45;
    gSSConfidencialidad = false;
}

namespace {
// After the definitions above in this file, so they exist when it runs; nothing reads them while the
// program loads.
[[maybe_unused]] const bool kValoresIniciales = (resetGlobals(), true);
} // namespace

} // namespace kv
