#pragma once

// The company's IVA condition as a list of the conditions of TA_CONDIVA, as the wizard shows it: each
// item is the code fitted to four characters, "  -  " and the description; the setting stores the code.

#include <QString>

class QComboBox;

namespace settings {

// Fills the list from TA_CONDIVA, by description; a failing read leaves it empty.
void LlenarCondicionesIva(QComboBox* lista);
// The code of the chosen item (the text before "  -  ", trimmed); empty when none is chosen.
QString CodigoCondicionIva(const QComboBox* lista);
// Chooses the item of the code. A code the list does not hold is added as an item of its own, so that a
// save keeps it; an empty code chooses nothing.
void ElegirCondicionIva(QComboBox* lista, const QString& codigo);

} // namespace settings
