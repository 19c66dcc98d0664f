#pragma once

// The business-type presets of the tab "Rubro de Negocio": each fills a group of fields and boxes of the
// main settings form when its box becomes checked. They write only into the form; the save stores the
// values when the user accepts it. The option rules call them while their guard is up, so the boxes a
// preset sets run only the unguarded rules.

namespace settings {

class FormularioConfiguracion;

// Retail: the names and uses of the price classes, the default family and the article and purchase
// options. The five class-use fields are disabled for as long as the form stays open.
void AplicarConfiguracionRetail(FormularioConfiguracion& form);

// Timber yard: four decimals for articles and in general, and the timber units and coefficients in
// those timber fields that are blank.
void AplicarConfiguracionMaderera(FormularioConfiguracion& form);

// Fuel transport: asks for the delivery number and leaves the delivery module off.
void AplicarTransporteCombustibles(FormularioConfiguracion& form);

} // namespace settings
