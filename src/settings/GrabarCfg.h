#pragma once

// The steps of the settings form's save: the mirror of the generic load. One pass over the bound
// controls in definition order writes each text box, check box and the combo box cboIBXTC back as a
// TA_CONFIGURACION row (collecting the workstation check boxes for the INI section SeccionPuesto),
// switching the modules' menu entries as it goes; then the settings kept elsewhere: the company's tax
// condition, the import layout, the storeroom quantity check, the accounts of "Vales a Rendir", the
// user menu, the posting accounts, the reports, the deposit groups, the bill counts and the cashier's
// message; and, once those rows are committed, the workstation files: the INI's check boxes and
// background key, and the budget text files. The Accept (Aceptar.h) runs them in that order.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTableWidget;
class QWidget;

namespace core {
class AppError;
}
namespace kv {
class CargaCfg;
class ClavesNoLeidas;
class Transaccion;
}

namespace settings {

class FormularioConfiguracion;

// Dynamic property of a bound control holding the value the load gave it (text, or the check box's
// value 0/1/2 as text). When several controls carry one key, the save writes that key once, from the
// control whose value differs from its loaded value (the last such control in definition order; the
// last control of the key when none changed). Without the property the value stored now stands in.
inline constexpr char kValorCargado[] = "ValorCargado";

// One bound control's row as the pass writes it (read by CLAVE, then updated or added; a text as typed).
// Throws the data layer's error; the caller owns the transaction.
void GrabarFilaVinculada(const QString& clave, const QString& valor, const QString& grupo, bool esTexto);

// Such a row, for the step that writes it.
struct FilaVinculada {
    QString clave;
    QString valor;
    QString grupo;
    bool esTexto = false;
};

// A setting that a save writes after the pass over its boxes, whose failure the save leaves quiet, as a
// step of its own in t ("Opción <key>", as GrabaCfgAparte): the row the pass would have written for its
// box (`fila`, when there is one) is written first in that same step, so that the setting refused keeps
// the value it had, as the step's name says, and stored it is stored as before. Left out when an earlier
// step of t was refused writing it.
void GrabaOpcionConSuFila(kv::Transaccion& t, const std::optional<FilaVinculada>& fila, const QString& clave,
                          const QString& valor, const QString& valorAux = {});

// Records kValorCargado on every bound control, and the code of every account cell of the grids
// (RecordarCuentasCargadas). The form calls it at the end of its load.
void RecordarValoresCargados(FormularioConfiguracion& form);

// Dynamic property (true) of a bound control whose setting the last load could not read: the save
// leaves that setting as stored, whatever the control shows.
inline constexpr char kNoLeido[] = "NoLeido";

// Dynamic property of a bound control that the load filled from another setting than its DataField (a
// cash-closing quantity, from "Cantidad_<i>"): the key whose read its mark follows.
inline constexpr char kClaveLeida[] = "ClaveLeida";

// Marks the controls whose setting could not be read, from the keys given.
void MarcarNoLeidos(const QList<QWidget*>& controles, const kv::ClavesNoLeidas& claves);

// After a load: adds what it could not read to the form's ClavesNoLeidas and marks those controls.
void AnotarNoLeidas(FormularioConfiguracion& form, const kv::CargaCfg& carga);

// A side effect of a save and the settings it is decided from (compared with what is stored, or read
// from their boxes). A setting the load could not read decides nothing: its box shows a blank, not the
// setting, so the effect is left undone and named with the settings kept.
struct EfectoDecidido {
    QString nombre;
    QStringList claves;
};

// The names of the effects that a setting not read leaves undone, in the order given.
QStringList EfectosNoHechos(const QList<EfectoDecidido>& efectos, const kv::ClavesNoLeidas& noLeidas);

// After a save that left unread settings as stored: one message naming them and, in the same message,
// the effects left undone because of them. Nothing when no setting was left unread. `algoGrabado` false:
// the save wrote nothing else either, and the message says so.
void AvisarNoGrabadas(const kv::ClavesNoLeidas& claves, const QStringList& efectosNoHechos = {},
                      bool algoGrabado = true);

// False when a named item of the user menu has no process (the menu would load it no more): the cell to
// fill becomes current and its grid takes the focus where the operator sees it, then the message shows.
bool MenuUsuarioCompleto(FormularioConfiguracion& form);

// The description of the cash account (TxtCtaCaja) in MA_CUENTAS, trimmed: what its row among the
// accounts of "Vales a Rendir" carries. A refused read raises, inside its owner's transaction.
QString DescripcionCuentaCaja(const FormularioConfiguracion& form);

// Whether the load could not read "CUENTA_CAJA": the Accept then leaves it as stored, and its row among
// the accounts of "Vales a Rendir" with it, whatever the box shows, so that the two never part.
bool CuentaCajaNoLeida(const FormularioConfiguracion& form);

// Whether the cash account box holds another code than the load left in it (trimmed; a form that was
// never loaded counts as changed).
bool CuentaCajaCambiada(const FormularioConfiguracion& form);

// Whether the Accept writes the cash account's row among the accounts of "Vales a Rendir": never when the
// load could not read "CUENTA_CAJA" (CuentaCajaNoLeida); otherwise always when the load read those
// accounts (they are written again as a whole); when it could not, only when the operator changed the
// box, a value of their own and no unread one written back: that row alone then takes it, the others are
// left as stored. An empty box gives a row with an empty account all the same, as every run of the save
// leaves exactly one cash row.
bool CuentaCajaALaLista(const FormularioConfiguracion& form);

// Whether the Accept stores the row of one of the form's grids: the expense and advance accounts when the
// load read them, a posting account when the load read its setting; any other grid's rows always.
bool FilaSeGraba(const FormularioConfiguracion& form, const QTableWidget* grilla, int fila);

// The save's steps over one form. The database steps throw the data layer's error and belong inside the
// Accept's transaction, which owns the recovery question; the file steps throw with the file they could
// not write and run after the commit, each writing its file at once and only when its content changed.
class Grabacion {
public:
    // Made before anything is written: a key carried by several controls is decided from what the
    // store holds before the save.
    explicit Grabacion(FormularioConfiguracion& form);
    ~Grabacion();
    Grabacion(const Grabacion&) = delete;
    Grabacion& operator=(const Grabacion&) = delete;

    // ---- database rows (inside the transaction; each may run again after a reconnection) -------------
    // The module switches the pass runs and the tables program's menu entry it creates or enables are
    // steps of their own in t: refused, each alone is rolled back and named after the commit.
    void pasadaGenerica(kv::Transaccion& t);
    // The settings the store writes (kv::GrabaCfg) are steps of their own in t, each named after its key.
    void clavesFijas(kv::Transaccion& t);
    // `descripcionCaja`: the cash account's description, as DescripcionCuentaCaja read it.
    void cuentasValesARendir(const QString& descripcionCaja);
    // The user menu's rebuild is a step of its own in t (GrabarMenuUsuario).
    void menuUsuario(kv::Transaccion& t);
    void imputaciones(kv::Transaccion& t);
    void reportes();
    void gruposDepositos();
    void cierreCaja(kv::Transaccion& t);
    void mensajeCajero(kv::Transaccion& t);

    // ---- workstation files (after the commit) ---------------------------------------------------------
    void casillasPuesto();
    void fondo();
    void textosPresupuesto();

    // Shows the error that ended the database steps, naming the field being saved; a conversion error
    // marks the form's field as invalid.
    void informar(const core::AppError& error);

private:
    struct Estado;
    FormularioConfiguracion& f_;
    std::unique_ptr<Estado> e_;
};

} // namespace settings
