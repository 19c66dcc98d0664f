#pragma once

// The checks of the values the operator commits on the settings form: account codes typed into the
// account grids and the cash-account box (an existing account that takes postings), the digits per
// level of the layout and of the cost centres (their sums), and the sizes and colours lists (no "-").
// A refused value gets its message in a stop box titled "Aviso al operador" and raises the form's
// invalid-field flag. An account code is checked on Enter and refused there with its text kept and the
// focus kept in its box; leaving the box checks nothing, and the Accept checks again every account that
// differs from what the form loaded (it gives the box the focus, then names the code and the box). The
// limited boxes are checked on Enter and when they lose the focus, and reset when refused.

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;

namespace settings {

class FormularioConfiguracion;

// The refusal of an account code, or an empty text when it is accepted; an accepted code hands back
// the account's description (trimmed, empty for a blank code). The code is looked up trimmed. A look-up
// the database refuses is a refusal too, whose text says that the account could not be checked and the
// database's reason (never that the account does not exist). `donde`, when given, says where the code
// stands ("de la fila 1 de \"Cuentas de Gastos\""): the refusal then names the account and that place
// after its own text, as the Accept's checks, which meet the code away from where it was typed, say it.
QString MensajeCuenta(const QString& codigo, QString* descripcion = nullptr, const QString& donde = {});

// Shows a refusal the way every check of the form does.
void AvisarRechazo(const QString& mensaje);

// A refusal of the Accept that names a control: the form's invalid-field flag is raised, the control is
// brought forward with the focus (EnfocarRechazado), and only then is the message shown, so that the
// operator reads it over the place it names.
void RechazarEn(FormularioConfiguracion& f, QWidget* control, const QString& mensaje);

// The refused control of the settings form takes the focus where the operator sees it: its tabs are
// brought forward unless choosing one of them opens a window (FormularioConfiguracion::
// PestanaAbreVentana); when it cannot be shown, the focus stays where it was and the message, which
// names its tab, says where to find it.
void EnfocarRechazado(QWidget* control);

// The boxes whose content is limited, told apart by their DataField.
enum class CajaLimitada { Ninguna, Layout, CentrosCosto, TallesColores };
CajaLimitada LimiteDeCaja(const QString& campo);
// The refusal of the box's group as the form now holds it, or an empty text.
QString MensajeCaja(const FormularioConfiguracion& f, CajaLimitada limite, const QString& texto);
// What a refused box is reset to: "0", "1" or the empty text.
QString ValorDeReposicion(CajaLimitada limite);

// Checks the limited boxes on Enter and at focus-out (reset to their reset value when refused). The cash
// account box is checked on Enter by the field editing of the form, and by the Accept.
class ValidacionCajas : public QObject {
    Q_OBJECT

public:
    // Joins the form's boxes; once per form, after the field editing is joined.
    static ValidacionCajas& conectar(FormularioConfiguracion& f);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ValidacionCajas(FormularioConfiguracion& f);
    // False when the box's value was refused (and reset).
    bool revisar(QLineEdit* caja);

    FormularioConfiguracion& f_;
    bool revisando_ = false;
};

} // namespace settings
