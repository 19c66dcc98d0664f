#include "wizard/FrmAsistenteConfig.h"

#include "config/Cfg.h"
#include "config/LargosEnBase.h"
#include "config/Tema.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWControles.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/UnsavedChanges.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowButtons.h"
#include "settings/CondicionIva.h"
#include "settings/ConsultaPorTabla.h"
#include "settings/GrabarCfg.h"
#include "settings/Menus.h"
#include "wizard/CatalogoAsistente.h"
#include "wizard/PaginaEfcElectronica.h"
#include "wizard/PaginaLogoEstilo.h"
#include "wizard/PaginaMediosPago.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace wizard {

namespace {

const QString kAviso = QStringLiteral("Aviso al operador");
// The suite's support, offered at the foot of the pages that ask for data.
const QString kSoporte = QStringLiteral(
    "¿Necesita ayuda? Comuníquese con soporte por WhatsApp al +54 9 11 5555-0100 o por correo a "
    "soporte@kovo.com.ar");

using core::sameText;

QString campoDe(const QWidget* w) { return w ? w->property(ui::kDataField).toString() : QString(); }
QString tagDe(const QWidget* w) { return w ? w->property(ui::kTag).toString() : QString(); }

bool esPuntoDeVenta(const QString& campo) {
    for (const char* clave :
         {"PV_eFactura", "PV_eFactura1", "PV_eFactura2", "PV_eFactura3", "PV_eFactura4", "PV_eFactura5"}) {
        if (sameText(campo.trimmed(), QLatin1String(clave))) return true;
    }
    return false;
}

// A whole text that reads as a number, by the program's one reader of what the operator types.
bool esNumero(const QString& texto) { return qinw::util().EsNumerico(texto); }

// The number the text starts with, read up to the first character that cannot continue it; 0 when it
// starts with anything else.
double numeroInicial(const QString& texto) {
    QString t = texto;
    t.remove(u' ');
    int fin = 0;
    if (fin < t.size() && (t[fin] == u'+' || t[fin] == u'-')) ++fin;
    bool punto = false;
    while (fin < t.size() && (t[fin].isDigit() || (t[fin] == u'.' && !punto))) {
        if (t[fin] == u'.') punto = true;
        ++fin;
    }
    bool ok = false;
    const double valor = t.left(fin).toDouble(&ok);
    return ok ? valor : 0.0;
}

void mensaje(const QString& texto) {
    ui::interaction().messageBox(texto, ui::kOkOnly | ui::kCritical, kAviso);
}

} // namespace

namespace {

// A page of the wizard that scrolls when the screen leaves the wizard less room than the page asks
// for. It asks for its page's whole size (a scroll area asks for less), so the wizard opens as large
// as its tallest page where the screen allows it. It can shrink below its page's width too: where the
// room is narrower than a page that cannot narrow so far (a long caption), the page scrolls sideways
// inside the wizard, and the wizard's own buttons stay in view below it.
class PaginaDesplazable : public QScrollArea {
public:
    explicit PaginaDesplazable(QWidget* pagina) {
        setObjectName(QStringLiteral("PaginaDesplazable"));
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // The keyboard goes to the page's fields, never to the area that scrolls them.
        setFocusPolicy(Qt::NoFocus);
        setWidget(pagina);
    }
    QSize sizeHint() const override {
        return widget()->sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 0);
    }
    QSize minimumSizeHint() const override {
        return {8 * fontMetrics().height(), 4 * fontMetrics().height()};
    }
};

} // namespace

bool EsModoAsistente(const QString& parametroAdicional) {
    return sameText(parametroAdicional, QStringLiteral("A")) ||
           sameText(parametroAdicional, QStringLiteral("Logo"));
}

