#include "settings/ReglasOpciones.h"

#include "maintenance/EnvioServidor.h"
#include "platform/core/Text.h"
#include "platform/ui/Widgets.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/PresetsRubro.h"
#include "settings/TriggerSoloEfectivo.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include <utility>

namespace settings {

namespace {

// The flag lives on the form itself, so that each open form has its own.
constexpr char kAplicandoReglas[] = "AplicandoReglas";

bool es(const QString& clave, const char* otra) { return core::sameText(clave, QLatin1String(otra)); }

bool marcada(const FormularioConfiguracion& form, const char* clave) {
    const QCheckBox* casilla = form.chk(QString::fromLatin1(clave));
    return casilla && casilla->checkState() == Qt::Checked;
}

// Setting a box to the state it already has raises nothing; any other change raises the handler again.
void poner(FormularioConfiguracion& form, const char* clave, bool marcar) {
    if (QCheckBox* casilla = form.chk(QString::fromLatin1(clave))) casilla->setChecked(marcar);
}

// The rules that run on every call, nested ones included: the cash-only trigger follows its box, and
// checking one box of an exclusive pair unchecks the other.
void reglasSinGuarda(FormularioConfiguracion& form, const QString& clave, Qt::CheckState estado,
                     bool cargando) {
    if (es(clave, "CobranzaPFSoloEfectivo")) {
        // The load runs the trigger step too, so that the stored option is enforced again, on SQL Server,
        // the one back-end that can hold this T-SQL trigger. The file database cannot (it has neither the
        // trigger's cursor and RAISERROR nor ENABLE/DISABLE TRIGGER), nor can Oracle: there a load says
        // nothing about it, and only a change of the box runs the step and shows its failure.
        if (!cargando || kv::ConexionEsSqlServer()) CreaTriggerFPEF(estado == Qt::Checked);
        return;
    }
    if (estado != Qt::Checked) return;
    static const std::pair<const char*, const char*> pares[] = {
        {"OfertaPorDescuento", "OfertaCantidadPrecioUnitario"},
        {"OfertaCantidadPrecioUnitario", "OfertaPorDescuento"},
        {"FijaListasCONIVA", "FijaListasSINIVA"},
        {"FijaListasSINIVA", "FijaListasCONIVA"},
    };
    for (const auto& [marcadaAhora, otra] : pares) {
        if (es(clave, marcadaAhora)) {
            poner(form, otra, false);
            return;
        }
    }
}

void reglasConGuarda(FormularioConfiguracion& form, const QString& clave, Qt::CheckState estado) {
    const bool marcadaAhora = estado == Qt::Checked;
    const bool desmarcadaAhora = estado == Qt::Unchecked;

    if (marcadaAhora && es(clave, "LIVA_MOD_ALTER2"))
        poner(form, "LIVA_MOD_ALTER", false);
    else if (marcadaAhora && es(clave, "LIVA_MOD_ALTER"))
        poner(form, "LIVA_MOD_ALTER2", false);
    else if (marcadaAhora && es(clave, "Retail"))
        AplicarConfiguracionRetail(form);

    // Business type: unchecking the chosen one hands the choice to "Personalizado", which cannot be
    // unchecked directly.
    if (es(clave, "Retail")) {
        if (marcadaAhora) {
            poner(form, "Maderera", false);
            poner(form, "Personalizado", false);
        } else if (desmarcadaAhora) {
            poner(form, "Personalizado", true);
        }
    } else if (es(clave, "Maderera")) {
        if (marcadaAhora) {
            poner(form, "Retail", false);
            poner(form, "Personalizado", false);
            AplicarConfiguracionMaderera(form);
        } else if (desmarcadaAhora) {
            poner(form, "Personalizado", true);
        }
    } else if (es(clave, "Personalizado")) {
        if (marcadaAhora) {
            poner(form, "Retail", false);
            poner(form, "Maderera", false);
        } else if (desmarcadaAhora) {
            poner(form, "Personalizado", true);
        }
    } else if (es(clave, "TransporteCombustibles")) {
        if (marcadaAhora) AplicarTransporteCombustibles(form);
    }

    if (QGroupBox* marco = frmMaderera(form)) marco->setEnabled(marcada(form, "Maderera"));
}

} // namespace

bool AplicandoReglas(const FormularioConfiguracion& form) { return form.property(kAplicandoReglas).toBool(); }

QGroupBox* frmMaderera(const FormularioConfiguracion& form) {
    QWidget* w = form.txt(QStringLiteral("MAD_P2"));
    while (w && !qobject_cast<QGroupBox*>(w)) w = w->parentWidget();
    return qobject_cast<QGroupBox*>(w);
}

void ChkFields_Click(FormularioConfiguracion& form, int Index) {
    if (Index < 0 || Index >= form.ChkFields.size()) return;
    QCheckBox* casilla = form.ChkFields[Index];
    const QString clave = casilla->property(ui::kDataField).toString();
    const Qt::CheckState estado = casilla->checkState();

    reglasSinGuarda(form, clave, estado, form.cargando());

    if (AplicandoReglas(form)) return;
    form.setProperty(kAplicandoReglas, true);
    reglasConGuarda(form, clave, estado);
    form.setProperty(kAplicandoReglas, false);
}

} // namespace settings
