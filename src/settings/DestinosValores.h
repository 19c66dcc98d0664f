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

#include <utility>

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

// A control of the form as the operator finds it: its caption (the key when it has none) and the tabs that
// show it, outer first ("Caja y Bancos > Movimientos"; empty when unknown).
std::pair<QString, QString> NombreDeControl(const FormularioConfiguracion& form, const QWidget* control);

// The shortest of the columns (0 when none has a limit).
int LargoDeDestinos(kv::LargosEnBase& largos, const QList<DestinoValor>& destinos);

// The refusal of a value longer than its control's recorded limit (its surrounding blanks, which the
// saves drop, do not count), naming the field and where it is shown; empty when it fits.
QString MensajeLargoCampo(const QWidget* control, const QString& texto, const QString& campo,
                          const QString& donde);

// A value a save works out itself rather than reads from a box (a list of ids built from the chosen
// deposits, a description read from the accounts, a folder or an address it proposes), with the columns
// it is written into and the box or list the operator finds it by.
struct ValorDerivado {
    QString texto;
    QList<DestinoValor> destinos;
    QWidget* control = nullptr; // takes the focus when the value is refused
    QString campo;
    QString donde;
};

// The refusal of a worked-out value longer than the shortest of its columns (its surrounding blanks,
// which the saves drop, do not count), in the boxes' words; empty when it fits.
QString MensajeLargoValor(kv::LargosEnBase& largos, const ValorDerivado& valor);

// The first worked-out value that does not fit: false after its message (its control takes the focus
// and the form's CampoInvalido is set); true when every one fits.
bool DerivadosCaben(const QList<ValorDerivado>& valores, bool& campoInvalido);

// What the Accept works out before writing, beside the boxes' values: each stock group's member list
// ("1,4") for its setting, and the image folder's setting from the option chosen. Lists and settings the
// load could not read are not written, nor checked.
QList<ValorDerivado> DerivadosDeAceptar(const FormularioConfiguracion& form, const QString& baseDatos);
// The cash account's description, read by the Accept for the accounts of "Vales a Rendir".
ValorDerivado DescripcionCajaDerivada(const FormularioConfiguracion& form, const QString& descripcion);

// After the settings form's load: every bound control's limit, and the posting-account grids' account
// column (its value is a setting).
void LimitarControles(FormularioConfiguracion& form);

// The Accept's check of every value it writes from a box, a list or a rich-text box: false, after one
// message naming the first that does not fit (which takes the focus), when one holds more than a column
// it is written into takes. Settings the load could not read are not written, nor checked.
bool CajasCabenEnSusColumnas(FormularioConfiguracion& form);

} // namespace settings
