#pragma once

// What the bound boxes of the settings form do on their own: Enter moves to the next field (the cash
// account box checks its account first; the two focus-colour boxes "cfondo" and "cletra" then offer the
// colour dialog, as their "..." buttons do), and F5 (or the "F5 Consultar" button) fills the box that last
// had the focus from the lookup its Tag names, or from the calendar for "FECHA", then acts as Enter.
// The button shows only while a box whose Tag can be looked up has the focus. The company's IVA condition
// looks its code up in TA_CONDIVA the same way.

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QWidget;

namespace settings {

class FormularioConfiguracion;

// True when F5 does something for this Tag: "FECHA" (any case) or a table a lookup rule names.
bool TieneConsulta(const QString& tag);

// The account check of the cash-account box on Enter: a non-blank code must be an existing account
// that takes postings. Shows the message and sets the form's invalid-field flag on a refusal.
bool CuentaCajaValida(FormularioConfiguracion& f, QLineEdit* caja);

// The Accept's check of the cash account (leaving the box checks nothing) when it differs from what the
// load left in the box, whatever brought it: typed, pasted or a lookup's choice. The code the load showed
// is stored as it was, and so is a setting the load could not read: neither refuses the save. Refused,
// its box takes the focus where the operator sees it, with the code as it stands, and then the message,
// which names the code and the box, is shown.
bool CuentaCajaAceptable(FormularioConfiguracion& f);

class EdicionCampos : public QObject {
    Q_OBJECT

public:
    // Joins the boxes' keys and focus; once per form (the form's constructor does).
    static EdicionCampos& conectar(FormularioConfiguracion& f);
    // The one joined to the form, or nullptr.
    static EdicionCampos* de(const FormularioConfiguracion& f);

    // The box F5 fills: the last bound box that had the focus (nullptr before the first).
    QWidget* campoActual() const { return campoActual_; }
    // A grid's cell editor becomes the box F5 fills (the grids set it; their editors have no Enter here).
    void setCampoActual(QWidget* campo) { campoActual_ = campo; }
    QString FechaElegida; // the calendar's last date, kept between lookups

    // The lookup on campoActual(). A lookup or calendar closed without a choice changes nothing.
    void CmdConsultar();
    // F5 anywhere on the form; true when the key was used.
    bool KeyAnalisis(int tecla);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EdicionCampos(FormularioConfiguracion& f);
    // Enter in a box: the cash-account check where it applies, then the next field.
    void avanzar(QLineEdit* caja);

    FormularioConfiguracion& f_;
    QPointer<QWidget> campoActual_;
};

} // namespace settings