FrmAsistenteConfig::FrmAsistenteConfig(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmAsistenteConfig"));
    setWindowTitle(QStringLiteral("Asistente Kovo gestion"));
    ui::withoutMinimiseOrMaximise(*this);
    setModal(false);

    auto* principal = new QVBoxLayout(this);
    TabAsistente = ui::named<QTabWidget>(this, "TabAsistente");
    principal->addWidget(TabAsistente);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    principal->addLayout(botones);
    filaBotones_ = botones;
    // The second row of buttons, empty but where the room is narrow (narrowTo).
    filaSegunda_ = new QHBoxLayout;
    filaSegunda_->addStretch();
    principal->addLayout(filaSegunda_);
    auto boton = [&](QPushButton*& b, const char* nombre, const QString& texto) {
        b = ui::named<QPushButton>(this, nombre, texto);
        b->setAutoDefault(false);
        botones->addWidget(b);
    };
    boton(CmdAnterior, "CmdAnterior", QStringLiteral("< Anterior"));
    boton(CmdSiguiente, "CmdSiguiente", QStringLiteral("Siguiente >"));
    boton(cmdAceptar, "cmdAceptar", QStringLiteral("&Aceptar"));
    boton(CmdCancelar, "CmdCancelar", QStringLiteral("&Cancelar"));
    boton(CmdModoBasico, "CmdModoBasico", QStringLiteral("&Configuracion Completa"));
    CmdAnterior->setEnabled(false);

    construirPaginas();
    vincularControles();

    ui::connect(TabAsistente, &QTabWidget::currentChanged, this, [this](int) { TabAsistente_Click(-1); });
    ui::connect(CmdSiguiente, &QPushButton::clicked, this, [this] { CmdSiguiente_Click(); });
    ui::connect(CmdAnterior, &QPushButton::clicked, this, [this] { CmdAnterior_Click(); });
    ui::connect(cmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    ui::connect(CmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    ui::connect(CmdModoBasico, &QPushButton::clicked, this, [this] { CmdModoBasico_Click(); });
    ui::connect(cmdConfigurara, &QPushButton::clicked, this, [this] { cmdConfigurara_Click(); });

    // The form sees these keys before the focused control.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WindowShortcut);
    ui::connect(f5, &QShortcut::activated, this, [this] { CmdConsultar(); });
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    f2->setContext(Qt::WindowShortcut);
    ui::connect(f2, &QShortcut::activated, this, [this] { CmdAceptar_Click(); });
}

FrmAsistenteConfig::~FrmAsistenteConfig() = default;

void FrmAsistenteConfig::narrowTo(int width) {
    // What the window keeps beside a page: its margins, the tabs' frame, the page's scroll bar.
    const QMargins margenes = layout()->contentsMargins();
    const int alLado = margenes.left() + margenes.right() +
                       2 * TabAsistente->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
                       TabAsistente->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (QBoxLayout* cuerpo : TabAsistente->findChildren<QBoxLayout*>(QStringLiteral("CuerpoPagina"))) {
        cuerpo->setDirection(QBoxLayout::LeftToRight);
        QWidget* pagina = cuerpo->parentWidget();
        // The page's own layout keeps the measure it took with the body stacked: measured again, a page
        // narrowed once and then told a wider room stayed side by side where it no longer fitted.
        if (pagina && pagina->layout()) pagina->layout()->invalidate();
        if (pagina && pagina->minimumSizeHint().width() + alLado > width)
            cuerpo->setDirection(QBoxLayout::TopToBottom);
    }
    const auto partir = [this](bool enDos) {
        if (enDos == (filaSegunda_->indexOf(CmdModoBasico) >= 0)) return;
        (enDos ? filaBotones_ : filaSegunda_)->removeWidget(CmdModoBasico);
        (enDos ? filaSegunda_ : filaBotones_)->addWidget(CmdModoBasico);
    };
    partir(false);
    layout()->invalidate();
    layout()->activate();
    if (layout()->totalMinimumSize().width() > width) partir(true);
    // Qt sized the wizard before it first showed to two thirds of the screen at most: it opens as large as
    // its tallest page asks instead, and the placement bounds it by the room, so that a page that scrolls
    // down has all the room's height.
    if (!tamanoTomado_) {
        tamanoTomado_ = true;
        layout()->invalidate();
        layout()->activate();
        resize(size().expandedTo(layout()->totalSizeHint()));
    }
}

// ---- Pages ---------------------------------------------------------------------------------------

void FrmAsistenteConfig::construirPaginas() {
    const QStringList& titulos = TitulosPaginas();
    paginaLogo = new PaginaLogoEstilo(nullptr);
    paginaEfc = new PaginaEfcElectronica(nullptr);
    paginaMedios = new PaginaMediosPago(nullptr);

    // The support line closes the pages that ask for data.
    auto conSoporte = [](QWidget* contenido) {
        auto* pagina = new QWidget;
        auto* lay = new QVBoxLayout(pagina);
        lay->addWidget(contenido, 1);
        auto* soporte = ui::named<QLabel>(pagina, "LblSoporte", kSoporte);
        soporte->setWordWrap(true);
        lay->addWidget(soporte);
        return pagina;
    };

    QWidget* datos =
        construirPaginaPorTabla(kDatosEmpresa, QStringLiteral("Complete los datos de su empresa"));
    QWidget* facturacion = construirPaginaPorTabla(kFacturacion, QString());
    QWidget* rubro = construirPaginaPorTabla(kRubroNegocio,
                                             QStringLiteral("Marque las opciones segun el tipo de empresa"));

    // "¿Usa impresora fiscal?" with its button, on the invoicing page.
    auto* fiscal = new QWidget(facturacion);
    auto* filaFiscal = new QHBoxLayout(fiscal);
    filaFiscal->setContentsMargins(0, 0, 0, 0);
    filaFiscal->addWidget(new QLabel(QStringLiteral("¿Usa impresora fiscal?"), fiscal));
    cmdConfigurara =
        ui::named<QPushButton>(fiscal, "cmdConfigurara", QStringLiteral("Configurara en esta pc"));
    cmdConfigurara->setAutoDefault(false);
    filaFiscal->addWidget(cmdConfigurara);
    filaFiscal->addStretch();
    static_cast<QVBoxLayout*>(facturacion->layout())->insertWidget(1, fiscal);

    auto desplazable = [](QWidget* pagina) { return new PaginaDesplazable(pagina); };
    TabAsistente->addTab(desplazable(conSoporte(datos)), titulos[kDatosEmpresa]);
    TabAsistente->addTab(desplazable(paginaLogo), titulos[kLogoEstilo]);
    TabAsistente->addTab(desplazable(conSoporte(facturacion)), titulos[kFacturacion]);
    TabAsistente->addTab(desplazable(conSoporte(paginaEfc)), titulos[kEfcElectronica]);
    TabAsistente->addTab(desplazable(conSoporte(rubro)), titulos[kRubroNegocio]);
    TabAsistente->addTab(desplazable(paginaMedios), titulos[kMediosPago]);
}

// A page made of its table rows: a heading, then each captioned frame with its boxes, then the boxes
// outside frames, each in the order of the table.
QWidget* FrmAsistenteConfig::construirPaginaPorTabla(int pagina, const QString& encabezado) {
    auto* pag = new QWidget;
    auto* lay = new QVBoxLayout(pag);
    if (!encabezado.isEmpty()) {
        auto* titulo = new QLabel(encabezado, pag);
        QFont fuente = titulo->font();
        fuente.setBold(true);
        titulo->setFont(fuente);
        titulo->setAlignment(Qt::AlignCenter);
        lay->addWidget(titulo);
    }
    QMap<QString, QFormLayout*> marcos;
    QFormLayout* sueltos = nullptr;
    for (const VinculoAsistente& fila : CatalogoAsistente()) {
        if (fila.tab != pagina) continue;
        QFormLayout* destino = nullptr;
        if (fila.frame.isEmpty()) {
            if (!sueltos) {
                sueltos = new QFormLayout;
                sueltos->setRowWrapPolicy(QFormLayout::WrapLongRows);
                lay->addLayout(sueltos);
            }
            destino = sueltos;
        } else if (!(destino = marcos.value(fila.frame))) {
            auto* marco = new QGroupBox(fila.frame, pag);
            destino = new QFormLayout(marco);
            // A caption goes above its box where the page is too narrow for both side by side.
            destino->setRowWrapPolicy(QFormLayout::WrapLongRows);
            marcos.insert(fila.frame, destino);
            lay->addWidget(marco);
        }
        QWidget* control = nullptr;
        switch (fila.kind) {
            case settings::ControlKind::CheckBox: {
                auto* casilla = new QCheckBox(fila.caption, pag);
                control = casilla;
                destino->addRow(casilla);
                break;
            }
            case settings::ControlKind::ComboBox: {
                auto* combo = new QComboBox(pag);
                combo->setEditable(false);
                control = combo;
                destino->addRow(fila.caption, combo);
                break;
            }
            default: {
                auto* caja = new QLineEdit(pag);
                if (fila.maxLength > 0) kv::LimitarTecleo(caja, fila.maxLength);
                control = caja;
                if (fila.label.isEmpty()) {
                    destino->addRow(fila.caption, caja);
                } else {
                    auto* conNota = new QWidget(pag);
                    auto* h = new QHBoxLayout(conNota);
                    h->setContentsMargins(0, 0, 0, 0);
                    h->addWidget(caja, 1);
                    h->addWidget(new QLabel(fila.label, conNota));
                    destino->addRow(fila.caption, conNota);
                }
                break;
            }
        }
        control->setObjectName(fila.nombreObjeto());
        if (!fila.ayuda.isEmpty()) control->setToolTip(fila.ayuda);
    }
    lay->addStretch();
    return pag;
}

// Every row of the table reaches its control by object name; the binding properties come from the
// table, whoever built the control.
void FrmAsistenteConfig::vincularControles() {
    for (const VinculoAsistente& fila : CatalogoAsistente()) {
        QWidget* w = findChild<QWidget*>(fila.nombreObjeto());
        if (!w) continue;
        w->setProperty(ui::kDataField, fila.key);
        w->setProperty(ui::kTag, fila.tag);
        if (fila.index >= 0) w->setProperty(ui::kIndex, fila.index);
        controles_.insert(fila.nombreObjeto().toLower(), w);
        if (fila.name == QLatin1String("txtfields")) {
            if (auto* caja = qobject_cast<QLineEdit*>(w)) txtfields.insert(fila.index, caja);
        } else if (fila.name == QLatin1String("ChkFields")) {
            if (auto* casilla = qobject_cast<QCheckBox*>(w)) ChkFields.insert(fila.index, casilla);
        }
    }
    CmbIva = findChild<QComboBox*>(QStringLiteral("CmbIva"));
    for (QLineEdit* caja : std::as_const(txtfields)) conectarCaja(caja);
    for (QCheckBox* casilla : std::as_const(ChkFields))
        ui::connect(casilla, &QCheckBox::stateChanged, this, [this](int) { ChkFields_Click(); });
    if (paginaMedios) {
        ui::connect(paginaMedios, &PaginaMediosPago::CampoActual, this,
                    [this](QLineEdit* caja) { CampoActual = caja; });
        ui::connect(paginaMedios, &PaginaMediosPago::ImgBusca_Click, this, [this] { CmdConsultar(); });
    }
}

void FrmAsistenteConfig::conectarCaja(QLineEdit* caja) {
    caja->installEventFilter(this);
    ui::connect(caja, &QLineEdit::textChanged, this, [this, caja] { txtfields_Change(caja); });
}

QWidget* FrmAsistenteConfig::control(const VinculoAsistente& fila) const {
    return controles_.value(fila.nombreObjeto().toLower());
}

QLineEdit* FrmAsistenteConfig::cajaDeClave(const QString& clave) const {
    for (const VinculoAsistente& fila : CatalogoAsistente()) {
        if (sameText(fila.key, clave))
            if (auto* caja = qobject_cast<QLineEdit*>(control(fila))) return caja;
    }
    return nullptr;
}

QCheckBox* FrmAsistenteConfig::casillaDeClave(const QString& clave) const {
    for (const VinculoAsistente& fila : CatalogoAsistente()) {
        if (sameText(fila.key, clave))
            if (auto* casilla = qobject_cast<QCheckBox*>(control(fila))) return casilla;
    }
    return nullptr;
}

QRadioButton* FrmAsistenteConfig::opcion(const QString& nombre) const {
    return findChild<QRadioButton*>(nombre);
}

// ---- Start-up ------------------------------------------------------------------------------------

void FrmAsistenteConfig::Form_Load() {
    const qinw::QinWUtil& u = qinw::util();
    // The settings the database refuses to give are noted and told once, at the end.
    kv::CargaCfg carga;
    ClavesNoLeidas.Vaciar();
    const std::vector<core::Step> pasos = {
        [this] {
            if (VerificaConexion) VerificaConexion();
        },
        [this] { kv::AplicarEstilo(this, true, -1); },
        [this] { RutaImagenes = kv::Cfg(QStringLiteral("RutaImagenes")).trimmed(); },
        [this] {
            irA(sameText(kv::gParametroAdicional, QStringLiteral("Logo")) ? kLogoEstilo : kDatosEmpresa);
        },
        [this, &carga] {
            // The tax conditions refused, the combo cannot show the stored one: it is not written back.
            const kv::DB_Dll::RechazosCallados callados(kv::gDB());
            CargarCombo();
            if (callados.Rechazo())
                carga.Anotar(QStringLiteral("CONDIVAEMPRESA"), callados.Rechazo()->description());
        },
        [this] { CargarCfg(); },
        [this, &u] { u.PrepararFormulario(this, 0); },
        [this] {
            QLineEdit* cuit = cajaDeClave(QStringLiteral("WSFE_CUIT"));
            if (cuit && cuit->text().trimmed().isEmpty())
                cuit->setText(kv::Cfg(QStringLiteral("CUIT")).remove(u'-'));
        },
        [this] {
            QLineEdit* formularios = cajaDeClave(QStringLiteral("RUTA_FORMULARIOS_EFACTURA"));
            if (formularios && formularios->text().trimmed().isEmpty())
                formularios->setText(station::programFolderText(QStringLiteral("RPTS_EFACTURA\\")));
        },
        [this] { paginaEfc->ElegirModoSegunDireccion(); },
        [this] { RutaImagenes = kv::Cfg(QStringLiteral("RutaImagenes")); },
        [this] {
            paginaLogo->RutaImagenes = RutaImagenes;
            paginaLogo->MostrarLogo();
        },
        [this, &carga] {
            // The accounts refused, the rows show neither the stored accounts' descriptions nor the free
            // rows' accounts: none of them is written back.
            const kv::DB_Dll::RechazosCallados callados(kv::gDB());
            paginaMedios->LoadMpMasUsados();
            if (!callados.Rechazo()) return;
            for (const QString& clave : wizard::PaginaMediosPago::ClavesFilas())
                carga.Anotar(clave, callados.Rechazo()->description());
        },
        [this] { LimitarCajas(); },
        [this] { kv::AplicarEstilo(this, true, -1); },
    };
    ui::forgetLoaded(*this);
    const bool cargado = core::runSteps(pasos, [&u](const core::AppError& error) {
        return u.MostrarError(error, 0, QStringLiteral("Load"));
    });
    AnotarNoLeidas(carga);
    if (cargado) ui::rememberLoaded(*this);
}

void FrmAsistenteConfig::AnotarNoLeidas(const kv::CargaCfg& carga) {
    ClavesNoLeidas.Agregar(carga);
    QList<QWidget*> controles;
    for (const VinculoAsistente& fila : CatalogoAsistente()) {
        if (QWidget* w = control(fila)) controles << w;
    }
    settings::MarcarNoLeidos(controles, ClavesNoLeidas);
    if (carga.Externa()) carga.Avisar();
}

void FrmAsistenteConfig::CargarCombo() {
    core::runIgnoringFailures({
        [this] {
            if (!CmbIva) return;
            settings::LlenarCondicionesIva(CmbIva);
            if (CmbIva->count() > 0) CmbIva->setCurrentIndex(0);
        },
        [this] {
            for (QComboBox* tipo : std::as_const(paginaMedios->CmbTipoMP)) {
                tipo->clear();
                tipo->addItems({QStringLiteral("Efectivo"), QStringLiteral("Tarjeta"),
                                QStringLiteral("Cheque"), QStringLiteral("Otros")});
                tipo->setCurrentIndex(0);
            }
        },
    });
}

// ---- Navigation ----------------------------------------------------------------------------------

void FrmAsistenteConfig::irA(int pagina) { TabAsistente->setCurrentIndex(pagina); }

bool FrmAsistenteConfig::facturaElectronica() const {
    const QCheckBox* casilla = ChkFields.value(177);
    return casilla && casilla->checkState() == Qt::Checked;
}

void FrmAsistenteConfig::TabAsistente_Click(int) {
    const int actual = TabAsistente->currentIndex();
    const QString titulo = TabAsistente->tabText(actual);
    const QStringList& titulos = TitulosPaginas();
    core::runIgnoringFailures({
        [&] {
            const bool primera = sameText(titulo, titulos[kDatosEmpresa]);
            const bool ultima = sameText(titulo, titulos[kMediosPago]);
            CmdAnterior->setEnabled(!primera);
            CmdSiguiente->setEnabled(!ultima);
        },
        [&] {
            if (sameText(titulo, titulos[kMediosPago]) && !paginaMedios->TxtMp.isEmpty())
                paginaMedios->TxtMp[0]->setFocus();
        },
        [&] {
            if (!sameText(titulo, titulos[kLogoEstilo])) return;
            RutaImagenes = kv::Cfg(QStringLiteral("RutaImagenes"));
            paginaLogo->RutaImagenes = RutaImagenes;
            paginaLogo->MostrarLogo();
        },
        [&] {
            if (actual == kMediosPago) paginaMedios->LoadMpMasUsados();
        },
    });
}

void FrmAsistenteConfig::CmdSiguiente_Click() {
    const int actual = TabAsistente->currentIndex();
    const QStringList& titulos = TitulosPaginas();
    if (actual == kFacturacion) {
        irA(actual + (facturaElectronica() ? 1 : 2));
    } else if (sameText(TabAsistente->tabText(actual), titulos[kMediosPago])) {
        CmdSiguiente->setEnabled(false);
    } else {
        CmdAnterior->setEnabled(true);
        irA(actual + 1);
        if (sameText(TabAsistente->tabText(TabAsistente->currentIndex()), titulos[kMediosPago]))
            CmdSiguiente->setEnabled(false);
    }
}

void FrmAsistenteConfig::CmdAnterior_Click() {
    const int actual = TabAsistente->currentIndex();
    const QStringList& titulos = TitulosPaginas();
    if (actual == kRubroNegocio) {
        irA(actual - (facturaElectronica() ? 1 : 2));
    } else if (sameText(TabAsistente->tabText(actual), titulos[kDatosEmpresa])) {
        CmdAnterior->setEnabled(false);
    } else {
        irA(actual - 1);
        if (sameText(TabAsistente->tabText(TabAsistente->currentIndex()), titulos[kDatosEmpresa]))
            CmdAnterior->setEnabled(false);
    }
}

void FrmAsistenteConfig::ChkFields_Click() {
    TabAsistente->setTabEnabled(kEfcElectronica, facturaElectronica());
}

// ---- Text boxes, checks and lookups --------------------------------------------------------------

bool FrmAsistenteConfig::eventFilter(QObject* objeto, QEvent* evento) try {
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    if (!caja) return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
        case QEvent::FocusIn: {
            CampoActual = caja;
            QPalette p = caja->palette();
            p.setColor(QPalette::Base, Qt::cyan);
            caja->setPalette(p);
            caja->selectAll();
            break;
        }
        case QEvent::FocusOut: {
            // Switching windows (a message box included) is not leaving the field.
            const auto razon = static_cast<QFocusEvent*>(evento)->reason();
            if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason) break;
            if (!validando_) CampoValida(caja);
            QPalette p = caja->palette();
            p.setColor(QPalette::Base, Qt::white);
            p.setColor(QPalette::Text, Qt::black);
            caja->setPalette(p);
            break;
        }
        case QEvent::KeyPress: {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_F2 || tecla == Qt::Key_F5) break; // the form's keys
            txtfields_KeyDown(caja, tecla);
            if (qinw::controles().EsTeclaAvance(tecla)) return true;
            break;
        }
        default: break;
    }
    return QDialog::eventFilter(objeto, evento);
} catch (const ui::ProgramEnded&) {
    return true;
}

