#pragma once

// The loaders of three grids of the settings form, in the layout the save writes them: the user menu
// (the TA_MENU items under "D96" that have a process, in key order, then one empty row for a new item)
// and the sales and purchase posting accounts (a fixed list of setting keys with their titles and the
// stored accounts).

#include <QList>
#include <QString>

namespace settings {

class FormularioConfiguracion;

// One row of a posting-accounts grid: the setting key and the title shown beside its account.
struct FilaImputacion {
    QString clave;
    QString titulo;
};
// The sales rows (eight) and the purchase rows (three), in the order the grids show them.
const QList<FilaImputacion>& ImputacionesVentas();
const QList<FilaImputacion>& ImputacionesCompras();

// The user-menu grid: header row, one row per stored item, one empty row.
void CargarMenuUsuario(FormularioConfiguracion& f);
// The sales grid (its rows and a trailing empty row) and the purchase grid (exactly its three rows).
void CargarImputaciones(FormularioConfiguracion& f);

} // namespace settings
