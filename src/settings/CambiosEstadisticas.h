#pragma once

// Whether the settings of the sales or purchase statistics were changed on the form, so that the save
// rebuilds only the kind that changed. Asked before the generic save, while the configuration store
// still holds the old values.

namespace settings {

class FormularioConfiguracion;

// True when one of the five sales settings on the form ("EstHorario", "EstAutoAgent",
// "EstMultiEmpresas", "EstBaseVinculada", "EstUnegVinculada") differs from its stored value. Texts are
// compared trimmed and ignoring case, an absent setting reading as empty; a check box counts as "SI"
// when it is not unchecked and is compared with its stored value read as the load reads it ("SI" in
// any case checks it, anything else leaves it unchecked). So a form saved as it was loaded never
// rebuilds the statistics.
bool EvaluaEstadisticas(FormularioConfiguracion& form);

// The same for the purchase settings: the sales keys followed by "Cpra".
bool EvaluaEstadisticasCpra(FormularioConfiguracion& form);

} // namespace settings
