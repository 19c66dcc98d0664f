/*
 * A three-tab dialog for the Mercado Pago Point settings: the access token, the enabled payment
 * methods, and which Point terminals belong to each cash box. Previous and Next step through the
 * tabs, and Next on the last tab saves every setting in one write. Settings are read and written
 * in the "Mercado_Pago" group. Payment methods come from MA_CUENTAS and cash boxes from
 * V_TA_CAJAS. Each box's terminals are stored as a comma list under their own key. Keys the load
 * could not read are kept in noLeidas_ and are never written, so a failed read cannot overwrite
 * stored data.
 */
#include "online/frmConfigPoint.h"

#include "config/Cfg.h"
#include "config/Errores.h"
#include "config/MsgBoxTemporal.h"
#include "config/Tema.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/ado/Ado.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace kv {

namespace {

// Group holding every key this form reads and writes.
const QString kGrupo = QStringLiteral("Mercado_Pago");
const QString kSinAsignar = QStringLiteral("Sin asignar");
const QString kFalloAlGuardar = QStringLiteral("No se pudo guardar la configuración de Mercado Pago Point.");
// Designed sizes are in twips; dividing by 15 gives pixels, e.g. 8265 becomes 551.
constexpr int kTwipsPorPixel = 15;

// Values are trimmed, so stored surrounding blanks never reach the widgets.
QString leer(const QString& clave) { return Cfg(clave, kGrupo).trimmed(); }

bool grabar(const QString& clave, const QString& valor) {
    return GrabaCfg(clave, valor, QString(), false, kGrupo, true, false);
}

// Runs the steps in turn; a step that fails ends without a word and the next one runs.
void pasosSinAviso(const std::vector<core::Step>& pasos) {
    // Every error is answered with kIgnore, so runSteps moves on to the next step.
    core::runSteps(pasos, [](const core::AppError&) { return int(core::kIgnore); });
}

// An event the form does not trap: a failure, of any kind, is shown by the error reporter (OK only) and
// the form stays open.
void evento(const QString& rutina, const core::Step& paso) {
    const auto reportar = [&rutina](const core::AppError& e) { return TratamientoErrores(e, 0, rutina); };
    try {
        // Errors runSteps passes to its handler go to TratamientoErrores under the routine's name.
        core::runSteps({paso}, reportar);
    } catch (const std::exception& e) {
        // A standard exception that still escapes is wrapped as error -1 and reported the same
        // way.
        reportar(core::AppError(-1, core::describeFailure(e), rutina));
    }
}

QTreeWidget* nuevaLista(QWidget* padre, const char* nombre) {
    // The lists are flat, so the root decoration column is turned off.
    auto* lista = ui::named<QTreeWidget>(padre, nombre);
    lista->setRootIsDecorated(false);
    return lista;
}

} // namespace

frmConfigPoint::frmConfigPoint(QWidget* parent) : QDialog(parent) {
    ui::withoutMinimiseOrMaximise(*this);
    // The widgets must exist before loading, since every load step writes into them.
    construir();
    // Load. What the database refuses to give is said once, and left as stored by every save of the form.
    {
        CargaCfg carga;
        // Columns are set up before the rows are filled; CargarMediosDePago comes before
        // CargarConfiguracion so that the stored methods find their rows to tick.
        PrepararListas();
        {
            const DB_Dll::RechazosCallados callados(gDB());
            pasosSinAviso({[this] { CargarMediosDePago(); }});
            // Without the payment methods the stored choices among them cannot be shown.
            if (const auto& rechazo = callados.Rechazo()) {
                carga.Anotar(QStringLiteral("los medios de pago"), rechazo->description(), false);
                for (const char* clave :
                     {"Point_Medios_Pago", "Point_Medio_Pago_QR", "Point_Medio_Pago_Tarjeta"})
                    carga.Anotar(QString::fromLatin1(clave), rechazo->description());
            }
        }
        CargarConfiguracion();
        // Kept for the life of the form: GuardarConfiguracion and PrepararTerminales skip every
        // key in it.
        noLeidas_ = ClavesNoLeidas(carga);
        if (carga.Externa()) carga.Avisar();
    }
    // The form always opens on the token tab.
    SSTab1->setCurrentIndex(0);
    ActualizarNavegacion();
    AplicarEstilo(this, true);
    // The designed size, or larger where the themed captions and lists need it: nothing is squeezed.
    setFixedSize(size().expandedTo(layout()->totalMinimumSize()));
}

