/*
 * Works out where each value of the settings form is written and checks, before the Accept writes
 * anything, that it fits there. DestinosDeClave maps a setting's key to its table and column
 * pairs, and LargoDeDestinos turns those into one limit: the shortest column that has a limit,
 * read through a kv::LargosEnBase that each pass creates and shares across its lookups. After the
 * load, LimitarControles records that limit on every control the Accept writes. Before writing,
 * CajasCabenEnSusColumnas checks the boxes and DerivadosCaben checks the worked-out values, and
 * each stops at the first refusal. nombreDe and pestanasDe supply the caption and the tab path
 * that the messages name.
 */
#include "settings/DestinosValores.h"

#include "config/CeldasGrilla.h"
#include "config/LargosEnBase.h"
#include "images/CarpetasImagenes.h"
#include "images/RutasImagenes.h"
#include "platform/core/Text.h"
#include "platform/ui/Widgets.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"
#include "settings/GruposDepositos.h"
#include "settings/GruposStock.h"
#include "settings/SettingsCatalogue.h"
#include "settings/ValidacionCampos.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

namespace settings {

namespace {

const QString kConfiguracion = QStringLiteral("TA_CONFIGURACION");
const QString kMensajeCajero = QStringLiteral("TPV_MENSAJECAJERO");

// The key is trimmed but the listed keys are not, and case is ignored; an empty list matches
// nothing.
bool unaDe(const QString& clave, const QStringList& claves) {
    for (const QString& c : claves)
        if (core::sameText(clave.trimmed(), c)) return true;
    return false;
}

// Empty for a control that has no DataField, and seGraba then excludes it.
QString claveDe(const QWidget* w) { return w->property(ui::kDataField).toString().trimmed(); }

// The controls whose values the Accept writes: the bound text boxes, the two lists it stores and the
// cashier's message. The budget texts go to files.
bool seGraba(const FormularioConfiguracion& f, const QWidget* w) {
    const QString clave = claveDe(w);
    if (clave.isEmpty()) return false;
    if (qobject_cast<const QLineEdit*>(w)) return true;
    // Among the lists only these two are written; any other combo box with a key is neither
    // limited nor checked.
    if (qobject_cast<const QComboBox*>(w)) return w == f.cboIBXTC || w == f.CmbImportaMov;
    if (qobject_cast<const QTextEdit*>(w)) return core::sameText(clave, kMensajeCajero);
    return false;
}

// The text the save writes from the control.
QString textoGrabado(const QWidget* w) {
    if (const auto* caja = qobject_cast<const QLineEdit*>(w)) return caja->text();
    if (const auto* lista = qobject_cast<const QComboBox*>(w)) return lista->currentText();
    // A rich-text box is read through textoConCrLf, so its length is measured as written.
    if (const auto* rico = qobject_cast<const QTextEdit*>(w)) return textoConCrLf(rico);
    return {};
}

// The control as the operator finds it: its caption (a row of the cash closing numbered) and its tab.
std::pair<QString, QString> nombreDe(const FormularioConfiguracion& f, const QWidget* w) {
    const CatalogueEntry* e = f.entrada(w);
    // A control missing from the catalogue is named by its key, with no tab.
    if (!e) return {claveDe(w), QString()};
    QString campo = e->caption.trimmed().isEmpty() ? e->key : e->caption.trimmed();
    // The catalogue index starts at 0, so the row at index 0 is shown as "caption 1".
    if (e->name == QLatin1String("TxtBilletes") || e->name == QLatin1String("TxtCantidad"))
        campo += QLatin1Char(' ') + QString::number(e->index + 1);
    QString donde;
    // A tab number outside settingsTabs leaves the place empty, but an inner tab is still added.
    if (e->tab >= 0 && size_t(e->tab) < settingsTabs().size()) donde = settingsTabs()[size_t(e->tab)].caption;
    if (!e->innerTab.isEmpty()) donde += QStringLiteral(" > ") + e->innerTab;
    return {campo, donde};
}

// The tabs that show a control not in the catalogue, outer first ("Pantalla", "Stock > Otros").
QString pestanasDe(const QWidget* w) {
    QStringList pestanas;
    // A tab page is a child of a QStackedWidget inside a QTabWidget. Walking up from the control
    // finds the innermost tab first, and prepending puts the outer one in front, so "Otros" found
    // before "Stock" gives "Stock > Otros".
    for (const QWidget* p = w; p && p->parentWidget(); p = p->parentWidget()) {
        const auto* pestanaS = qobject_cast<const QTabWidget*>(p->parentWidget()->parentWidget());
        if (!pestanaS || !qobject_cast<const QStackedWidget*>(p->parentWidget())) continue;
        const int i = pestanaS->indexOf(const_cast<QWidget*>(p));
        // The '&' of the tab's mnemonic is removed from its caption.
        if (i >= 0) pestanas.prepend(pestanaS->tabText(i).remove(u'&'));
    }
    return pestanas.join(QStringLiteral(" > "));
}

} // namespace

std::pair<QString, QString> NombreDeControl(const FormularioConfiguracion& form, const QWidget* control) {
    return nombreDe(form, control);
}

QList<DestinoValor> DestinosDeClave(const QString& clave) {
    // The cashier's message goes only to VALORAUX and never to VALOR.
    if (core::sameText(clave.trimmed(), kMensajeCajero))
        return {{kConfiguracion, QStringLiteral("VALORAUX")}};
    // Every other key, the empty key included, is written to VALOR first.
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
    // A result of 0 means no limit, and lengths of 0 or less are skipped. For example, lengths 50,
    // 0 and 30 give 30.
    int menor = 0;
    for (const DestinoValor& d : destinos) {
        const int largo = largos.De(d.tabla, d.columna);
        if (largo > 0 && (menor == 0 || largo < menor)) menor = largo;
    }
    return menor;
}

namespace {

QString mensajeLargo(int largo, const QString& texto, const QString& campo, const QString& donde) {
    // Only the trimmed length counts. With a limit of 10, " abc  " counts as 3 and fits.
    const qsizetype tiene = texto.trimmed().size();
    if (largo <= 0 || tiene <= largo) return {};
    return QStringLiteral("El campo \"%1\"%2 tiene %3 caracteres: la base de datos admite hasta %4.")
        .arg(campo, donde.isEmpty() ? QString() : QStringLiteral(" de \"%1\"").arg(donde))
        .arg(tiene)
        .arg(largo);
}

} // namespace

QString MensajeLargoCampo(const QWidget* control, const QString& texto, const QString& campo,
                          const QString& donde) {
    return mensajeLargo(kv::LargoDeControl(control), texto, campo, donde);
}

QString MensajeLargoValor(kv::LargosEnBase& largos, const ValorDerivado& valor) {
    return mensajeLargo(LargoDeDestinos(largos, valor.destinos), valor.texto, valor.campo, valor.donde);
}

// campoInvalido is set on a refusal but never cleared, and only the first value that does not fit
// is reported.
bool DerivadosCaben(const QList<ValorDerivado>& valores, bool& campoInvalido) {
    kv::LargosEnBase largos;
    for (const ValorDerivado& v : valores) {
        const QString mensaje = MensajeLargoValor(largos, v);
        if (mensaje.isEmpty()) continue;
        campoInvalido = true;
        EnfocarRechazado(v.control);
        AvisarRechazo(mensaje);
        return false;
    }
    return true;
}

QList<ValorDerivado> DerivadosDeAceptar(const FormularioConfiguracion& form, const QString& baseDatos) {
    QList<ValorDerivado> valores;
    // The deposit groups are written whole or not at all (GrabarGruposDepositos).
    bool gruposLeidos = !form.DepositosNoLeidos;
    for (const QString& clave : ClavesGruposDepositos()) gruposLeidos = gruposLeidos && !form.NoLeida(clave);
    // Groups are numbered from 1, while their keys are indexed from 0 (n - 1).
    for (int n = 1; gruposLeidos && n <= form.lst_GRUPO.size(); ++n) {
        const QString ids = IdsDelGrupo(form, n);
        // The member lists are hidden: the operator finds the group by its name's box.
        QLineEdit* nombre = form.txt(QStringLiteral("Stock_Grupo%1_nombre").arg(n));
        // nombre may be null, and then the message names no tab.
        const QString donde = nombre ? nombreDe(form, nombre).second : QString();
        valores.append({ids, DestinosDeClave(ClavesGruposDepositos().value(n - 1)), nombre,
                        QStringLiteral("Depósitos del grupo %1").arg(n), donde});
    }
    // The last checked option wins; -1 means none is chosen and nothing is checked.
    int opcion = -1;
    for (int i = 0; i < form.OptImagen.size(); ++i)
        if (form.OptImagen[i]->isChecked()) opcion = i;
    // The database's own folder is stored only under a name a folder may take (images::GrabarRutaImagen).
    if (opcion == 4 && !images::ValidarNombre(baseDatos.trimmed())) opcion = -1;
    if (opcion >= 0 && !form.NoLeida(QStringLiteral("RutaImagenes"))) {
        QWidget* control = form.OptImagen[opcion];
        valores.append({images::ValorOpcionImagen(opcion, baseDatos),
                        DestinosDeClave(QStringLiteral("RutaImagenes")), control,
                        QStringLiteral("Elija la ubicacion de las imagenes"), pestanasDe(control)});
    }
    return valores;
}

ValorDerivado DescripcionCajaDerivada(const FormularioConfiguracion& form, const QString& descripcion) {
    QLineEdit* caja = form.TxtCtaCaja;
    // Without the cash-account box the caption is empty, and the field is then named "TxtCtaCaja".
    const auto [campo, donde] = caja ? nombreDe(form, caja) : std::pair<QString, QString>{};
    return {descripcion,
            {{QStringLiteral("V_TA_CUENTASCOMISION"), QStringLiteral("Descripcion")}},
            caja,
            QStringLiteral("Descripción de ") + (campo.isEmpty() ? QStringLiteral("TxtCtaCaja") : campo),
            donde};
}

void LimitarControles(FormularioConfiguracion& form) {
    kv::LargosEnBase largos;
    for (QWidget* w : form.controlesEnOrden()) {
        if (seGraba(form, w)) kv::LimitarControl(w, LargoDeDestinos(largos, DestinosDeClave(claveDe(w))));
    }
    // The posting accounts' column 2 is the value of the setting its row names.
    const int valor = LargoDeDestinos(largos, DestinosDeClave(QString()));
    // Column 2 of both posting-account grids gets the same limit.
    for (QTableWidget* grilla : {form.MSFlexGrid3, form.MSFlexGrid5}) kv::FijarLargoColumna(grilla, 2, valor);
}

bool CajasCabenEnSusColumnas(FormularioConfiguracion& form) {
    for (QWidget* w : form.controlesEnOrden()) {
        // A control marked with kNoLeido, or whose setting the load could not read, is not
        // written, so it is not checked.
        if (!seGraba(form, w) || w->property(kNoLeido).toBool() || form.NoLeida(claveDe(w))) continue;
        const auto [campo, donde] = nombreDe(form, w);
        const QString mensaje = MensajeLargoCampo(w, textoGrabado(w), campo, donde);
        if (mensaje.isEmpty()) continue;
        // RechazarEn reports the refusal and gives the control the focus; later controls are not
        // checked.
        RechazarEn(form, w, mensaje);
        return false;
    }
    return true;
}

} // namespace settings