void FrmAsistenteConfig::txtfields_KeyDown(QLineEdit* caja, int tecla) {
    CampoActual = caja;
    if (!qinw::controles().EsTeclaAvance(tecla)) return;
    CampoValida(caja);
    if (!CampoInvalido) {
        validando_ = true; // leaving a box that has just been checked checks nothing more
        qinw::controles().PasarAlSiguiente(caja);
        validando_ = false;
    }
}

void FrmAsistenteConfig::txtfields_Change(QLineEdit* caja) {
    CampoInvalido = false;
    if (!esPuntoDeVenta(campoDe(caja)) || caja->text().isEmpty()) return;
    if (!esNumero(caja->text())) {
        // The last character goes until what is left reads as a number: in one change, so that a long
        // text pasted or stored there does not run this handler once per character it loses.
        // No text holding a character that no number has reads as a number.
        static const QRegularExpression ajeno(QStringLiteral("[^0-9.,+\\-eEinfatyINFATY \\t]"));
        QString numero = caja->text().chopped(1);
        if (const qsizetype p = numero.indexOf(ajeno); p >= 0) numero.truncate(p);
        while (!numero.isEmpty() && !esNumero(numero)) numero.chop(1);
        caja->setText(numero);
        if (caja->isVisible()) caja->setFocus();
    }
}

