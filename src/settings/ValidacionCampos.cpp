/*
 * Implements the form's value checks: MensajeCuenta looks a code up in MA_CUENTAS and returns a
 * refusal text or an empty one, while the limited boxes are told apart by their DataField
 * (LimiteDeCaja), judged by MensajeCaja against their whole group as the form now holds it, and
 * reset with ValorDeReposicion. ValidacionCajas, a child of the form, filters focus-out and
 * advance keys on those boxes and runs revisar, which raises CampoInvalido and shows the stop box
 * on a refusal. RechazarEn and EnfocarRechazado serve the Accept: focus first, then the message.
 */
#include "settings/ValidacionCampos.h"

#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWControles.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/FocusShown.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"
#include "settings/EdicionCampos.h"
#include "settings/FormularioConfiguracion.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace settings {

namespace {

// The layout levels, whose digit counts are summed together: the sum may not pass 25.
const char* const kLayout[] = {"LAYOUT_NIVEL1", "LAYOUT_NIVEL2", "LAYOUT_NIVEL3", "LAYOUT_NIVEL4"};
// The cost-centre levels, whose digit sum may not pass 4.
const char* const kCentrosCosto[] = {"CC_digitos_1", "CC_digitos_2", "CC_digitos_3", "CC_digitos_4"};

template <size_t N>
double sumaDe(const FormularioConfiguracion& f, const char* const (&claves)[N]) {
    // A key with no box on the form adds nothing. Example: boxes "10", "8", "5" and "3" give 26,
    // which is over 25, so the group is refused.
    double suma = 0;
    for (const char* clave : claves) {
        if (const QLineEdit* caja = f.txt(QString::fromLatin1(clave)))
            suma +=
                kv::ValorInicial(caja->text()); // the number the text begins with ("30abc" is 30, "1 2" 1)
    }
    return suma;
}

template <size_t N>
bool esUnaDe(const QString& campo, const char* const (&claves)[N]) {
    // A match against any one of the keys is enough.
    for (const char* clave : claves)
        if (core::sameText(campo, QLatin1String(clave))) return true;
    return false;
}

// A focus change that is not the operator leaving the box: a message box or a menu over it.
bool salidaVerdadera(const QEvent* event) {
    // The cast holds because the filter calls this only for FocusOut events.
    const Qt::FocusReason razon = static_cast<const QFocusEvent*>(event)->reason();
    return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason;
}

} // namespace

QString MensajeCuenta(const QString& codigo, QString* descripcion, const QString& donde) {
    if (descripcion) descripcion->clear();
    const QString buscado = codigo.trimmed();
    if (buscado.isEmpty()) return {};
    // The code with its place is used only inside the messages; the look-up uses the trimmed code
    // alone.
    const QString cuenta = donde.isEmpty() ? buscado : buscado + u' ' + donde;
    const auto nombrada = [&](const QString& rechazo) {
        return donde.isEmpty() ? rechazo : rechazo + QStringLiteral(": la cuenta ") + cuenta + u'.';
    };
    ado::RecordsetPtr rs;
    bool existe = false;
    {
        // A read the database refuses says nothing of the account: it is told as what it is, once, in
        // the refusal's own message, and the code is taken as not checked.
        const kv::DB_Dll::RechazosCallados callados(kv::gDB());
        existe =
            kv::gDB().ExisteEnTabla(QStringLiteral("MA_CUENTAS"), buscado, QStringLiteral("CODIGO"), &rs, 8);
        if (const auto& rechazo = callados.Rechazo()) {
            // Closed here as well because this return skips the close further down.
            kv::gDB().CierraRecordset(rs);
            return QStringLiteral("No se pudo comprobar la cuenta %1: %2")
                .arg(cuenta, rechazo->description());
        }
    }
    if (!existe) return nombrada(QStringLiteral("La cuenta informada no existe"));
    // An account that exists but yields no row is accepted with no description.
    if (rs && !rs->eof()) {
        // A Null mark reads as 0: not a heading.
        if (rs->fields(QStringLiteral("Titulo")).toLongLong() != 0)
            return nombrada(QStringLiteral("La Cuenta informada no es imputable"));
        if (descripcion)
            *descripcion = qinw::util().SinNulo(rs->fields(QStringLiteral("Descripcion")).value()).trimmed();
    }
    return {};
}

void AvisarRechazo(const QString& mensaje) {
    ui::interaction().messageBox(mensaje, ui::kOkOnly | ui::kCritical, QStringLiteral("Aviso al operador"));
}

void RechazarEn(FormularioConfiguracion& f, QWidget* control, const QString& mensaje) {
    f.CampoInvalido = true;
    EnfocarRechazado(control);
    AvisarRechazo(mensaje);
}

