#pragma once

// The settings the suite's programs consult most often, copied into gPrecarga
// once, right after the connection opens (CfgMasUsadas), and not refreshed
// during the run. Of these, this program reads CantidadDecimales,
// gSSConfidencialidad (kept in data/Globals.h for the data layer),
// UsaFacturaProforma, CFondo, CLetra, UNegocio and UtilizarFechaDia; the
// others are loaded for the shared module's sake.

#include <QString>

namespace kv {

// The preloaded settings, as one value: a default-made one is the state before the first preload,
// so the reset is an assignment of it.
struct Precarga {
    bool MostrarStockEnConsultas = false;
    QString TituloClientes;
    QString TituloProveedores;
    QString ArchivoTareas; // program folder + "QZDOCTareas.qzx"
    bool ExigeClaveConsultaLike = false;
    bool UsaConsultaLike = false;
    QString CantidadDecimales; // as read; the amount formatter's default decimals
    bool UsaMultiplesMonedas = false;
    bool UsaFacturaProforma = false; // the setting, then the user's "verproforma"
    bool UsaCentroCosto = false;
    bool UsaStockUnidadKg = false;
    QString UNegocio;            // the user's business unit, "   1" when empty
    QString ClasesPrecioUsuario; // the user's price classes without commas
    QString UnidadM3;
    QString UnidadBL;
    QString UnidadKG;
    qint16 Periodo = 0;
    bool RazonSocialPorUneg = false;
    bool ValidaCodigoBarra = false;
    qint32 CFondo = 0; // back colour of the focused text box (RGB, red low byte)
    qint32 CLetra = 0; // text colour of the focused text box
    bool ModuloOrdenDeTrabajo = false;
    bool VentaModificaCPrecio = false;
    bool CompraModificaCPrecio = false;
    bool Maderera = false;
    QString MadTiras;
    QString MadP2;
    QString MadML;
    QString MadM2;
    QString MadHojas;
    QString MadMLP2;
    QString MadM2P2;
    QString MadMLM2;
    QString CuentaCtroDist;
    double MaxDto = 0;
    double MaxDtoProforma = 0;
    bool PideClaveStockNeg = false;
    bool PideClaveMarkUpBase = false;
    bool PideClaveLimiteCredito = false;
    bool BloqueoActivo = false;
    bool UtilizarFechaDia = false; // read by the server-date routine
    bool AsignacionLoteIng = false;
    bool AsignacionLoteIngOP = false;
    qint16 CondIva = 0;
    QString CondicionIvaTexto;
    QString TopDefault; // "1000" when blank
};

extern Precarga gPrecarga;

// Colours the preload writes or shows when the stored ones are unreadable.
constexpr qint32 kColorFondoFocoReparado = 16774118; // red 230, green 243, blue 255
constexpr qint32 kColorFondoFocoCrema = 15072511;    // red 255, green 252, blue 229
constexpr qint32 kColorCian = 16776960;              // red 0, green 255, blue 255

// Loads every field of gPrecarga. Ruta is the program folder ending in a
// backslash. Each step runs on its own: a failing one leaves its fields as
// they were and the next one runs.
void CfgMasUsadas(const QString& Ruta);

// The company data that apply to a business unit: its own when it has a
// CUIT, else the company-wide settings. Also sets CondicionIvaTexto and
// CondIva of gPrecarga; throws core::AppError when the VAT condition is not a number.
void DatosEmpresaUNegocio(const QString& UNegocio, QString& RazonSocial, QString& Cuit,
                          QString& InicioActividades, QString& IngresosBrutos, QString& CondicionIva,
                          QString& PuntoDeVenta, QString& Domicilio);

// Puts gPrecarga back to a default-made value (tests).
void reiniciarPrecarga();

} // namespace kv