void frmConfigPoint::construir() {
    setObjectName(QStringLiteral("frmConfigPoint"));
    // No caption text. An empty title would have the window system show the program's name instead.
    setWindowTitle(QStringLiteral(" "));
    // 551 by 365 pixels before theming; the constructor may enlarge it afterwards.
    setFixedSize(8265 / kTwipsPorPixel, 5475 / kTwipsPorPixel);

    auto* raiz = new QVBoxLayout(this);
    SSTab1 = ui::named<QTabWidget>(this, "SSTab1");
    raiz->addWidget(SSTab1);

    // Tab 0: the token.
    auto* tab0 = new QWidget;
    auto* l0 = new QVBoxLayout(tab0);
    Frame1 = ui::named<QGroupBox>(tab0, "Frame1", QStringLiteral("Configurar Mercado Pago"));
    auto* f1 = new QHBoxLayout(Frame1);
    lblcampos0 = ui::named<QLabel>(Frame1, "lblcampos", QStringLiteral("Access Token:"));
    lblcampos0->setProperty(ui::kIndex, 0);
    txtfields0 = ui::named<QLineEdit>(Frame1, "txtfields");
    txtfields0->setProperty(ui::kIndex, 0);
    // The field's data name, used as a dynamic property.
    txtfields0->setProperty(ui::kDataField, QStringLiteral("token"));
    // The token is masked as it is typed and is at most 100 characters long.
    txtfields0->setEchoMode(QLineEdit::Password);
    txtfields0->setMaxLength(100);
    f1->addWidget(lblcampos0);
    f1->addWidget(txtfields0, 1);
    l0->addWidget(Frame1);
    l0->addStretch();
    SSTab1->addTab(tab0, QStringLiteral("Token"));

    // Tab 1: payment methods.
    auto* tab1 = new QWidget;
    auto* l1 = new QVBoxLayout(tab1);
    Frame2 = ui::named<QGroupBox>(tab1, "Frame2");
    auto* f2 = new QVBoxLayout(Frame2);
    lblMediosInfo = ui::named<QLabel>(Frame2, "lblMediosInfo",
                                      QStringLiteral("Marque los medios de pago habilitados para Point."));
    ListView1 = nuevaLista(Frame2, "ListView1");
    chkObtenerAutomatico = ui::named<QCheckBox>(Frame2, "chkObtenerAutomatico",
                                                QStringLiteral("Obtener medio de pago automaticamente"));
    lblMedioQR = ui::named<QLabel>(Frame2, "lblMedioQR", QStringLiteral("Medio para QR:"));
    cboMedioQR = ui::named<QComboBox>(Frame2, "cboMedioQR");
    chkMismoMedio = ui::named<QCheckBox>(Frame2, "chkMismoMedio",
                                         QStringLiteral("Usar el mismo medio para QR y tarjeta"));
    // Ticked until CargarConfiguracion decides from the stored codes.
    chkMismoMedio->setChecked(true);
    lblMedioTarjeta = ui::named<QLabel>(Frame2, "lblMedioTarjeta", QStringLiteral("Medio para tarjeta:"));
    cboMedioTarjeta = ui::named<QComboBox>(Frame2, "cboMedioTarjeta");
    f2->addWidget(lblMediosInfo);
    f2->addWidget(ListView1, 1);
    f2->addWidget(chkObtenerAutomatico);
    auto* medios = new QHBoxLayout;
    medios->addWidget(lblMedioQR);
    medios->addWidget(cboMedioQR, 1);
    medios->addWidget(lblMedioTarjeta);
    medios->addWidget(cboMedioTarjeta, 1);
    f2->addLayout(medios);
    f2->addWidget(chkMismoMedio);
    // The QR and card methods are kept and saved, never shown: without the automatic method a save asks
    // for them, and ticking it is the way to save.
    for (QWidget* w : std::initializer_list<QWidget*>{lblMedioQR, cboMedioQR, chkMismoMedio, lblMedioTarjeta,
                                                      cboMedioTarjeta})
        w->setVisible(false);
    l1->addWidget(Frame2);
    SSTab1->addTab(tab1, QStringLiteral("Medios de pago"));

    // Tab 2: terminals per cash box.
    auto* tab2 = new QWidget;
    auto* l2 = new QVBoxLayout(tab2);
    Frame3 = ui::named<QGroupBox>(tab2, "Frame3");
    auto* f3 = new QGridLayout(Frame3);
    lblCajaSel = ui::named<QLabel>(Frame3, "lblCajaSel", QStringLiteral("   Caja seleccionada: (ninguna)"));
    lblCajaSel->setFrameShape(QFrame::Box);
    QFont negrita = lblCajaSel->font();
    negrita.setBold(true);
    lblCajaSel->setFont(negrita);
    cmdActualizarTerminales =
        ui::named<QPushButton>(Frame3, "cmdActualizarTerminales", QStringLiteral("Actualizar terminales"));
    lblCajas = ui::named<QLabel>(Frame3, "lblCajas", QStringLiteral("Cajas"));
    lvCajas = nuevaLista(Frame3, "lvCajas");
    lblTerminales =
        ui::named<QLabel>(Frame3, "lblTerminales", QStringLiteral("Terminales Point disponibles"));
    lvPoint = nuevaLista(Frame3, "lvPoint");
    cmdAsignar = ui::named<QPushButton>(Frame3, "cmdAsignar", QStringLiteral("Asignar a la caja"));
    cmdQuitar = ui::named<QPushButton>(Frame3, "cmdQuitar", QStringLiteral("Quitar de la caja"));
    lblAyuda = ui::named<QLabel>(
        Frame3, "lblAyuda",
        QStringLiteral("Doble click en una terminal para asignarla o quitarla de la caja seleccionada."));
    f3->addWidget(lblCajaSel, 0, 0);
    f3->addWidget(cmdActualizarTerminales, 0, 1);
    f3->addWidget(lblCajas, 1, 0);
    f3->addWidget(lblTerminales, 1, 1);
    f3->addWidget(lvCajas, 2, 0);
    f3->addWidget(lvPoint, 2, 1);
    auto* botones = new QHBoxLayout;
    botones->addWidget(cmdAsignar);
    botones->addWidget(cmdQuitar);
    f3->addLayout(botones, 3, 1);
    f3->addWidget(lblAyuda, 4, 0, 1, 2);
    l2->addWidget(Frame3);
    SSTab1->addTab(tab2, QStringLiteral("Terminales Point"));

    auto* navegacion = new QHBoxLayout;
    CmdAnterior = ui::named<QPushButton>(this, "CmdAnterior", QStringLiteral("< Anterior"));
    CmdSiguiente = ui::named<QPushButton>(this, "CmdSiguiente", QStringLiteral("Siguiente >"));
    navegacion->addStretch();
    navegacion->addWidget(CmdAnterior);
    navegacion->addWidget(CmdSiguiente);
    raiz->addLayout(navegacion);

    // Each event runs under the error reporter: a failure the form does not trap leaves it open.
    const auto al = [](const char* rutina, std::function<void()> manejador) {
        return [rutina, manejador = std::move(manejador)] { evento(QString::fromLatin1(rutina), manejador); };
    };
    ui::connect(CmdSiguiente, &QPushButton::clicked, this,
                al("CmdSiguiente_Click", [this] { CmdSiguiente_Click(); }));
    ui::connect(CmdAnterior, &QPushButton::clicked, this,
                al("CmdAnterior_Click", [this] { CmdAnterior_Click(); }));
    ui::connect(SSTab1, &QTabWidget::currentChanged, this,
                [this, al](int tab) { al("SSTab1_Click", [this, tab] { SSTab1_Click(tab); })(); });
    ui::connect(cmdActualizarTerminales, &QPushButton::clicked, this,
                al("cmdActualizarTerminales_Click", [this] { cmdActualizarTerminales_Click(); }));
    ui::connect(cmdAsignar, &QPushButton::clicked, this,
                al("cmdAsignar_Click", [this] { cmdAsignar_Click(); }));
    ui::connect(cmdQuitar, &QPushButton::clicked, this, al("cmdQuitar_Click", [this] { cmdQuitar_Click(); }));
    // A single click is enough to choose a box.
    ui::connect(lvCajas, &QTreeWidget::itemClicked, this, [this, al](QTreeWidgetItem* item) {
        al("lvCajas_ItemClick", [this, item] { lvCajas_ItemClick(item); })();
    });
    ui::connect(lvPoint, &QTreeWidget::itemDoubleClicked, this,
                al("lvPoint_DblClick", [this] { lvPoint_DblClick(); }));
    ui::connect(chkMismoMedio, &QCheckBox::toggled, this,
                al("chkMismoMedio_Click", [this] { chkMismoMedio_Click(); }));
    ui::connect(cboMedioQR, &QComboBox::currentIndexChanged, this,
                al("cboMedioQR_Click", [this] { cboMedioQR_Click(); }));
}

