#pragma once

// Two side effects of the save that keep other tables in step with the stock tab: the names of the four
// stock groups carried by the business units, and the timber-yard units.

namespace settings {

class FormularioConfiguracion;

// Before the generic save, while the store still holds the old names: the business units of each
// group whose name was changed on the form ("Stock_Grupo1_Nombre" to "Stock_Grupo4_Nombre") get the
// new name. Only groups with a stored name that differs from the box are renamed, all in one
// statement, so that two groups swapping their names keep their units apart. An emptied box leaves
// the group's units without a group. Failures show in the shared connection's error list.
void RenombrarGruposDepositos(FormularioConfiguracion& form);

// After the generic save, when the box "Maderera" is checked (not grey): each unit code of the timber
// fields "MAD_P2", "MAD_ML", "MAD_M2", "MAD_TIRAS" and "MAD_HOJAS" that is not blank is added to
// V_TA_UNIDAD, in the code form the database stores, unless it exists; existing units stay as they
// are. A failing statement is skipped.
void CrearUnidadesMaderera(FormularioConfiguracion& form);

} // namespace settings
