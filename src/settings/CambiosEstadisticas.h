#pragma once

// Whether the settings of the sales or purchase statistics were changed on the form, so that the save
// rebuilds only the kind that changed. Asked before the generic save, while the configuration store
// still holds the old values.

namespace settings {

class FormularioConfiguracion;

// True when one of the five sales settings on the form ("EstHorario", "EstAutoAgent",
// "EstMultiEmpresas", "EstBaseVinculada", "EstUnegVinculada") differs from its stored value, ignoring
// case: a text box's text untrimmed, a check box as "SI" when it is not unchecked, else "NO". An absent
// setting reads as one blank and so always differs.
bool EvaluaEstadisticas(FormularioConfiguracion& form);

// The same for the purchase settings: the sales keys followed by "Cpra".
bool EvaluaEstadisticasCpra(FormularioConfiguracion& form);

} // namespace settings