void frmConfigPoint::Aviso(const QString& Texto, int Estilo) {
    // Every warning goes through the timed message box titled "ATENCION".
    MostrarMensajeTemporal(Texto, Estilo, QStringLiteral("ATENCION"), 0);
}

// ---- Load ----------------------------------------------------------------------------------------------

void frmConfigPoint::PrepararListas() {
    struct Columna {
        const char* clave;
        const char* texto;
        int twips;
    };
    // Clears a list, sets single-row selection and column titles, and stores the column keys and
    // the checkbox flag as dynamic properties.
    const auto preparar = [](QTreeWidget* lista, std::initializer_list<Columna> columnas, bool casillas) {
        lista->clear();
        lista->setSelectionMode(QAbstractItemView::SingleSelection);
        lista->setSelectionBehavior(QAbstractItemView::SelectRows);
        lista->setAllColumnsShowFocus(true);
        lista->setProperty("Checkboxes", casillas);
        QStringList titulos;
        QStringList claves;
        for (const Columna& c : columnas) {
            titulos << QString::fromUtf8(c.texto);
            claves << QString::fromLatin1(c.clave);
        }
        lista->setColumnCount(int(titulos.size()));
        lista->setHeaderLabels(titulos);
        lista->setProperty("ColumnKeys", claves);
        // The widths the form sets, never narrower than a column's title: a title shows whole.
        int i = 0;
        // Starts the minimum width with the frame and the vertical scroll bar, so a list holding
        // all its columns needs no sideways scrolling.
        int ancho = 2 * lista->frameWidth() + lista->verticalScrollBar()->sizeHint().width();
        for (const Columna& c : columnas) {
            // 1100 twips become 73 pixels, widened to the title's hint if that is larger.
            lista->setColumnWidth(i, std::max(c.twips / kTwipsPorPixel, lista->header()->sectionSizeHint(i)));
            ancho += lista->columnWidth(i);
            ++i;
        }
        // The list as wide as its columns: narrower, the last ones showed cut ("Lectores asoc") until
        // scrolled sideways.
        lista->setMinimumWidth(ancho);
    };
    // Three independent steps: a failure in one does not stop the others.
    pasosSinAviso({
        [this] {
            Frame1->setTitle(QStringLiteral("Access Token de Mercado Pago"));
            Frame2->setTitle(QStringLiteral("Medios de pago habilitados para Point"));
            Frame3->setTitle(QStringLiteral("Terminales Point por caja"));
        },
        [&] {
            preparar(ListView1,
                     {{"colCodigo", "Codigo", 1100},
                      {"colDescripcion", "Descripcion", 3100},
                      {"colTipo", "Tipo", 1000}},
                     true);
            preparar(lvCajas, {{"", "Codigo", 900}, {"", "Caja", 1400}, {"", "Lectores asociados", 1300}},
                     false);
            preparar(lvPoint,
                     {{"", "ID", 1700}, {"", "Modo", 1000}, {"", "POS", 900}, {"", "Asignado", 1000}}, false);
            // The box items were just deleted by clear(), so the pointers keyed in clavesCajas_
            // are dropped with them.
            clavesCajas_.clear();
        },
        [this] {
            cboMedioQR->clear();
            cboMedioTarjeta->clear();
        },
    });
}

