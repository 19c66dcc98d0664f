#pragma once

// The settings the suite's programs consult most often, copied into globals
// once, right after the connection opens (CfgMasUsadas), and not refreshed
// during the run. Of these, this program reads gCantidadDecimales,
// gSSConfidencialidad (kept in data/Globals.h for the data layer),
// gUsaFacturaProforma, gCFondo, gCLetra, gUNegocio and gUtilizarFechaDia;
// the others are loaded for the shared module's sake.

#include <QString>

namespace kv {

extern bool gMostrarStockEnConsultas;
extern QString gTituloClientes;
extern QString gTituloProveedores;
extern QString gArchivoTareas; // program folder + "QZDOCTareas.qzx"
extern bool gExigeClaveConsultaLike;
extern bool gUsaConsultaLike;
extern QString gCantidadDecimales; // as read; the amount formatter's default decimals
extern bool gUsaMultiplesMonedas;
extern bool gUsaFacturaProforma; // the setting, then the user's "verproforma"
extern bool gUsaCentroCosto;
extern bool gUsaStockUnidadKg;
extern QString gUNegocio;            // the user's business unit, "   1" when empty
extern QString gClasesPrecioUsuario; // the user's price classes without commas
extern QString gUnidadM3;
extern QString gUnidadBL;
extern QString gUnidadKG;
extern qint16 gPeriodo;
extern bool gRazonSocialPorUneg;
extern bool gValidaCodigoBarra;
extern qint32 gCFondo; // back colour of the focused text box (RGB, red low byte)
extern qint32 gCLetra; // text colour of the focused text box
extern bool gModuloOrdenDeTrabajo;
extern bool gVentaModificaCPrecio;
extern bool gCompraModificaCPrecio;
extern bool gMaderera;
extern QString gMadTiras;
extern QString gMadP2;
extern QString gMadML;
extern QString gMadM2;
extern QString gMadHojas;
extern QString gMadMLP2;
extern QString gMadM2P2;
extern QString gMadMLM2;
extern QString gCuentaCtroDist;
extern double gMaxDto;
extern double gMaxDtoProforma;
extern bool gPideClaveStockNeg;
extern bool gPideClaveMarkUpBase;
extern bool gPideClaveLimiteCredito;
extern bool gBloqueoActivo;
extern bool gUtilizarFechaDia; // read by the server-date routine
extern bool gAsignacionLoteIng;
extern bool gAsignacionLoteIngOP;
extern qint16 gCondIva;
extern QString gCondicionIvaTexto;
extern QString gTopDefault; // "1000" when blank

// Colours the preload writes or shows when the stored ones are unreadable.
constexpr qint32 kColorFondoFocoReparado = 16774118; // red 230, green 243, blue 255
constexpr qint32 kColorFondoFocoCrema = 15072511;    // red 255, green 252, blue 229
constexpr qint32 kColorCian = 16776960;              // red 0, green 255, blue 255

// Loads every global above. Ruta is the program folder ending in a
// backslash. Each step runs on its own: a failing one leaves its globals as
// they were and the next one runs.
void CfgMasUsadas(const QString& Ruta);

// The company data that apply to a business unit: its own when it has a
// CUIT, else the company-wide settings. Also sets gCondicionIvaTexto and
// gCondIva; throws core::AppError when the VAT condition is not a number.
void DatosEmpresaUNegocio(const QString& UNegocio, QString& RazonSocial, QString& Cuit,
                          QString& InicioActividades, QString& IngresosBrutos, QString& CondicionIva,
                          QString& PuntoDeVenta, QString& Domicilio);

// Puts every global above back to its start value (tests).
void reiniciarPrecarga();

} // namespace kv
