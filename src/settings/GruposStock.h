#pragma once

#include <QString>
#include <QStringList>

// Two side effects of the save that keep other tables in step with the stock tab: the names of the four
// stock groups carried by the business units, and the timber-yard units.

namespace kv {
class Transaccion;
}

namespace settings {

class FormularioConfiguracion;

// The settings that hold the four groups' names, "Stock_Grupo1_Nombre" to "Stock_Grupo4_Nombre".
QStringList ClavesNombresGruposStock();

// Read before the save, while the store still holds the old names: the statement that gives the
// business units of each group whose name was changed on the form ("Stock_Grupo1_Nombre" to
// "Stock_Grupo4_Nombre") the new name; empty when no name changed. Only groups with a stored name that
// differs from the box are renamed, all in one statement, so that two groups swapping their names keep
// their units apart. An emptied box leaves the group's units without a group. A group whose name the
// form's load could not read is not renamed: its box shows a blank, not a name the operator gave. A
// stored name the database refuses to give now throws that refusal, with no box of its own.
QString SentenciaRenombrarGrupos(const FormularioConfiguracion& form);
// Sends that statement: false when the database refused it, its error left in the shared connection's
// error list; a refused read throws.
[[nodiscard]] bool RenombrarGruposDepositos(FormularioConfiguracion& form);

// After the generic save, when the box "Maderera" is checked (not grey): each unit code of the timber
// fields "MAD_P2", "MAD_ML", "MAD_M2", "MAD_TIRAS" and "MAD_HOJAS" that is not blank is added to
// V_TA_UNIDAD, in the code form the database stores, unless it exists; existing units stay as they
// are. A statement the database refuses throws its error (the Accept's transaction then stores nothing).
// Nothing is created when the form's load could not read "Maderera", and no unit for a code it could not
// read.
void CrearUnidadesMaderera(FormularioConfiguracion& form);
// The same inside an owner's open transaction, each unit a step of its own ("Unidad <code> de la
// maderera"): one refused leaves the others.
void CrearUnidadesMaderera(kv::Transaccion& t, FormularioConfiguracion& form);
// "Maderera" and the five unit codes: the settings the timber units are decided from.
QStringList ClavesMaderera();

} // namespace settings
