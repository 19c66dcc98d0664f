#pragma once

// The IVA conditions of TA_CONDIVA as the wizard lists them: each item is the code fitted to four
// characters, "  -  " and the description.

#include <QString>

class QComboBox;

namespace settings {

// Fills the list from TA_CONDIVA, by description; a failing read leaves it empty.
void LlenarCondicionesIva(QComboBox* lista);

} // namespace settings
