#pragma once

// The settings form's buttons that act outside the settings: "&Cambiar Nombre a pantalla de acceso"
// gives this connection's line of the login list the company's name, and "&Imprimir" prints the
// cashier's cancel-key card with the key as typed. Neither saves a setting.

#include <QString>

namespace settings {

class FormularioConfiguracion;

// Adds both buttons to the form ("CmdBases" on "Empresa" > "Datos", "CmdImprimirTjt" beside the cancel
// key on "Otros Parámetros" > "Opciones") and joins them to their actions.
void ConectarBotonesLanzamiento(FormularioConfiguracion& f);

// Renames this connection's line of "BASES.TXT" after the text of the "NOMBRE" box, through the form's
// RenombrarBaseArchivo hook with the shared connection's database and server.
void CmdBases_Click(FormularioConfiguracion& f);

// The card's selection formula: cbar='key', each quote of the key doubled so that it stays inside the
// literal.
QString FormulaTarjetaCancelacion(const QString& clave);

// Prints "ETIQUETAS_CAJA.RPT" of the program folder with the key of the "TPV_ClaveCancelar" box.
void CmdImprimirTjt_Click(FormularioConfiguracion& f);

} // namespace settings