void EnfocarRechazado(QWidget* control) {
    const FormularioConfiguracion* form = nullptr;
    // Walks up the parents because the control sits inside tabs and frames; without an enclosing
    // form, no tab counts as opening a window, so every tab is brought forward.
    for (QWidget* w = control; w && !form; w = w->parentWidget())
        form = qobject_cast<const FormularioConfiguracion*>(w);
    ui::focusWhereShown(control, [form](const QTabWidget* pestanas, int indice) {
        return form && form->PestanaAbreVentana(pestanas, indice);
    });
}

CajaLimitada LimiteDeCaja(const QString& campo) {
    // Trimmed so that a DataField with spaces around it still matches.
    const QString c = campo.trimmed();
    if (esUnaDe(c, kLayout)) return CajaLimitada::Layout;
    if (esUnaDe(c, kCentrosCosto)) return CajaLimitada::CentrosCosto;
    if (core::sameText(c, QLatin1String("TallesHabilitados")) ||
        core::sameText(c, QLatin1String("ColoresHabilitados")))
        return CajaLimitada::TallesColores;
    return CajaLimitada::Ninguna;
}

QString MensajeCaja(const FormularioConfiguracion& f, CajaLimitada limite, const QString& texto) {
    switch (limite) {
        case CajaLimitada::Layout:
            if (sumaDe(f, kLayout) > 25) return QStringLiteral("La suma de los digitos no puede superar 25");
            break;
        case CajaLimitada::CentrosCosto:
            if (sumaDe(f, kCentrosCosto) > 4)
                return QStringLiteral("La suma de los digitos de los centros de costo no puede superar 4");
            break;
        case CajaLimitada::TallesColores:
            // Only this case reads the box's own text; the digit cases read the whole group.
            if (texto.trimmed().contains(QLatin1Char('-')))
                return QStringLiteral(
                    "El Caracter - Esta reservado para uso interno del sistema, escriba otro...");
            break;
        case CajaLimitada::Ninguna: break;
    }
    return {};
}

QString ValorDeReposicion(CajaLimitada limite) {
    switch (limite) {
        case CajaLimitada::Layout: return QStringLiteral("0");
        case CajaLimitada::CentrosCosto: return QStringLiteral("1");
        default: return {};
    }
}

// The filter goes only on the limited boxes, and the form as parent deletes this object with it.
ValidacionCajas::ValidacionCajas(FormularioConfiguracion& f) : QObject(&f), f_(f) {
    setObjectName(QStringLiteral("ValidacionCajas"));
    for (QLineEdit* caja : f.txtfields) {
        if (LimiteDeCaja(caja->property(ui::kDataField).toString()) != CajaLimitada::Ninguna)
            caja->installEventFilter(this);
    }
}

ValidacionCajas& ValidacionCajas::conectar(FormularioConfiguracion& f) {
    // Found as a direct child by its name, so a second call returns the first instance instead of
    // filtering the boxes twice.
    if (auto* v =
            f.findChild<ValidacionCajas*>(QStringLiteral("ValidacionCajas"), Qt::FindDirectChildrenOnly))
        return *v;
    // The field editing moves on after Enter; this check is installed after it so that it runs first.
    EdicionCampos::conectar(f);
    return *new ValidacionCajas(f);
}

bool ValidacionCajas::revisar(QLineEdit* caja) {
    // The message box and setText can raise events on the same box while it is being checked; a
    // nested call passes without checking again.
    if (revisando_) return true;
    revisando_ = true;
    const CajaLimitada limite = LimiteDeCaja(caja->property(ui::kDataField).toString());
    const QString mensaje = MensajeCaja(f_, limite, caja->text());
    if (!mensaje.isEmpty()) {
        f_.CampoInvalido = true;
        AvisarRechazo(mensaje);
        // Reset only after the message, so that the operator sees the value refused before it is
        // replaced.
        caja->setText(ValorDeReposicion(limite));
    }
    revisando_ = false;
    return mensaje.isEmpty();
}

bool ValidacionCajas::eventFilter(QObject* watched, QEvent* event) try {
    auto* caja = qobject_cast<QLineEdit*>(watched);
    if (!caja) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusOut:
            // The result is not used here: the focus has already left the box.
            if (salidaVerdadera(event)) revisar(caja);
            break;
        case QEvent::KeyPress:
            if (qinw::controles().EsTeclaAvance(static_cast<QKeyEvent*>(event)->key())) {
                // Cleared first, so that the flag afterwards tells only of this check.
                f_.CampoInvalido = false;
                if (!revisar(caja)) return true; // the focus stays on the reset box
            }
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
} catch (const ui::ProgramEnded&) {
    return true;
}

} // namespace settings
