#include "app/FrmConfiguracionPro.h"

#include "app/Bases.h"
#include "app/Inicio.h"
#include "app/Lanzador.h"
#include "config/Cfg.h"
#include "config/Preload.h"
#include "config/Tema.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "images/CarpetasImagenes.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/ini/Ini.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/UnsavedChanges.h"
#include "settings/Aceptar.h"
#include "settings/CierreCaja.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"
#include "settings/GruposDepositos.h"
#include "settings/Imagenes.h"
#include "settings/avanzado/FrmConfigAvanzado.h"
#include "wizard/FrmAsistenteConfig.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>

#include <optional>
#include <utility>

namespace kv {

namespace {

constexpr long kRutaNoEncontrada = 76;

const QString kRutaImagenesPorDefecto = QStringLiteral("Imagenes\\ImagenesWeb\\");
// The suite's request-scanning program, as the installation ships it.
const QString kProgramaEscaneo = QStringLiteral("KVESCANEO.exe");
// The suite's fiscal device set-up program, as the installation ships it.
const QString kConfiguradorFiscal = QStringLiteral("KVFISCAL.exe");
// The example address of the article-barcode web service shown beside its setting.
const QString kEjemploServicioArticulos = QStringLiteral("http://servidor:5715/Api/getDC_ArticuloBarra/");

using core::sameText;

} // namespace

ModoInicio ModoDeInicio(bool vuelveDeModo, const QString& iniciaModoAvanzado,
                        const QString& parametroAdicional) {
    if (vuelveDeModo) return ModoInicio::Completo;
    if (sameText(iniciaModoAvanzado.trimmed(), QStringLiteral("SI"))) return ModoInicio::Avanzado;
    if (sameText(parametroAdicional, QStringLiteral("A")) ||
        sameText(parametroAdicional, QStringLiteral("Logo")))
        return ModoInicio::Asistente;
    return ModoInicio::Completo;
}

const QStringList& LayoutsImportacion() {
    static const QStringList layouts = {
        QStringLiteral("Codigo,Descripcion,Cantidad (Sep: TAB)"),
        QStringLiteral("Codigo,Descripcion,Cantidad (Sep: ,) coma"),
        QStringLiteral("Codigo,Cantidad             (Sep: TAB)"),
        QStringLiteral("Codigo,Cantidad             (Sep: ,) coma"),
        QStringLiteral("Codigo,Cantidad             (Sep: +) Simbolo mas"),
        QStringLiteral("Codigo (Solo para productos Pesables)"),
        QStringLiteral("Cantidad; Codigo; Descripcion; otro (sep ;)"),
    };
    return layouts;
}

FrmConfiguracionPro::FrmConfiguracionPro(QWidget* parent)
    : QMainWindow(parent), formulario_(new settings::FormularioConfiguracion(this)) {
    setObjectName(QStringLiteral("FrmConfiguracionPro"));
    setWindowTitle(QStringLiteral("Configuración del Sistema"));
    setCentralWidget(formulario_);
    resize(settings::kAnchoInicial, settings::kAltoInicial);

    conectarPasos();
    ui::connect(formulario_->CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    ui::connect(formulario_->cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
    ui::connect(formulario_->CmdEscaneo, &QPushButton::clicked, this, [this] { CmdEscaneo_Click(); });
    ui::connect(formulario_->cmdAsisitente, &QPushButton::clicked, this, [this] {
        if (MostrarAsistente) MostrarAsistente(*this);
    });
    ui::connect(formulario_->CmdAvanzado, &QPushButton::clicked, this, [this] {
        // The editor comes back to this form: until then, what is typed here is still the operator's work.
        if (MostrarAvanzado && MostrarAvanzado(*this)) ui::setAside(*this);
    });
}

FrmConfiguracionPro::~FrmConfiguracionPro() = default;

// What only the program can join to the form: the advanced editor and the wizard (which come back to
// this window), the login list's rename and the image folder's choice.
void FrmConfiguracionPro::conectarPasos() {
    settings::FormularioConfiguracion& f = *formulario_;
    // The advanced editor and the wizard hand back to the full form the same way. Loading the form again
    // puts the stored values over what it shows: what the operator typed there since it was loaded goes
    // only when he says so, and before the window handing over has done anything.
    static constexpr auto volverDelModo = [](FrmConfiguracionPro& frm) {
        return [&frm](const std::function<bool()>& antes) {
            if (ui::hasUnsavedChanges(frm) && !ui::leaveWithoutSaving()) return false;
            if (antes && !antes()) return false;
            frm.formulario().VuelveDeModo = true;
            frm.Form_Load();
            frm.show();
            return true;
        };
    };
    MostrarAvanzado = [](FrmConfiguracionPro& frm) {
        auto* avanzado = new settings::FrmConfigAvanzado(&frm);
        avanzado->MostrarConfiguracionCompleta = volverDelModo(frm);
        avanzado->Salir = [&frm] { frm.Form_Unload(); };
        avanzado->Form_Load();
        avanzado->show();
        // It takes the settings form's place: the keyboard goes with it, also under window managers that
        // give a window shown as another hides no keyboard of its own.
        avanzado->activateWindow();
        return true;
    };
    // The wizard is created on first use and starts once; later calls show it again.
    MostrarAsistente = [](FrmConfiguracionPro& frm) {
        auto* asistente = frm.findChild<wizard::FrmAsistenteConfig*>(QString(), Qt::FindDirectChildrenOnly);
        if (!asistente) {
            asistente = new wizard::FrmAsistenteConfig(&frm);
            asistente->MostrarConfiguracionCompleta = volverDelModo(frm);
            asistente->LanzarConfiguradorFiscal = [] {
                QString programa = kConfiguradorFiscal;
                QString parametro = QStringLiteral("Asistente");
                long proceso = 0;
                MenuExes(programa, parametro, proceso);
            };
            asistente->VerificaConexion = [] {
                QString cadenaConexion;
                VerificaConexion(false, QString(), cadenaConexion, 3);
            };
            asistente->Form_Load();
        }
        asistente->show();
        asistente->raise();
        return true;
    };
    f.RenombrarBaseArchivo = RenombrarBaseArchivo;
    for (int i = 0; i < f.OptImagen.size(); ++i)
        ui::connect(f.OptImagen[i], &QRadioButton::clicked, this, [this, i] { alElegirOpcionImagen(i); });
}

void FrmConfiguracionPro::Form_Load() {
    settings::FormularioConfiguracion& f = *formulario_;
    // The start reads the workstation's files tens of times (style, fonts, check boxes, the last
    // connection): each is read once, and what the start writes to them is read back as written.
    const ini::ReadOnce lecturaUnica;
    bool modoTomado = false;
    // From the connection step on (its preload included), the settings the database refuses to give are
    // noted and told once, at the end.
    std::optional<CargaCfg> carga;
    // Once connected, a table the database refuses to give shows no box of its own either: one refusal is
    // told once per load, in the same message, and what failed only because of it is no second failure.
    std::optional<DB_Dll::RechazosCallados> callados;

    const std::vector<core::Step> inicio = {
        [&carga, &f] {
            carga.emplace();
            f.ClavesNoLeidas.Vaciar();
        },
        [] {
            QString cadenaConexion;
            VerificaConexion(false, QString(), cadenaConexion, 3);
        },
        [&callados] { callados.emplace(gDB()); },
        [this] { AplicarEstilo(this, true, -1); },
        [this] {
            RutaImagenesActual = Cfg(QStringLiteral("RutaImagenes")).trimmed();
            elegirOpcionImagen();
        },
        [&f] { f.OptImagen[4]->setText(QStringLiteral("Imagenes\\") + gDB().gDBName.trimmed()); },
        [] { images::CrearCarpetaImagenesWeb(gDB().gDBName); },
        [this, &f] {
            if (Cfg(QStringLiteral("RutaImagenes")).trimmed().isEmpty() &&
                !CfgNoLeida(QStringLiteral("RutaImagenes")))
                GrabaCfg(QStringLiteral("RutaImagenes"), kRutaImagenesPorDefecto);
            RutaImagenesActual = Cfg(QStringLiteral("RutaImagenes")).trimmed();
            f.RutaImagenes = RutaImagenesActual;
        },
        [this] { AsignarIcono(this); },
        [this] { qinw::util().PrepararFormulario(this, 0); },
        [this, &f, &modoTomado] {
            const ModoInicio modo =
                ModoDeInicio(f.VuelveDeModo, Cfg(QStringLiteral("INICIAMODOAVANZADO_") + gUsuarioLogeado),
                             gParametroAdicional);
            std::function<bool(FrmConfiguracionPro&)> mostrar;
            if (modo == ModoInicio::Avanzado) mostrar = MostrarAvanzado;
            if (modo == ModoInicio::Asistente) mostrar = MostrarAsistente;
            if (mostrar && mostrar(*this)) {
                hide();
                modoTomado = true;
            }
        },
    };
    const std::vector<core::Step> formularioCompleto = {
        [] {
            if (Cfg(QStringLiteral("HabilitaGridTPV")).trimmed().isEmpty() &&
                !CfgNoLeida(QStringLiteral("HabilitaGridTPV")))
                GrabaCfg(QStringLiteral("HabilitaGridTPV"), QStringLiteral("SI"));
        },
        [&f] { f.CargarCfg(); },
        [this] { GrabaCfg(QStringLiteral("LenDescripcion"), FnLenDesc()); },
        [this] { mostrarFondo(); },
        [&f] { f.SSTab1->setCurrentIndex(0); },
        [&f] {
            QLineEdit* ayuda = f.txt(QStringLiteral("CarpetaAyuda"));
            if (ayuda->text().trimmed().isEmpty())
                ayuda->setText(station::programFolderText(QStringLiteral("HTMLHELP\\")));
        },
        [&f] { f.SSTab8->setCurrentIndex(0); },
        [&f] {
            f.ConfidencialidadAlCargar =
                sameText(Cfg(QStringLiteral("SS_Confidencialidad")), QStringLiteral("SI"));
        },
        [&f] { settings::CargarUnegGrupos(f); },
        [&f] {
            f.CmbImportaMov->clear();
            f.CmbImportaMov->addItems(LayoutsImportacion());
            f.CmbImportaMov->setEditText(Cfg(QStringLiteral("ImportaMov")));
        },
        [&f] { f.chk(QStringLiteral("CobranzaPFSoloEfectivo"))->setVisible(gPrecarga.UsaFacturaProforma); },
        [&f] {
            f.TxtCtaDifMercaderia->setText(Cfg(QStringLiteral("CuentaDifMercaderia")));
            f.TxtCtaDifMercaderiaIVA->setText(Cfg(QStringLiteral("CuentaDifMercaderiaIVA")));
        },
        [&f] { settings::CargarCierreCaja(f); },
        [&f] {
            // The example is read whole or not at all: its box is never narrower than the address.
            f.Text2->setText(kEjemploServicioArticulos);
            const QFontMetrics letras = f.Text2->fontMetrics();
            f.Text2->setMinimumWidth(f.Text2->sizeHint().width() -
                                     17 * letras.horizontalAdvance(QLatin1Char('x')) +
                                     letras.horizontalAdvance(kEjemploServicioArticulos));
        },
        // What the save compares with: the values as the form shows them after the whole start.
        [&f] { settings::RecordarValoresCargados(f); },
        [this] { ui::rememberLoaded(*this); },
    };

    // A step that fails because of the refusal kept quiet (it raises that refusal, or the refusal came back
    // in its own reads) stays quiet: the refusal is told at the end. A failure for another reason (another
    // table refused, a lost link) shows its own box.
    int calladosAlEmpezar = 0;
    const auto mismoRechazo = [](const core::AppError& a, const core::AppError& b) {
        return a.number() == b.number() && a.description() == b.description();
    };
    const core::Reporter informar = [&](const core::AppError& error) {
        if (error.number() == kRutaNoEncontrada) return int(core::kIgnore);
        if (callados && callados->Rechazo()) {
            const ado::Error& nombrado = *callados->Rechazo();
            const bool rechazoDelPaso = callados->Callados() > calladosAlEmpezar && callados->Ultimo();
            if (rechazoDelPaso ? mismoRechazo(*callados->Ultimo(), nombrado) : mismoRechazo(error, nombrado))
                return int(core::kIgnore);
        }
        return qinw::util().MostrarError(error, 0, QStringLiteral("Form_Load"));
    };
    // Each step notes where the quiet refusals stood when it began.
    const auto anotandoRechazos = [&](const std::vector<core::Step>& pasos) {
        std::vector<core::Step> out;
        for (const core::Step& paso : pasos)
            out.push_back([&, paso] {
                calladosAlEmpezar = callados ? callados->Callados() : 0;
                paso();
            });
        return out;
    };
    otroModo_ = false;
    ui::forgetLoaded(*this);
    const bool iniciado = core::runSteps(anotandoRechazos(inicio), informar);
    otroModo_ = modoTomado;
    if (iniciado && !modoTomado) core::runSteps(anotandoRechazos(formularioCompleto), informar);
    if (!carga) return;
    settings::AnotarNoLeidas(f, *carga);
    // A refusal no reader noted as a setting or a list is still told, with its reason, also when other
    // refusals were noted.
    if (callados && callados->Rechazo() && !carga->Dicho(callados->Rechazo()->description()))
        carga->Anotar(QStringLiteral("parte de los datos de la ventana"), callados->Rechazo()->description(),
                      false);
    callados.reset();
    if (carga->Externa()) carga->Avisar();
}

// Selects the image-folder option the stored folder names; the last test that holds wins. Each option
// selected stores its folder at once and reads it back, so the tests after it see the folder as stored.
void FrmConfiguracionPro::elegirOpcionImagen() {
    settings::FormularioConfiguracion& f = *formulario_;
    const QString base = gDB().gDBName.trimmed();
    const std::pair<int, QString> pruebas[] = {{1, QStringLiteral("ImagenesWeb1")},
                                               {2, QStringLiteral("ImagenesWeb2")},
                                               {3, QStringLiteral("ImagenesWeb3")},
                                               {4, base}};
    for (const auto& [opcion, nombre] : pruebas) {
        if (nombre.isEmpty() || !RutaImagenesActual.contains(nombre, Qt::CaseInsensitive)) continue;
        f.OptImagen[opcion]->setChecked(true);
        alElegirOpcionImagen(opcion);
    }
}

// A chosen image-folder option is stored at once, and the logo of that folder shown. Once stored, the
// choice is no change that leaving the form would lose.
void FrmConfiguracionPro::alElegirOpcionImagen(int opcion) {
    settings::FormularioConfiguracion& f = *formulario_;
    if (images::GrabarRutaImagen(opcion, gDB().gDBName))
        for (const QRadioButton* o : std::as_const(f.OptImagen)) ui::rememberStored(*o);
    RutaImagenesActual = Cfg(QStringLiteral("RutaImagenes")).trimmed();
    f.RutaImagenes = RutaImagenesActual;
    f.imglogo = images::LogoDeCarpeta(f.RutaImagenes);
    settings::Escalar_Imagen(f.imglogo, f.PicLogo);
}

// The background picture stored in TA_LOGOS; without the row the picture keeps what it showed.
void FrmConfiguracionPro::mostrarFondo() {
    ado::RecordsetPtr rs;
    gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_LOGOS WHERE IDLOGO = 'FONDO'"), rs, nullptr,
                         ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    if (rs && rs->state() == ado::adStateOpen && !rs->eof()) {
        QPixmap fondo;
        if (fondo.loadFromData(rs->fields(QStringLiteral("imagen")).value().toByteArray()))
            settings::Escalar_Imagen(fondo, formulario_->Imagen1);
    }
    gDB().CierraRecordset(rs);
}

int FrmConfiguracionPro::FnLenDesc() {
    int largo = 100;
    // Any failure answers the usual size.
    core::runIgnoringFailure([&] {
        ado::RecordsetPtr rs;
        gDB().AbrirRecordset(QStringLiteral("Select top 1 descripcion from v_mv_stock"), rs, nullptr,
                             ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        if (rs && rs->state() == ado::adStateOpen && !rs->eof()) {
            const long definido = rs->fields(QStringLiteral("Descripcion")).definedSize();
            if (definido > 0) largo = int(definido);
        }
        gDB().CierraRecordset(rs);
    });
    return largo;
}

void FrmConfiguracionPro::CmdAceptar_Click() {
    // Pressed again while its Accept runs (its reads and its notice let the event loop run), it starts
    // no second Accept inside the first.
    if (aceptando_) return;
    // The Accept ends the program: work typed into another window is not dropped unasked.
    if (!ui::mayEndProgram(this)) return;
    // A refused or failed Accept has said why and left the form as it was, for the operator to
    // correct and accept again; a stored one ends the program.
    bool grabado = false;
    {
        const QScopedValueRollback<bool> enCurso(aceptando_, true);
        grabado = settings::Aceptar(*formulario_);
    }
    if (grabado) Form_Unload();
}

void FrmConfiguracionPro::CmdEscaneo_Click() {
    QString comando = QStringLiteral("shell:") + kProgramaEscaneo;
    QString adicional;
    long resultado = 0;
    MenuExes(comando, adicional, resultado);
}

void FrmConfiguracionPro::cmdCancelar_Click() {
    // An Accept under way ends by itself: cancelling inside it would lose it unsaid.
    if (aceptando_) return;
    if (ui::mayEndProgram(this)) Form_Unload();
}

void FrmConfiguracionPro::Form_Unload() {
    hide();
    ui::interaction().endProgram(0);
}

void FrmConfiguracionPro::closeEvent(QCloseEvent* event) try {
    // Closing the form ends the program at once, unless another window holds work the operator keeps,
    // or an Accept is under way (it ends the program itself once stored).
    if (aceptando_ || !ui::mayEndProgram(this)) {
        event->ignore();
        return;
    }
    event->accept();
    Form_Unload();
} catch (const ui::ProgramEnded&) {}

} // namespace kv