void FrmAsistenteConfig::CampoValida(QLineEdit* control) {
    CampoInvalido = false;
    if (!control) return;
    const QString campo = campoDe(control).trimmed();
    if (sameText(campo, QStringLiteral("MP"))) {
        paginaMedios->CampoValida(control);
        CampoInvalido = false;
        return;
    }
    if (sameText(campo, QStringLiteral("NOMBRE"))) {
        if (control->text().trimmed().isEmpty()) {
            CampoInvalido = true;
            validando_ = true;
            mensaje(QStringLiteral("Debe informar el nombre de la empresa"));
            validando_ = false;
        }
        return;
    }
    if (!esPuntoDeVenta(campo)) return;
    const QString texto = control->text();
    if (texto.isEmpty()) return;
    QString falla;
    if (texto.size() > 4)
        falla = QStringLiteral("No puede superar los 4 digitos");
    else if (numeroInicial(texto) == 0)
        falla = QStringLiteral("Debe informar un campo numerico mayor a cero");
    else if (!esNumero(texto))
        falla = QStringLiteral("Solo podes poner numero");
    if (falla.isEmpty()) {
        control->setText(QStringLiteral("%1").arg(qlonglong(std::llround(qinw::util().TextoAMoneda(texto))),
                                                  4, 10, QLatin1Char('0')));
        return;
    }
    CampoInvalido = true;
    validando_ = true;
    control->setFocus();
    mensaje(falla);
    validando_ = false;
}

