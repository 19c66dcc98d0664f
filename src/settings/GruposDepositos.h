#pragma once

// The four stock groups of the stock tab ("Configuracion de Grupos de Depositos"): which deposits of
// v_ta_deposito belong to each group, the business units that carry each group's name, and the save that
// writes the members into the settings STOCK_GRUPO1_DEPOSITOS to STOCK_GRUPO4_DEPOSITOS and stamps every
// member deposit with the name of its group.
//
// Each member list (lst_GRUPO) holds one item per deposit, in the same order in the four lists; the
// items selected in list n are the members of group n. The lists are hidden: they carry the membership
// as loaded to the save. A deposit may be selected in several lists; it stays a member of each group,
// and its own group ends as the name of the highest-numbered of them. The deposit's id, exactly as
// read, travels in the item's data (kRolIdDeposito), so any id comes back whole, whatever its length or
// its description.

#include <Qt>

#include <QString>
#include <QStringList>

namespace settings {

class FormularioConfiguracion;

inline constexpr int kRolIdDeposito = Qt::UserRole;

// Fills the four member lists from v_ta_deposito (by id) and selects in list n the deposits that the
// setting of group n names. Stored ids and the deposits' ids are compared in the code form the tables
// keep, ignoring case. A stored id that matches no deposit shows nowhere (and the next save drops it).
void CargarGruposDepositos(FormularioConfiguracion& form);

// Fills the four business-unit lists with the units whose GRUPO is the name in the group's box, as
// "codigo-Descripcion" by code. Each list is emptied first, so loading the form again never doubles it;
// a group without a name lists no unit.
void CargarUnegGrupos(FormularioConfiguracion& form);

// The settings that hold the four groups' members ("STOCK_GRUPO1_DEPOSITOS" ...).
QStringList ClavesGruposDepositos();

// The setting of group n (1 based): its members' ids, trimmed, in list order, joined by commas ("1,4").
QString IdsDelGrupo(const FormularioConfiguracion& form, int grupo);

// The statements that write the four groups, in order: every member setting emptied, every deposit
// without group, then for each group with members its members' ids ("1,4": trimmed, in list order) into
// its setting (a row in group "DATOS") and its trimmed name into each member deposit. The Accept sends
// them inside its own transaction.
QStringList SentenciasGruposDepositos(const FormularioConfiguracion& form);

// Writes the four groups in one transaction: every member setting emptied, every deposit without group,
// then for each group its members' ids ("1,4": trimmed, in list order) into its setting (a row in group
// "DATOS"; a group without members keeps its row empty) and its trimmed name into each member deposit.
// All of it is written or none: a failing statement shows the error ("Form_grabar"; Retry runs the
// whole transaction again, any other answer leaves with nothing written), and a lost connection asks
// the operator to reconnect and write it all again. After a load that could not read the deposits or a
// group's members nothing is written. Returns whether the groups were written.
bool GrabarGruposDepositos(FormularioConfiguracion& form);

} // namespace settings
