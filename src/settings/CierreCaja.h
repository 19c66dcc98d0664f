#pragma once

// The change float of the cash closing (tab "Caja y Bancos", inner tab "Cierre de Caja"): for each
// denomination of the cash account, how many notes the closing leaves in the box as change.

namespace settings {

class FormularioConfiguracion;

// Fills the frame after the generic load: the cash account (the account whose optional code is the
// setting "MedioDePagoContado") with its description on LblEfectivo, its denominations from
// TA_MONEDAS_BILLETE, highest first, into TxtBilletes, and the quantities "Cantidad_0" to
// "Cantidad_11" into TxtCantidad. Without a cash account nothing changes; without denominations only
// the label does. Failures of the lookups reach the caller's error trap.
void CargarCierreCaja(FormularioConfiguracion& form);

} // namespace settings
