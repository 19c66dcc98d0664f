#pragma once

#include <QString>

// Two side effects of the save that keep other tables in step with the stock tab: the names of the four
// stock groups carried by the business units, and the timber-yard units.

namespace kv {
class Transaccion;
}

namespace settings {

class FormularioConfiguracion;

// Read before the save, while the store still holds the old names: the statement that gives the
// business units of each group whose name was changed on the form ("Stock_Grupo1_Nombre" to
// "Stock_Grupo4_Nombre") the new name; empty when no name changed. Only groups with a stored name that
// differs from the box are renamed, all in one statement, so that two groups swapping their names keep
// their units apart. An emptied box leaves the group's units without a group.
QString SentenciaRenombrarGrupos(const FormularioConfiguracion& form);
// Sends that statement; failures show in the shared connection's error list.
void RenombrarGruposDepositos(FormularioConfiguracion& form);

// After the generic save, when the box "Maderera" is checked (not grey): each unit code of the timber
// fields "MAD_P2", "MAD_ML", "MAD_M2", "MAD_TIRAS" and "MAD_HOJAS" that is not blank is added to
// V_TA_UNIDAD, in the code form the database stores, unless it exists; existing units stay as they
// are. A statement the database refuses throws its error (the Accept's transaction then stores nothing).
void CrearUnidadesMaderera(FormularioConfiguracion& form);
// The same inside an owner's open transaction, each unit a step of its own ("Unidad <code> de la
// maderera"): one refused leaves the others.
void CrearUnidadesMaderera(kv::Transaccion& t, FormularioConfiguracion& form);

} // namespace settings
