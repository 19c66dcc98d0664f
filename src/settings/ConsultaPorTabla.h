#pragma once

// The lookup over a table of the suite's database: which column a pick list shows as description, which
// column is the key and which extra column comes back with the chosen row, per table or view name, and
// the lookup itself through the program's lookup dialog. Only tables that a rule names (one by one or
// by their first characters) are looked up; any other name is refused without running a statement.

#include <QString>

namespace settings {

struct ReglaConsulta {
    bool conRegla = false; // a rule names the table
    QString tabla;         // the name to read, "VT_TA_Cpte" for "TA_COMPROBANTES" and "V_TA_Cpte"
    QString descripcion;
    QString codigo;
    QString adicional;
};

// The columns for a table or view name (compared ignoring case). A name without a rule comes back with
// conRegla false and empty columns.
ReglaConsulta ReglaDeConsulta(const QString& tabla);

// True when F5 may look up this table: a rule names it and it is a plain name.
bool TablaConsultable(const QString& tabla);

// The per-table lookup. With the lookup-definitions file present the extended lookup is shown whatever
// `mostrar` says; else the plain one when `mostrar` is non-zero; else nothing is shown and the columns
// come back as names. After a lookup `campoCodigo` holds the chosen key (empty for none) and, in the
// extended form, `campoAdicional` the chosen row's extra value. A table that TablaConsultable refuses
// shows nothing and leaves every argument as given. The additional-columns collection of the dialog is
// emptied before each lookup.
void ConsultaPorTabla(QString& tabla, QString& campoDescripcion, QString& campoCodigo,
                      QString& campoAdicional, int mostrar, const QString& condicion);

} // namespace settings