void frmConfigPoint::CargarMediosDePago() {
    ado::RecordsetPtr rs;
    // Only accounts with a payment method and a non-empty code, ordered by description and then by
    // code.
    gDB().AbrirRecordset(
        QStringLiteral(
            "SELECT CodigoOpcional, Descripcion, MedioDePago FROM MA_CUENTAS WHERE MedioDePago IS NOT NULL "
            "AND MedioDePago <> '' AND ISNULL(CodigoOpcional,'') <> '' ORDER BY Descripcion, "
            "CodigoOpcional"),
        rs);
    ListView1->clear();
    cboMedioQR->clear();
    cboMedioTarjeta->clear();
    QSet<QString> claves;
    // A recordset that failed to open, or is closed, simply ends the loop with empty lists.
    while (rs && rs->state() == ado::adStateOpen && !rs->eof()) {
        const QString codigo =
            qinw::util().SinNulo(rs->fields(QStringLiteral("CodigoOpcional")).value()).trimmed();
        const QString descripcion =
            qinw::util().SinNulo(rs->fields(QStringLiteral("Descripcion")).value()).trimmed();
        const QString tipo =
            qinw::util().SinNulo(rs->fields(QStringLiteral("MedioDePago")).value()).trimmed();
        if (!codigo.isEmpty()) {
            auto* item = new QTreeWidgetItem(ListView1, {codigo, descripcion, tipo});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            // Two codes that differ only in case cannot share the key: the second one is listed without it.
            const QString clave = QStringLiteral("K") + codigo.toUpper();
            if (!claves.contains(clave)) {
                claves.insert(clave);
                item->setData(0, Qt::UserRole, clave);
            }
            // Both combos get the same entries in the same order as the list, so one index names
            // the same method in either; ActualizarMismoMedio relies on this.
            cboMedioQR->addItem(codigo + QStringLiteral(" - ") + descripcion);
            cboMedioTarjeta->addItem(codigo + QStringLiteral(" - ") + descripcion);
        }
        rs->moveNext();
    }
    gDB().CierraRecordset(rs);
    // No method is selected until CargarConfiguracion picks the stored one.
    cboMedioQR->setCurrentIndex(-1);
    cboMedioTarjeta->setCurrentIndex(-1);
}

