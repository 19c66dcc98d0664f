#include "settings/DestinosValores.h"

#include "config/CeldasGrilla.h"
#include "config/LargosEnBase.h"
#include "platform/core/Text.h"
#include "platform/ui/Widgets.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"
#include "settings/GruposStock.h"
#include "settings/SettingsCatalogue.h"
#include "settings/ValidacionCampos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTextEdit>

namespace settings {

namespace {

const QString kConfiguracion = QStringLiteral("TA_CONFIGURACION");
const QString kMensajeCajero = QStringLiteral("TPV_MENSAJECAJERO");

bool unaDe(const QString& clave, const QStringList& claves) {
    for (const QString& c : claves)
        if (core::sameText(clave.trimmed(), c)) return true;
    return false;
}

QString claveDe(const QWidget* w) { return w->property(ui::kDataField).toString().trimmed(); }

// The controls whose values the Accept writes: the bound text boxes, the two lists it stores and the
// cashier's message. The budget texts go to files.
bool seGraba(const FormularioConfiguracion& f, const QWidget* w) {
    const QString clave = claveDe(w);
    if (clave.isEmpty()) return false;
    if (qobject_cast<const QLineEdit*>(w)) return true;
    if (qobject_cast<const QComboBox*>(w)) return w == f.cboIBXTC || w == f.CmbImportaMov;
    if (qobject_cast<const QTextEdit*>(w)) return core::sameText(clave, kMensajeCajero);
    return false;
}

// The text the save writes from the control.
QString textoGrabado(const QWidget* w) {
    if (const auto* caja = qobject_cast<const QLineEdit*>(w)) return caja->text();
    if (const auto* lista = qobject_cast<const QComboBox*>(w)) return lista->currentText();
    if (const auto* rico = qobject_cast<const QTextEdit*>(w)) return textoConCrLf(rico);
    return {};
}

// The control as the operator finds it: its caption (a row of the cash closing numbered) and its tab.
std::pair<QString, QString> nombreDe(const FormularioConfiguracion& f, const QWidget* w) {
    const CatalogueEntry* e = f.entrada(w);
    if (!e) return {claveDe(w), QString()};
    QString campo = e->caption.trimmed().isEmpty() ? e->key : e->caption.trimmed();
    if (e->name == QLatin1String("TxtBilletes") || e->name == QLatin1String("TxtCantidad"))
        campo += QLatin1Char(' ') + QString::number(e->index + 1);
    QString donde;
    if (e->tab >= 0 && size_t(e->tab) < settingsTabs().size()) donde = settingsTabs()[size_t(e->tab)].caption;
    if (!e->innerTab.isEmpty()) donde += QStringLiteral(" > ") + e->innerTab;
    return {campo, donde};
}

} // namespace

QList<DestinoValor> DestinosDeClave(const QString& clave) {
    if (core::sameText(clave.trimmed(), kMensajeCajero))
        return {{kConfiguracion, QStringLiteral("VALORAUX")}};
    QList<DestinoValor> destinos{{kConfiguracion, QStringLiteral("VALOR")}};
    // The renaming of the business units' groups and the deposits' groups.
    if (unaDe(clave, ClavesNombresGruposStock()))
        destinos << DestinoValor{QStringLiteral("V_TA_UNIDADNEGOCIO"), QStringLiteral("GRUPO")}
                 << DestinoValor{QStringLiteral("V_TA_DEPOSITO"), QStringLiteral("grupo")};
    // The cash account's row among the accounts of "Vales a Rendir".
    if (core::sameText(clave.trimmed(), QLatin1String("CUENTA_CAJA")))
        destinos << DestinoValor{QStringLiteral("V_TA_CUENTASCOMISION"), QStringLiteral("Cuenta")};
    // The timber yard's units, created with the code typed.
    if (unaDe(clave, ClavesMaderera()) && !core::sameText(clave.trimmed(), QLatin1String("Maderera")))
        destinos << DestinoValor{QStringLiteral("V_TA_UNIDAD"), QStringLiteral("IDUNIDAD")};
    return destinos;
}

int LargoDeDestinos(kv::LargosEnBase& largos, const QList<DestinoValor>& destinos) {
    int menor = 0;
    for (const DestinoValor& d : destinos) {
        const int largo = largos.De(d.tabla, d.columna);
        if (largo > 0 && (menor == 0 || largo < menor)) menor = largo;
    }
    return menor;
}

QString MensajeLargoCampo(const QWidget* control, const QString& texto, const QString& campo,
                          const QString& donde) {
    const int largo = kv::LargoDeControl(control);
    const qsizetype tiene = texto.trimmed().size();
    if (largo <= 0 || tiene <= largo) return {};
    return QStringLiteral("El campo \"%1\"%2 tiene %3 caracteres: la base de datos admite hasta %4.")
        .arg(campo, donde.isEmpty() ? QString() : QStringLiteral(" de \"%1\"").arg(donde))
        .arg(tiene)
        .arg(largo);
}

void LimitarControles(FormularioConfiguracion& form) {
    kv::LargosEnBase largos;
    for (QWidget* w : form.controlesEnOrden()) {
        if (seGraba(form, w)) kv::LimitarControl(w, LargoDeDestinos(largos, DestinosDeClave(claveDe(w))));
    }
    // The posting accounts' column 2 is the value of the setting its row names.
    const int valor = LargoDeDestinos(largos, DestinosDeClave(QString()));
    for (QTableWidget* grilla : {form.MSFlexGrid3, form.MSFlexGrid5}) kv::FijarLargoColumna(grilla, 2, valor);
}

bool CajasCabenEnSusColumnas(FormularioConfiguracion& form) {
    for (QWidget* w : form.controlesEnOrden()) {
        if (!seGraba(form, w) || w->property(kNoLeido).toBool() || form.NoLeida(claveDe(w))) continue;
        const auto [campo, donde] = nombreDe(form, w);
        const QString mensaje = MensajeLargoCampo(w, textoGrabado(w), campo, donde);
        if (mensaje.isEmpty()) continue;
        form.CampoInvalido = true;
        AvisarRechazo(mensaje);
        w->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

} // namespace settings
