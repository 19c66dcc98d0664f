#pragma once

// The settings form's pickers: the ".." and "..." buttons that fill a box or a grid cell with a file, a
// folder or a colour instead of typing it. Most only fill the box or cell, which reaches the database
// with the save; the shared documents folder and the update-server folder are stored at once. File and
// colour dialogs go through the shared dialog object (qinw::dialogo()).

#include <QString>
#include <QStringList>

namespace settings {

class FormularioConfiguracion;

// The keys of the boxes whose colour buttons fill them, in the order of their buttons
// ("Cmdcfondo", "Cmdcletra", "cmdStk_Nivel1" .. "cmdStk_Nivel4").
const QStringList& ClavesDeColor();

// Adds every picker button to the form, beside its box or over its grid, and joins it to its action.
void ConectarSelectores(FormularioConfiguracion& f);

// "Empresa" > "Ret. IIBB": the province's register file into "RUTA_PADRON_IIBB_PCIA_BSAS".
void CmdBuscar4_Click(FormularioConfiguracion& f);
// The AGIP register folder (the folder picker) into "RUTA_PADRON_IIBB_AGIP".
void CmdBuscar5_Click(FormularioConfiguracion& f);
// A report file into column 1 of the report grid's selected row.
void CmdBuscar2_Click(FormularioConfiguracion& f);
// A program into column 1 of the user menu's selected row, as "Shell:" and the path, unquoted; the grid
// then takes the focus and a Down key through its editing, as if the operator had pressed it.
void CmdBuscar3_Click(FormularioConfiguracion& f);
// The shared documents folder ("RutaDocumentosCompras") and the update-server folder
// ("SERVIDOR_DE_ACTUALIZACION"): stored at once when chosen, and shown in their boxes.
void CmdBuscarDoc_Click(FormularioConfiguracion& f);
void CmdBuscar_Click(FormularioConfiguracion& f);
// A colour into the box bound to the key: its text the colour's Windows number, its background and text
// the colour itself. Cancelling leaves the box as it was.
void ElegirColor(FormularioConfiguracion& f, const QString& clave);

} // namespace settings