void frmConfigPoint::CargarConfiguracion() {
    txtfields0->setText(leer(QStringLiteral("Point_Token")));
    // Compared after upper-casing, so "si" and "Si" also count as ticked.
    chkObtenerAutomatico->setChecked(leer(QStringLiteral("Point_Obtener_Medio_Pago_Automatico")).toUpper() ==
                                     u"SI");
    MarcarMediosGuardados(leer(QStringLiteral("Point_Medios_Pago")));
    QString qr = leer(QStringLiteral("Point_Medio_Pago_QR"));
    QString tarjeta = leer(QStringLiteral("Point_Medio_Pago_Tarjeta"));
    // Each code falls back on the other: QR empty with card "05" gives "05" for both, and the
    // same-method box ends up ticked.
    if (qr.isEmpty()) qr = tarjeta;
    if (tarjeta.isEmpty()) tarjeta = qr;
    SeleccionarMedioEnCombo(cboMedioQR, qr);
    SeleccionarMedioEnCombo(cboMedioTarjeta, tarjeta);
    chkMismoMedio->setChecked(core::sameText(tarjeta, qr) || tarjeta.isEmpty());
    // Enables or disables the card choice and copies the QR index, to match the box just set.
    ActualizarMismoMedio();
}

void frmConfigPoint::MarcarMediosGuardados(const QString& Lista) {
    // Spaces are removed and commas added at both ends: " 01, 02 " becomes ",01,02,", so row "02"
    // matches ",02," but not a longer code that contains it.
    const QString enmarcada = u',' + QString(Lista.trimmed()).remove(u' ') + u',';
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        const QString texto = item->text(0).trimmed();
        const bool marcado = !texto.isEmpty() && enmarcada.contains(u',' + texto + u',', Qt::CaseInsensitive);
        item->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
    }
}

void frmConfigPoint::SeleccionarMedioEnCombo(QComboBox* Combo, const QString& Codigo) {
    const QString codigo = Codigo.trimmed();
    if (codigo.isEmpty()) return;
    // Code "05" looks for entries starting "05 - ", so it cannot match "050 - ..."; with no match
    // the combo keeps its current entry.
    const QString inicio = codigo.toUpper() + QStringLiteral(" - ");
    for (int i = 0; i < Combo->count(); ++i) {
        if (Combo->itemText(i).startsWith(inicio, Qt::CaseInsensitive)) {
            Combo->setCurrentIndex(i);
            return;
        }
    }
}

QString frmConfigPoint::CodigoDeCombo(const QComboBox* Combo) {
    const QString texto = Combo->currentText().trimmed();
    // Takes the text before the first " - "; a combo with no entry gives empty text, and text
    // without the separator is returned whole.
    const qsizetype guion = texto.indexOf(QStringLiteral(" - "));
    return guion >= 0 ? texto.left(guion).trimmed() : texto;
}

QString frmConfigPoint::MediosMarcados() const {
    QStringList codigos;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView1->topLevelItem(i);
        const QString texto = item->text(0).trimmed();
        if (item->checkState(0) == Qt::Checked && !texto.isEmpty()) codigos << texto;
    }
    // Ticked codes joined with bare commas, in list order, e.g. "01,05".
    return codigos.join(u',');
}

void frmConfigPoint::ActualizarMismoMedio() {
    const bool mismo = chkMismoMedio->isChecked();
    cboMedioTarjeta->setEnabled(!mismo);
    lblMedioTarjeta->setEnabled(!mismo);
    // The card combo follows only when a QR method is selected; with none selected it keeps its
    // own entry.
    if (mismo && cboMedioQR->currentIndex() >= 0)
        cboMedioTarjeta->setCurrentIndex(cboMedioQR->currentIndex());
}

void frmConfigPoint::chkMismoMedio_Click() { ActualizarMismoMedio(); }

void frmConfigPoint::cboMedioQR_Click() {
    // Keeps the card combo on the QR entry while the same-method box is ticked.
    if (chkMismoMedio->isChecked() && cboMedioQR->currentIndex() >= 0)
        cboMedioTarjeta->setCurrentIndex(cboMedioQR->currentIndex());
}

// ---- Navigation --------------------------------------------------------------------------------------

void frmConfigPoint::ActualizarNavegacion() {
    const int tab = SSTab1->currentIndex();
    CmdAnterior->setEnabled(tab != 0);
    // On the last tab Next reads "Finalizar", and clicking it saves.
    CmdSiguiente->setText(tab == SSTab1->count() - 1 ? QStringLiteral("Finalizar")
                                                     : QStringLiteral("Siguiente >"));
}

