#pragma once

// Where each value of the settings form goes when the Accept (or the wizard's save) writes it, directly
// or through a side step: a setting's own row (TA_CONFIGURACION.VALOR, the cashier's message in
// VALORAUX) and, for the keys a side step writes elsewhere, those columns too: the stock groups' names
// into the business units and the deposits, the cash account into the accounts of "Vales a Rendir", the
// timber-yard units' codes into the units. The load records on each control the shortest of its columns
// (kv::LimitarControl): a box stops typing there, and the save refuses a longer value, with the grids'
// message, before anything is written.

#include <QList>
#include <QString>

class QWidget;

namespace kv {
class LargosEnBase;
}

namespace settings {

class FormularioConfiguracion;

struct DestinoValor {
    QString tabla;
    QString columna;
};

// The columns the value of the setting `clave` is written into (keys compared ignoring case).
QList<DestinoValor> DestinosDeClave(const QString& clave);

// The shortest of the columns (0 when none has a limit).
int LargoDeDestinos(kv::LargosEnBase& largos, const QList<DestinoValor>& destinos);

// The refusal of a value longer than its control's recorded limit (its surrounding blanks, which the
// saves drop, do not count), naming the field and where it is shown; empty when it fits.
QString MensajeLargoCampo(const QWidget* control, const QString& texto, const QString& campo,
                          const QString& donde);

// After the settings form's load: every bound control's limit, and the posting-account grids' account
// column (its value is a setting).
void LimitarControles(FormularioConfiguracion& form);

// The Accept's check of every value it writes from a box, a list or a rich-text box: false, after one
// message naming the first that does not fit (which takes the focus), when one holds more than a column
// it is written into takes. Settings the load could not read are not written, nor checked.
bool CajasCabenEnSusColumnas(FormularioConfiguracion& form);

} // namespace settings
