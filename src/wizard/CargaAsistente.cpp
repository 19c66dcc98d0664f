// The wizard's load: every bound control of the binding table by the settings editor's load rules (the
// IVA list by its code), then the logo row, the logo, the workstation's style, the print format of the
// electronic invoices and the logo position.

#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/LargosEnBase.h"
#include "data/DB_Dll.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWIni.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/Imagenes.h"
#include "wizard/CatalogoAsistente.h"
#include "wizard/FrmAsistenteConfig.h"
#include "wizard/PaginaLogoEstilo.h"
#include "wizard/PaginaMediosPago.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace wizard {

namespace {

const QString kTituloCartel = QStringLiteral("Cargando Datos Configuración");

using core::sameText;

// What the notice shows of a control before it is loaded.
QString valorComoTexto(const QWidget* control) {
    if (const auto* caja = qobject_cast<const QLineEdit*>(control)) return caja->text();
    if (const auto* casilla = qobject_cast<const QCheckBox*>(control))
        return QString::number(settings::valorCasilla(casilla));
    if (const auto* combo = qobject_cast<const QComboBox*>(control)) return combo->currentText();
    return QString();
}

// The IVA list shows "code  -  description": the item whose code (its first four characters, trimmed)
// is the stored one; the first item when nothing is stored; the last one when no item carries it.
void cargarCondicionIva(QComboBox* combo, const QString& clave) {
    const QString valor = kv::Cfg(clave).trimmed();
    if (valor.isEmpty()) {
        if (combo->count() > 0) combo->setCurrentIndex(0);
        return;
    }
    for (int i = 0; i < combo->count(); ++i) {
        combo->setCurrentIndex(i);
        if (sameText(combo->itemText(i).left(4).trimmed(), valor)) return;
    }
}

void seleccionar(QRadioButton* opcion) {
    if (opcion) opcion->setChecked(true);
}

} // namespace

void FrmAsistenteConfig::CargarCfg() {
    // A setting the database refuses to give is noted, not asked about one box at a time.
    kv::CargaCfg carga;
    ClavesNoLeidas.Vaciar();
    // Every bound control reads one setting: answered from one read of the table while nothing else runs.
    const kv::LecturaUnicaCfg lectura;
    kv::Dll_Display& cartel = kv::gCartel();
    bool cancelado = false;
    cartel.CartelInicio(kTituloCartel, 0);

    std::vector<core::Step> pasos;
    for (const VinculoAsistente& fila : CatalogoAsistente()) {
        QWidget* w = control(fila);
        if (!w) continue;
        pasos.push_back([this, w, &fila, &cartel, &cancelado] {
            cartel.CartelMostrar(cancelado, QStringLiteral("Cargando datos"), valorComoTexto(w));
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                if (combo == CmbIva) cargarCondicionIva(combo, fila.key);
            } else {
                settings::CargarControlVinculado(w);
            }
        });
    }
    // Text boxes without a key end the load empty.
    pasos.push_back([this] {
        for (QLineEdit* desc : std::as_const(paginaMedios->TxtDesc)) desc->clear();
    });
    pasos.push_back([this] {
        settings::AbrirFilaLogo(paginaLogo->RsLogoEmpresa);
        paginaLogo->RutaImagenes = RutaImagenes;
        if (!settings::LogoDeCarpeta(RutaImagenes).isNull()) paginaLogo->MostrarLogo();
    });
    pasos.push_back([this] {
        const QString usuario = station::userName().toUpper();
        const QString base = kv::gDB().gDBName.toUpper();
        const QString estilo = qinw::iniFile().LeerClaveIni(QStringLiteral("kv000mn.ini"),
                                                            usuario + u'_' + base + QStringLiteral("Styles"),
                                                            QStringLiteral("Styles"), QStringLiteral("1"));
        bool numero = false;
        int n = estilo.trimmed().toInt(&numero);
        if (!numero || n < 1 || n > 4) n = 0;
        // Selecting another option than the first one runs its click: the style is stored and applied.
        if (n < paginaLogo->Option.size()) paginaLogo->Option[n]->setChecked(true);
    });
    pasos.push_back([this, &carga] {
        const QString formato = QStringLiteral("FormatoImpresionEfactura");
        const QString rutaFormularios = QStringLiteral("RUTA_FORMULARIOS_EFACTURA");
        // A format that could not be read is neither written nor shown: the options stay as they are.
        if (kv::Cfg(formato).trimmed().isEmpty() && !carga.NoLeida(formato))
            kv::GrabaCfg(formato, QStringLiteral("PERSONALIZADO"));
        const QString guardado = kv::Cfg(formato);
        if (carga.NoLeida(formato)) return;
        if (sameText(guardado, QStringLiteral("PERSONALIZADO"))) {
            seleccionar(opcion(QStringLiteral("optFormatoImpresion(3)")));
            return;
        }
        const QString carpeta = kv::Cfg(rutaFormularios);
        if (carga.NoLeida(rutaFormularios)) return;
        if (carpeta.contains(QLatin1String("80")))
            seleccionar(opcion(QStringLiteral("optFormatoImpresion(2)")));
        else if (carpeta.contains(QLatin1String("58")))
            seleccionar(opcion(QStringLiteral("optFormatoImpresion(1)")));
        else
            seleccionar(opcion(QStringLiteral("optFormatoImpresion(0)")));
    });
    pasos.push_back([this, &carga] {
        const QString clave = QStringLiteral("FORMULARIOS_LOGO_IZQUIERDA");
        const bool izquierda = sameText(kv::Cfg(clave).trimmed(), QStringLiteral("SI"));
        if (carga.NoLeida(clave)) return;
        seleccionar(
            opcion(izquierda ? QStringLiteral("OptUbicacion(1)") : QStringLiteral("OptUbicacion(0)")));
    });

    core::runSteps(pasos, [](const core::AppError& error) {
        return qinw::util().MostrarError(error, 0, QStringLiteral("CagarCfg"));
    });
    // Also when the operator left the load early: a notice left open would stay over the wizard.
    cartel.CartelCerrar();
    AnotarNoLeidas(carga);
}

} // namespace wizard