void frmConfigPoint::CmdAnterior_Click() {
    if (SSTab1->currentIndex() > 0) SSTab1->setCurrentIndex(SSTab1->currentIndex() - 1);
    ActualizarNavegacion();
}

void frmConfigPoint::CmdSiguiente_Click() {
    switch (SSTab1->currentIndex()) {
        // Leaving the first tab needs a token; an empty one is warned about and focused.
        case 0:
            if (txtfields0->text().trimmed().isEmpty()) {
                Aviso(QStringLiteral("Por favor complete el access Token"));
                txtfields0->setFocus();
            } else {
                pasosSinAviso({[this] { SSTab1->setCurrentIndex(1); }});
            }
            break;
        case 1:
            // Switching tabs also fires SSTab1_Click, which prepares the terminals;
            // TerminalesPreparadas makes the second call do nothing.
            pasosSinAviso({[this] { SSTab1->setCurrentIndex(2); }, [this] { PrepararTerminales(); }});
            break;
        // Returns without refreshing the buttons: on success the form has already been accepted
        // and closed.
        default: pasosSinAviso({[this] { GuardarConfiguracion(); }}); return;
    }
    pasosSinAviso({[this] { ActualizarNavegacion(); }});
}

void frmConfigPoint::SSTab1_Click(int tab) {
    // Any tab past the first needs a token; without one the form is sent back to tab 0.
    if (tab != 0 && txtfields0->text().trimmed().isEmpty()) {
        Aviso(QStringLiteral("No se encuentra configurado el token de Mercado Pago."));
        SSTab1->setCurrentIndex(0);
    } else if (tab == 2) {
        PrepararTerminales();
    }
    ActualizarNavegacion();
}

// ---- Save --------------------------------------------------------------------------------------------

void frmConfigPoint::GuardarConfiguracion() {
    // Checked again at save time, since the tabs can be reached in other ways.
    const QString token = txtfields0->text().trimmed();
    if (token.isEmpty()) {
        Aviso(QStringLiteral("Por favor complete el access Token"));
        SSTab1->setCurrentIndex(0);
        txtfields0->setFocus();
        return;
    }
    const QString qr = CodigoDeCombo(cboMedioQR);
    const QString tarjeta = chkMismoMedio->isChecked() ? qr : CodigoDeCombo(cboMedioTarjeta);
    // The QR and card methods are required only when the automatic method is off and the QR key
    // was read at load.
    if (!chkObtenerAutomatico->isChecked() && !noLeidas_.Contiene(QStringLiteral("Point_Medio_Pago_QR"))) {
        if (qr.isEmpty()) {
            Aviso(QStringLiteral("Seleccione el medio de pago para QR."));
            SSTab1->setCurrentIndex(1);
            cboMedioQR->setFocus();
            return;
        }
        if (tarjeta.isEmpty()) {
            Aviso(QStringLiteral("Seleccione el medio de pago para tarjeta."));
            SSTab1->setCurrentIndex(1);
            cboMedioTarjeta->setFocus();
            return;
        }
    }
    // Taken from the form before anything is written; a setting the load could not read is left as stored.
    QList<std::pair<QString, QString>> ajustes = {
        {QStringLiteral("Point_Token"), token},
        {QStringLiteral("Point_Medios_Pago"), MediosMarcados()},
        {QStringLiteral("Point_Medio_Pago_QR"), qr},
        {QStringLiteral("Point_Medio_Pago_Tarjeta"), tarjeta},
        {QStringLiteral("Point_Obtener_Medio_Pago_Automatico"),
         chkObtenerAutomatico->isChecked() ? QStringLiteral("SI") : QStringLiteral("NO")},
    };
    // Keys the load could not read stay out of the write, so their stored values are untouched.
    ajustes.removeIf([this](const auto& a) { return noLeidas_.Contiene(a.first); });
    // Every setting is stored, or none: a refusal or a lost link leaves them all as they were, and the form
    // stays open, and open while it works, with what the operator chose.
    QString motivo;
    bool grabado = false;
    {
        // enMarcha is held only for the duration of the joint write.
        const auto enMarcha = guardando_.run();
        grabado = GrabarOpcionesJuntas(QStringLiteral("Guardar configuración de Point"),
                                       QStringLiteral("la configuración de Point"), ajustes, motivo, kGrupo);
    }
    if (!grabado) {
        // Nothing was stored; said as ever (nothing more when the operator left at the lost link's question,
        // which said so), and the form stays open.
        if (!motivo.isEmpty()) Aviso(kFalloAlGuardar, 48);
        return;
    }
    Aviso(QStringLiteral("La configuracion de Mercado Pago Point se guardo correctamente."));
    // Closes the dialog as accepted only after the settings are stored.
    accept();
}

