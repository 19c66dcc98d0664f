#pragma once

// The generic save of the main settings form: the mirror of the generic load. One pass over the bound
// controls in definition order writes each text box, check box and the combo box cboIBXTC back as a
// TA_CONFIGURACION row (or a workstation check box into the INI section SeccionPuesto), switching the
// modules' menu entries as it goes; then the settings kept elsewhere are stored in a fixed order: the
// company's tax condition, the import layout, the storeroom quantity check, the budget text files,
// the accounts of "Vales a Rendir", the user menu, the background picture's INI key, the posting
// accounts, the reports, the deposit groups, the bill counts and the cashier's message. It ends by
// recreating the restricted accounts view when account confidentiality was switched on or off.

#include <QString>

namespace settings {

class FormularioConfiguracion;

// Dynamic property of a bound control holding the value the load gave it (text, or the check box's
// value 0/1/2 as text). When several controls carry one key, the save writes that key once, from the
// control whose value differs from its loaded value (the last such control in definition order; the
// last control of the key when none changed). Without the property the value stored now stands in.
inline constexpr char kValorCargado[] = "ValorCargado";

// One bound control's row as the pass writes it (read by CLAVE, then updated or added; a text as typed).
// Throws the data layer's error; the caller owns the transaction.
void GrabarFilaVinculada(const QString& clave, const QString& valor, const QString& grupo, bool esTexto);

// Records kValorCargado on every bound control. The form calls it at the end of its load.
void RecordarValoresCargados(FormularioConfiguracion& form);

// False, after its message, when a named item of the user menu has no process (the menu would load
// it no more); the cell to fill becomes current.
bool MenuUsuarioCompleto(FormularioConfiguracion& form);

// Runs the save, after the user-menu check (nothing is written when it fails). True when every step ran. On
// an error the save shows what failed ("Error en conversion de datos " for a value the database refused, else
// the error's own text), undoes the rows of the step that failed, skips the later steps, closes the progress
// notice and returns false; the form and its state stay as they were, so the caller keeps the form open.
bool GrabarCfg(FormularioConfiguracion& form);

} // namespace settings
