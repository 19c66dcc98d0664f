// The wizard's save: every bound control of the binding table written by the settings editor's row
// rules, the restaurant tables menu entry, the electronic-invoicing settings settled from the
// certificate path and the print format, the logo position, the payment methods and the invoicing menu
// entries. All of it is one transaction: a failure leaves nothing written and the wizard open with the
// message; the statements whose failure the save leaves quiet are steps of their own (a savepoint each,
// kv::Transaccion::PasoAparte), and the operator is told after the commit which did not complete. Before
// any of it, each value is checked against every column it goes to (settings/DestinosValores.h): one that
// does not fit is named and nothing is written or asked.
//
// What a statement the database refuses does, statement by statement (a lost link is none of these:
// the whole transaction is asked about and run again or left):
//
// | Statements (in the order they run)                                          | Refused             |
// |-----------------------------------------------------------------------------|---------------------|
// | each bound check box's and text box's TA_CONFIGURACION row (read by CLAVE,  | fails the save      |
// | updated or added); a setting below that the save works out: by its step     |                     |
// | the tables program's entry "IF NOT EXISTS(... 'D6000') ... ELSE update ..." | quiet               |
// | "CONDIVAEMPRESA" from its list, stored by the configuration store           | quiet               |
// | "UsaFCElectronica", "WSAA_URL", "WSFE_URL", "RUTA_FORMULARIOS_EFACTURA",    | quiet, each         |
// | "FormatoImpresionEfactura", "FORMULARIOS_LOGO_IZQUIERDA"                    |                     |
// | each payment method's account, when it is not registered yet                | quiet, each         |
// | "MpMasUtilizados0" to "MpMasUtilizados9"                                    | quiet, each         |
// | the invoicing batch (all or nothing), then each of its grants alone         | quiet, each         |
//
// "Fails the save": rolled back whole, one message, the wizard stays open. "Quiet": that statement alone
// is rolled back, the rest is committed, and the one message after the commit names it with the
// database's reason.

#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/LargosEnBase.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "einvoice/ServiciosFiscales.h"
#include "platform/ado/Ado.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/FocusShown.h"
#include "platform/ui/Interaction.h"
#include "settings/DestinosValores.h"
#include "settings/ErroresGrabacion.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"
#include "settings/Menus.h"
#include "settings/ValidacionCampos.h"
#include "wizard/CatalogoAsistente.h"
#include "wizard/FrmAsistenteConfig.h"
#include "wizard/PaginaMediosPago.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <optional>