// ---- Cash boxes and terminals ------------------------------------------------------------------------

void frmConfigPoint::PrepararTerminales() {
    const QString token = txtfields0->text().trimmed();
    // Runs once per form, and only with a token typed in.
    if (TerminalesPreparadas || token.isEmpty()) return;
    // What the step could not do is said in one message: the token not stored, then what was not read.
    QString falla;
    // The token typed in is stored before the boxes are read, unless the token key failed to read
    // at load.
    if (!noLeidas_.Contiene(QStringLiteral("Point_Token"))) {
        bool grabado = false;
        {
            const DB_Dll::RechazosCallados callados(gDB());
            grabado = grabar(QStringLiteral("Point_Token"), token);
        }
        if (!grabado) falla = kFalloAlGuardar;
    }
    {
        // The boxes and their terminal lists.
        CargaCfg carga;
        {
            const DB_Dll::RechazosCallados callados(gDB());
            CargarCajas();
            if (const auto& rechazo = callados.Rechazo())
                carga.Anotar(QStringLiteral("las cajas"), rechazo->description(), false);
        }
        CargarTerminales();
        // A load notice carries the token failure with it; otherwise a token failure is shown
        // alone, with style 48.
        if (carga.Externa() && !carga.Completa())
            carga.Avisar(falla);
        else if (!falla.isEmpty())
            Aviso(falla, 48);
    }
    // Set even after a failure; after that only the refresh button reloads the terminals, and the
    // boxes are not reloaded.
    TerminalesPreparadas = true;
}

// Escape is swallowed; any other key gets the dialog's usual handling, and ui::ProgramEnded raised
// during it is caught here.
void frmConfigPoint::keyPressEvent(QKeyEvent* evento) try {
    // Only the close box closes the form: Esc leaves it, and what is typed in it, as they are.
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
} catch (const ui::ProgramEnded&) {}

QString frmConfigPoint::TokenConfigurado() const {
    // The read runs inside a CargaCfg scope, like the form's other single reads.
    const CargaCfg lectura;
    return leer(QStringLiteral("Point_Token"));
}

QString frmConfigPoint::ClaveLectoresCaja(const QString& IdCaja) {
    // Box " 3 " gives the key "Point_Lectores_Caja_3".
    return QStringLiteral("Point_Lectores_Caja_") + IdCaja.trimmed();
}

QString frmConfigPoint::LectoresDeCaja(const QString& IdCaja) const {
    // A refusal is noted by the load or the change this read belongs to, never asked about here.
    const CargaCfg lectura;
    return leer(ClaveLectoresCaja(IdCaja));
}

bool frmConfigPoint::GuardarLectoresCaja(const QString& IdCaja, const QString& Lista) {
    const DB_Dll::RechazosCallados callados(gDB());
    // Refusals during the write are collected by callados, not shown; the caller tells the
    // operator when false comes back.
    return grabar(ClaveLectoresCaja(IdCaja), Lista);
}

bool frmConfigPoint::ListaContiene(const QString& Lista, const QString& Item) {
    const QString item = Item.trimmed();
    if (item.isEmpty()) return false;
    // Commas are added at both ends to match whole items, ignoring case: "A1,b2" contains "B2" but
    // not "b". An empty item is never contained.
    return (u',' + Lista + u',').contains(u',' + item + u',', Qt::CaseInsensitive);
}

QString frmConfigPoint::ListaAgregar(const QString& Lista, const QString& Item) {
    const QString item = Item.trimmed();
    if (item.isEmpty() || ListaContiene(Lista, item)) return Lista;
    // An empty item, or one already present, leaves the list as it is; an empty list becomes the
    // item alone.
    return Lista.trimmed().isEmpty() ? item : Lista + u',' + item;
}

QString frmConfigPoint::ListaQuitar(const QString& Lista, const QString& Item) {
    // Every part equal to the item under core::sameText is dropped, and so are empty parts, and
    // the rest are trimmed: "A, B,,C" without "C" becomes "A,B".
    if (Lista.trimmed().isEmpty()) return {};
    const QString item = Item.trimmed();
    QStringList quedan;
    for (const QString& parte : Lista.split(u',')) {
        const QString p = parte.trimmed();
        if (!p.isEmpty() && !core::sameText(p, item)) quedan << p;
    }
    return quedan.join(u',');
}