void FrmAsistenteConfig::CmdConsultar() {
    QLineEdit* caja = CampoActual.data();
    if (!caja) return;
    const QString tag = tagDe(caja).trimmed();
    if (tag.isEmpty()) return;
    if (sameText(tag, QStringLiteral("MA_CUENTAS"))) {
        // The payment page looks the account up and presses Enter on its code box.
        paginaMedios->Consultar(caja);
        return;
    }
    if (sameText(tag, QStringLiteral("FECHA"))) {
        // A calendar closed without a date leaves the box as it was: the last date of another lookup,
        // or none, would replace what is typed there. Enter is pressed all the same.
        if (qinw::util().MostrarCalendario(FechaCalendario)) caja->setText(FechaCalendario);
    } else {
        QString tabla = tag, descripcion, codigo, adicional;
        settings::ConsultaPorTabla(tabla, descripcion, codigo, adicional, -1, QString());
        // Nothing chosen is the empty code, as for the payment codes.
        caja->setText(codigo.trimmed());
    }
    txtfields_KeyDown(caja, Qt::Key_Return);
}

// ---- Accept, cancel, close and hand-over ---------------------------------------------------------

bool FrmAsistenteConfig::CmdAceptar_Click() {
    // F2 pressed again while a message of the accept is open starts nothing.
    if (aceptando_) return false;
    // An accept that ends the program does not drop unasked what another window holds (the settings
    // form that opened the wizard, say).
    if (!ModoCompleto && !ui::mayEndProgram(this)) return false;
    aceptando_ = true;
    CampoInvalido = false;
    const bool hecho = GrabarCfg();
    aceptando_ = false;
    if (hecho) ui::rememberLoaded(*this);
    if (hecho && !ModoCompleto) ui::interaction().endProgram(0);
    return hecho;
}

