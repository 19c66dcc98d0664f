#pragma once

// The change float of the cash closing (tab "Caja y Bancos", inner tab "Cierre de Caja"): for each
// denomination of the cash account, how many notes the closing leaves in the box as change.

#include <QString>

namespace settings {

class FormularioConfiguracion;

// Fills the frame after the generic load: the cash account (the account whose optional code is the
// setting "MedioDePagoContado") with its description on LblEfectivo, its denominations from
// TA_MONEDAS_BILLETE, highest first, into TxtBilletes, and the quantities "Cantidad_0" to
// "Cantidad_11" into TxtCantidad. Without a cash account nothing changes; without denominations only
// the label does. Failures of the lookups reach the caller's error trap. During a load
// (kv::CargaCfg) the quantities are read only once the reads before them have answered: a read refused
// on the way leaves every quantity unread, noted for the save to keep as stored, as a quantity refused
// itself is.
void CargarCierreCaja(FormularioConfiguracion& form);

// The setting of the quantity box i: its DataField, "_" and i ("Cantidad_0" to "Cantidad_11").
QString ClaveCantidad(const FormularioConfiguracion& form, int i);

} // namespace settings