// Each box row's third column is read from the settings as it is added, one read per box.
void frmConfigPoint::CargarCajas() {
    ado::RecordsetPtr rs;
    gDB().AbrirRecordset(
        QStringLiteral("SELECT IDCAJAS, DESCRIPCION FROM V_TA_CAJAS WITH(NOLOCK) ORDER BY IDCAJAS"), rs);
    lvCajas->clear();
    clavesCajas_.clear();
    while (rs && rs->state() == ado::adStateOpen && !rs->eof()) {
        const QString id = qinw::util().SinNulo(rs->fields(QStringLiteral("IDCAJAS")).value()).trimmed();
        const QString descripcion = qinw::util().SinNulo(rs->fields(QStringLiteral("DESCRIPCION")).value());
        if (!id.isEmpty()) {
            auto* item = new QTreeWidgetItem(lvCajas, {id, descripcion, TextoLectores(id)});
            // Keyed by the upper-cased id; when ids repeat, the first row keeps the key.
            const QString clave = QStringLiteral("C") + id.toUpper();
            if (!clavesCajas_.contains(clave)) clavesCajas_.insert(clave, item);
        }
        rs->moveNext();
    }
    gDB().CierraRecordset(rs);
}

QString frmConfigPoint::TextoLectores(const QString& IdCaja) const {
    const QString lista = LectoresDeCaja(IdCaja);
    // A box with no stored list shows "Sin asignar".
    return lista.isEmpty() ? kSinAsignar : lista;
}

void frmConfigPoint::lvCajas_ItemClick(QTreeWidgetItem* item) {
    if (!item) return;
    // The chosen box is remembered by its trimmed id, which the assignment commands use.
    CajaSeleccionada = item->text(0).trimmed();
    lblCajaSel->setText(QStringLiteral("   Caja seleccionada: ") + CajaSeleccionada + QStringLiteral(" - ") +
                        item->text(1));
    MarcarAsignadas();
}

void frmConfigPoint::MarcarAsignadas() {
    // With no box chosen, every terminal's Asignado column is cleared.
    const QString lista = CajaSeleccionada.isEmpty() ? QString() : LectoresDeCaja(CajaSeleccionada);
    for (int i = 0; i < lvPoint->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvPoint->topLevelItem(i);
        const bool asignado = !CajaSeleccionada.isEmpty() && ListaContiene(lista, item->text(0));
        // Column 3 reads "Si" for each terminal in the chosen box's list.
        item->setText(3, asignado ? QStringLiteral("Si") : QString());
    }
}

void frmConfigPoint::RefrescarCajaSeleccionada() {
    if (CajaSeleccionada.isEmpty()) return;
    // Looks the row up with the same "C" key CargarCajas built, so the id's case does not matter.
    if (QTreeWidgetItem* item = clavesCajas_.value(QStringLiteral("C") + CajaSeleccionada.toUpper()))
        item->setText(2, TextoLectores(CajaSeleccionada));
}

void frmConfigPoint::CambiarAsignacion(bool agregar, bool alternar) {
    // The lists allow single selection, so only the first selected item is used.
    const QList<QTreeWidgetItem*> elegidas = lvPoint->selectedItems();
    if (elegidas.isEmpty()) {
        // A double click with nothing selected does nothing quietly; the buttons warn.
        if (!alternar) Aviso(QStringLiteral("Seleccione una terminal."));
        return;
    }
    if (CajaSeleccionada.isEmpty()) {
        Aviso(QStringLiteral("Seleccione primero una caja."));
        return;
    }
    const QString terminal = elegidas.first()->text(0).trimmed();
    QString lista;
    {
        // A list the database refuses to give is not rewritten from an empty one.
        CargaCfg carga;
        lista = LectoresDeCaja(CajaSeleccionada);
        if (!carga.Completa()) {
            carga.Avisar();
            return;
        }
    }
    // A double click toggles: it removes a terminal already in the list and adds one that is not.
    if (alternar) agregar = !ListaContiene(lista, terminal);
    // On failure a warning shows, yet both views below are still refreshed from what is stored.
    if (!GuardarLectoresCaja(CajaSeleccionada,
                             agregar ? ListaAgregar(lista, terminal) : ListaQuitar(lista, terminal)))
        Aviso(kFalloAlGuardar, 48);
    RefrescarCajaSeleccionada();
    MarcarAsignadas();
}

// A double click toggles the assignment rather than only adding.
void frmConfigPoint::lvPoint_DblClick() { CambiarAsignacion(true, true); }

void frmConfigPoint::cmdAsignar_Click() { CambiarAsignacion(true, false); }

void frmConfigPoint::cmdQuitar_Click() { CambiarAsignacion(false, false); }

// Reloads only the terminal list; the boxes are not read again.
void frmConfigPoint::cmdActualizarTerminales_Click() { CargarTerminales(); }

} // namespace kv