namespace wizard {

namespace {

const QString kActualizando = QStringLiteral("Actualizando Datos");
using core::kCrLf;
constexpr int kSi = 6;

using core::sameText;

void aviso(const QString& l2, const QString& l3) {
    bool cancelado = false;
    kv::gCartel().CartelMostrar(cancelado, QVariant(kActualizando), QVariant(l2), QVariant(l3));
}

// What the save settles for electronic invoicing, decided before anything is written (the question
// about the forms folder included), so that the transaction never waits on the operator.
// A setting the load could not read decides nothing: its box shows a blank, not the setting.
struct AjustesFactura {
    bool conCertificado = false;
    bool direccionesDeProduccion = false;
    bool conCarpeta = false;
    QString carpetaFormularios;
    QString formato;
};

// What a payment method's row writes besides its setting: the account the save registers.
const QList<settings::DestinoValor>& destinosCodigoMp() {
    static const QList<settings::DestinoValor> destinos =
        settings::DestinosDeClave(PaginaMediosPago::ClavesFilas().value(0)) +
        QList<settings::DestinoValor>{{QStringLiteral("MA_CUENTAS"), QStringLiteral("CodigoOpcional")}};
    return destinos;
}

} // namespace

void FrmAsistenteConfig::LimitarCajas() {
    kv::LargosEnBase largos;
    for (const VinculoAsistente& fila : CatalogoAsistente()) {
        auto* caja = qobject_cast<QLineEdit*>(control(fila));
        if (caja && !fila.key.trimmed().isEmpty())
            kv::LimitarControl(caja, settings::LargoDeDestinos(largos, settings::DestinosDeClave(fila.key)));
    }
    const int codigo = settings::LargoDeDestinos(largos, destinosCodigoMp());
    const int descripcion = largos.De(QStringLiteral("MA_CUENTAS"), QStringLiteral("DESCRIPCION"));
    for (QLineEdit* caja : std::as_const(paginaMedios->TxtMp)) kv::LimitarControl(caja, codigo);
    for (QLineEdit* caja : std::as_const(paginaMedios->TxtDesc)) kv::LimitarControl(caja, descripcion);
}

bool FrmAsistenteConfig::CajasCaben() {
    // The box's page is brought forward and the box takes the focus, where it can be shown, before the
    // message: the operator reads it with the box in view.
    const auto rechazar = [this](QLineEdit* caja, const QString& mensaje) {
        CampoInvalido = true;
        ui::focusWhereShown(caja);
        settings::AvisarRechazo(mensaje);
        return false;
    };
    for (const VinculoAsistente& fila : CatalogoAsistente()) {
        auto* caja = qobject_cast<QLineEdit*>(control(fila));
        if (!caja || fila.key.trimmed().isEmpty() || ClavesNoLeidas.Contiene(fila.key.trimmed())) continue;
        const QString mensaje = settings::MensajeLargoCampo(
            caja, caja->text(),
            fila.caption.trimmed().isEmpty() ? fila.key.trimmed() : fila.caption.trimmed(),
            TitulosPaginas().value(fila.tab));
        if (!mensaje.isEmpty()) return rechazar(caja, mensaje);
    }
    // A row's code and description are written when it has a description.
    const QStringList claves = PaginaMediosPago::ClavesFilas();
    for (int i = 0; i < paginaMedios->TxtDesc.size() && i < paginaMedios->TxtMp.size(); ++i) {
        if (ClavesNoLeidas.Contiene(claves.value(i)) || paginaMedios->TxtDesc[i]->text().trimmed().isEmpty())
            continue;
        const std::pair<QLineEdit*, QString> cajas[] = {
            {paginaMedios->TxtMp[i], QStringLiteral("Código del medio de pago %1").arg(i + 1)},
            {paginaMedios->TxtDesc[i], QStringLiteral("Descripción del medio de pago %1").arg(i + 1)}};
        for (const auto& [caja, campo] : cajas) {
            const QString mensaje =
                settings::MensajeLargoCampo(caja, caja->text(), campo, TitulosPaginas().value(kMediosPago));
            if (!mensaje.isEmpty()) return rechazar(caja, mensaje);
        }
    }
    return true;
}

bool FrmAsistenteConfig::AjustesCaben(const QList<std::pair<QString, QString>>& ajustes) {
    kv::LargosEnBase largos;
    for (const auto& [clave, valor] : ajustes) {
        if (ClavesNoLeidas.Contiene(clave)) continue;
        settings::ValorDerivado v{valor, settings::DestinosDeClave(clave), nullptr, clave, QString()};
        for (const VinculoAsistente& fila : CatalogoAsistente()) {
            if (!sameText(fila.key.trimmed(), clave) || !control(fila)) continue;
            v.control = control(fila);
            if (!fila.caption.trimmed().isEmpty()) v.campo = fila.caption.trimmed();
            v.donde = TitulosPaginas().value(fila.tab);
            break;
        }
        const QString mensaje = settings::MensajeLargoValor(largos, v);
        if (mensaje.isEmpty()) continue;
        CampoInvalido = true;
        ui::focusWhereShown(v.control);
        settings::AvisarRechazo(mensaje);
        return false;
    }
    return true;
}

bool FrmAsistenteConfig::GrabarCfg() {
    // Nothing is written, nor asked, while a value does not fit where it goes.
    if (!CajasCaben()) return false;
    auto texto = [this](const QString& clave) {
        const QLineEdit* caja = cajaDeClave(clave);
        return caja ? caja->text().trimmed() : kv::Cfg(clave).trimmed();
    };
    auto marcada = [this](const QString& nombre) {
        const QRadioButton* o = opcion(nombre);
        return o && o->isChecked();
    };

    auto leida = [this](const QString& clave) { return !ClavesNoLeidas.Contiene(clave); };

    AjustesFactura factura;
    factura.conCertificado =
        leida(QStringLiteral("RUTA_CRT")) && !texto(QStringLiteral("RUTA_CRT")).isEmpty();
    // The folder follows the print format's options, which show the format only when it was read.
    factura.conCarpeta = factura.conCertificado && leida(QStringLiteral("FormatoImpresionEfactura")) &&
                         leida(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"));
    if (factura.conCertificado) {
        factura.direccionesDeProduccion =
            leida(QStringLiteral("WSAA_URL")) && texto(QStringLiteral("WSAA_URL")).isEmpty();
        factura.formato = marcada(QStringLiteral("optFormatoImpresion(3)")) ? QStringLiteral("PERSONALIZADO")
                                                                            : QStringLiteral("OTROS");
    }
    if (factura.conCarpeta) {
        QString propuesta;
        if (marcada(QStringLiteral("optFormatoImpresion(2)")))
            propuesta = station::programFolderText(QStringLiteral("RPTS_EFACTURA80MM\\"));
        else if (marcada(QStringLiteral("optFormatoImpresion(1)")))
            propuesta = station::programFolderText(QStringLiteral("RPTS_EFACTURA58MM\\"));
        else if (marcada(QStringLiteral("optFormatoImpresion(0)")))
            propuesta = station::programFolderText(QStringLiteral("RPTS_EFACTURA\\"));
        else
            propuesta = texto(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"));
        if (propuesta.isEmpty()) propuesta = station::programFolderText(QStringLiteral("RPTS_EFACTURA\\"));

        const QString actual = texto(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"));
        if (actual.isEmpty() || sameText(actual, propuesta)) {
            factura.carpetaFormularios = propuesta;
        } else if (actual.contains(QLatin1String("\\\\"))) {
            factura.carpetaFormularios = actual; // a folder shared by another computer is kept
        } else {
            const int respuesta = ui::interaction().messageBox(
                QStringLiteral(
                    "La ruta propuesta para los formularios es distinta a la configuracion actual") +
                    kCrLf + QStringLiteral("Carpeta propuesta: ") + propuesta + kCrLf +
                    QStringLiteral("Carpeta acttual: ") + actual + kCrLf + kCrLf +
                    QStringLiteral("-Desea cambiar por la carpeta propuesta?"),
                ui::kYesNo | ui::kDefaultButton2, QStringLiteral("Atención"));
            factura.carpetaFormularios = respuesta == kSi ? propuesta : actual;
        }
    }
    const QString logoIzquierda =
        marcada(QStringLiteral("OptUbicacion(1)")) ? QStringLiteral("SI") : QStringLiteral("NO");

    // The settings written after the boxes, in their order: values the save works out itself.
    QList<std::pair<QString, QString>> ajustes;
    if (factura.conCertificado) {
        ajustes.append({QStringLiteral("UsaFCElectronica"), QStringLiteral("SI")});
        if (factura.direccionesDeProduccion) {
            const auto prod = kv::efactura::DireccionesDelModo(kv::efactura::ModoServicio::Produccion);
            ajustes.append({QStringLiteral("WSAA_URL"), prod.wsaa});
            ajustes.append({QStringLiteral("WSFE_URL"), prod.wsfe});
        }
        if (factura.conCarpeta)
            ajustes.append({QStringLiteral("RUTA_FORMULARIOS_EFACTURA"), factura.carpetaFormularios});
        ajustes.append({QStringLiteral("FormatoImpresionEfactura"), factura.formato});
    }
    ajustes.append({QStringLiteral("FORMULARIOS_LOGO_IZQUIERDA"), logoIzquierda});
    // Checked as the boxes are, before anything is written: named after the box of the key, if any.
    if (!AjustesCaben(ajustes)) return false;

    kv::Dll_Display& cartel = kv::gCartel();
    cartel.CartelInicio(kActualizando, 0);
    const VinculoAsistente* filaActual = nullptr;
    kv::DB_Dll& db = kv::gDB();
    // With every setting it would write unread, the save writes nothing and does not call it stored.
    bool algoGrabado = false;
    try {
        if (!db.gOpenFlag) throw core::AppError(-1, QStringLiteral("No hay conexión con la base de datos."));
        QStringList incompletos;
        const bool grabado = kv::EjecutarEnTransaccion(
            db, QStringLiteral("GrabarCfg"),
            [&](kv::Transaccion& t) {
                // A run after a reconnection reads the store as the rollback left it.
                kv::CfgCacheInvalidar({}, {});
                algoGrabado = false;
                // The row of a setting the save works out itself is written by that setting's own step
                // after the boxes, in the same savepoint: refused, the setting keeps the value it had, as
                // the message says, not the box's.
                QHash<QString, settings::FilaVinculada> diferidas;
                const auto grabarFila = [&](const settings::FilaVinculada& fila) {
                    if (std::any_of(ajustes.cbegin(), ajustes.cend(),
                                    [&](const auto& a) { return sameText(a.first, fila.clave); }))
                        diferidas.insert(fila.clave.toUpper(), fila);
                    else
                        settings::GrabarFilaVinculada(fila.clave, fila.valor, fila.grupo, fila.esTexto);
                };
                for (const VinculoAsistente& fila : CatalogoAsistente()) {
                    const QWidget* w = control(fila);
                    const QString clave = fila.key.trimmed();
                    // A setting the load could not read keeps its stored value.
                    if (!w || clave.isEmpty() || ClavesNoLeidas.Contiene(clave)) continue;
                    filaActual = &fila;
                    algoGrabado = true;
                    if (const auto* casilla = qobject_cast<const QCheckBox*>(w)) {
                        aviso(fila.tag.trimmed(), QStringLiteral("CheckBox"));
                        const bool si = settings::valorCasilla(casilla) == 1;
                        grabarFila(
                            {clave, si ? QStringLiteral("SI") : QStringLiteral("NO"), fila.group(), false});
                        // The tables program's entry is there and enabled once the business type
                        // page has been saved, whichever way the box stands; refused, that entry alone
                        // is rolled back and named after the commit.
                        if (sameText(clave, QStringLiteral("UsaModuloRestaurante")))
                            t.PasoAparte(settings::kPasoMenuRestaurante, [&] {
                                if (!settings::MenuRestaurante()) settings::FallarConErrorDeConexion(clave);
                            });
                    } else if (const auto* caja = qobject_cast<const QLineEdit*>(w)) {
                        aviso(clave, QStringLiteral("TextBox"));
                        grabarFila({clave, caja->text().trimmed(), fila.group(), true});
                    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
                        settings::GrabaCfgAparte(t, clave, combo->currentText().left(4).trimmed());
                    }
                }
                filaActual = nullptr;
                const auto grabar = [&](const QString& clave, const QString& valor) {
                    if (ClavesNoLeidas.Contiene(clave)) return;
                    const auto suFila = diferidas.constFind(clave.toUpper());
                    settings::GrabaOpcionConSuFila(
                        t, suFila == diferidas.cend() ? std::nullopt : std::optional(*suFila), clave, valor);
                    algoGrabado = true;
                };
                for (const auto& [clave, valor] : std::as_const(ajustes)) grabar(clave, valor);
                // A payment method that cannot be registered, and the invoicing entries, are steps of
                // their own: refused, they are rolled back alone and named after the commit.
                for (const QString& clave : PaginaMediosPago::ClavesFilas())
                    if (leida(clave)) algoGrabado = true;
                paginaMedios->GrabarMediosDePago(t, ClavesNoLeidas);
                if (leida(QStringLiteral("UsaFCElectronica"))) {
                    settings::HabilitarFCElectronica(t, facturaElectronica());
                    algoGrabado = true;
                }
            },
            &incompletos);
        kv::CfgCacheInvalidar({}, {});
        // Left after the lost connection's question: the operator has answered, nothing more to say.
        if (!grabado) {
            cartel.CartelCerrar();
            return false;
        }
        if (!incompletos.isEmpty()) {
            cartel.CartelCerrar();
            ui::interaction().messageBox(
                QStringLiteral("La configuración quedó grabada, pero no se pudo completar:") + kCrLf + kCrLf +
                    incompletos.join(kCrLf),
                ui::kOkOnly | ui::kExclamation, QStringLiteral("Aviso al operador"));
        }
    } catch (const core::AppError& error) {
        kv::CfgCacheInvalidar({}, {});
        cartel.CartelCerrar();
        const QString campo = filaActual ? filaActual->tag + u'/' + filaActual->key : QString();
        if (settings::InformarErrorDeGrabacion(error, campo)) CampoInvalido = true;
        return false;
    }
    cartel.CartelCerrar();
    settings::AvisarNoGrabadas(
        ClavesNoLeidas, settings::EfectosNoHechos(EfectosDeGrabarAsistente(), ClavesNoLeidas), algoGrabado);
    return true;
}

} // namespace wizard