void FrmAsistenteConfig::cmdCancelar_Click() {
    // An accept under way ends by itself: cancelling inside it would lose it unsaid.
    if (aceptando_) return;
    if (ui::mayEndProgram(this)) ui::interaction().endProgram(0);
}

void FrmAsistenteConfig::CmdModoBasico_Click() {
    // Without the full form to go to, nothing is accepted either.
    if (!ui::hookInstalled(bool(MostrarConfiguracionCompleta), QStringLiteral("La configuración completa")))
        return;
    // The full form first asks whether what is typed on it may go; kept, the wizard stores nothing. The
    // wizard stays open beside the form: its ways out end the program as before, each asking first while
    // the form holds typed work.
    MostrarConfiguracionCompleta([this] {
        ModoCompleto = true;
        const bool hecho = CmdAceptar_Click();
        ModoCompleto = false;
        return hecho;
    });
}

void FrmAsistenteConfig::cmdConfigurara_Click() {
    if (ui::hookInstalled(bool(LanzarConfiguradorFiscal), QStringLiteral("El configurador fiscal")))
        LanzarConfiguradorFiscal();
}

void FrmAsistenteConfig::closeEvent(QCloseEvent* event) try {
    // Closing the wizard that the program started in ends the program, also once the full form is open
    // beside it (what is typed there is asked about first).
    const bool terminaPrograma = EsModoAsistente(kv::gParametroAdicional) && !ModoCompleto;
    // Nor while an accept is under way: it ends the program itself once stored.
    if (aceptando_ || (terminaPrograma && !ui::mayEndProgram(this))) {
        event->ignore();
        return;
    }
    event->accept();
    if (terminaPrograma) ui::interaction().endProgram(0);
} catch (const ui::ProgramEnded&) {}

void FrmAsistenteConfig::keyPressEvent(QKeyEvent* event) try {
    // Escape does not close the wizard: closing it may end the program.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
} catch (const ui::ProgramEnded&) {}

} // namespace wizard
