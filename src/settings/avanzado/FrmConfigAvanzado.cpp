#include "settings/avanzado/FrmConfigAvanzado.h"

#include "config/Cfg.h"
#include "config/Tema.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/UnsavedChanges.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowButtons.h"
#include "settings/SettingsCatalogue.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace settings {

namespace {

const QString kMascara = QStringLiteral("******");
constexpr int kLargoDescripcion = 50;

enum Columna { kGrupo = 0, kClave, kValor, kDescripcion, kValorAux };

// Twips to pixels at the classic 15 twips per pixel.
int px(int twips) { return twips / 15; }

QString claveInicio() { return QStringLiteral("INICIAMODOAVANZADO_") + kv::gUsuarioLogeado; }

QString texto(const ado::RecordsetPtr& rs, const char* campo) {
    return qinw::util().SinNulo(rs->fields(QString::fromLatin1(campo)).value()).trimmed();
}

QPlainTextEdit* caja(QWidget* parent, const char* nombre) {
    auto* c = ui::named<QPlainTextEdit>(parent, nombre);
    c->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    c->setTabChangesFocus(true);
    // A few lines each: the room of the window goes to the list of settings.
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    c->setFixedHeight(c->fontMetrics().lineSpacing() * 3 + 2 * c->frameWidth() + 8);
    return c;
}

} // namespace

bool EsClaveSecreta(const QString& clave) {
    static const QSet<QString> fijas = [] {
        QSet<QString> s{QStringLiteral("POINT_TOKEN"), QStringLiteral("ING_CLAVEVACIARBASE"),
                        QStringLiteral("CLAVEBORRADOSCRIPT")};
        for (const CatalogueEntry& e : settingsCatalogue()) {
            if (e.masked) s.insert(e.key.toUpper());
        }
        return s;
    }();
    const QString k = clave.trimmed().toUpper();
    if (fijas.contains(k)) return true;
    for (const char* palabra : {"PASSWORD", "PASS", "PWD", "TOKEN", "CONTRASE"}) {
        if (k.contains(QLatin1String(palabra))) return true;
    }
    return false;
}

FrmConfigAvanzado::FrmConfigAvanzado(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmConfigAvanzado"));
    setWindowTitle(QStringLiteral("Configuración Modo Avanzado"));
    ui::withoutMinimiseOrMaximise(*this);

    auto* label1 = ui::named<QLabel>(this, "Label1", QStringLiteral("Buscar"));
    TxtBuscar = ui::named<QLineEdit>(this, "TxtBuscar");
    CmdBuscar = ui::named<QPushButton>(this, "CmdBuscar", QStringLiteral("Busca&r >>"));
    ChkPC = ui::named<QCheckBox>(this, "ChkPC", QStringLiteral("Buscar Palabra Completa"));
    LstCfg = ui::named<QTreeWidget>(this, "LstCfg");
    LstCfg->setRootIsDecorated(false);
    LstCfg->setSelectionMode(QAbstractItemView::SingleSelection);
    LstCfg->setUniformRowHeights(true);
    auto* label62 = ui::named<QLabel>(this, "Label62", QStringLiteral("Clave / Valor / Valor Auxiliar"));
    TxtCfgClave = caja(this, "TxtCfgClave");
    TxtCfgClave->setEnabled(false);
    TxtCfgValor = caja(this, "TxtCfgValor");
    TxtCfgValorAux = caja(this, "TxtCfgValorAux");
    auto* label64 = ui::named<QLabel>(this, "Label64", QStringLiteral("Descripción"));
    TxtCfgDesc = caja(this, "TxtCfgDesc");
    LblCaracteres = ui::named<QLabel>(this, "LblCaracteres", QStringLiteral("0/50 Caracteres"));
    CmdGrabar = ui::named<QPushButton>(this, "CmdGrabar", QStringLiteral("&Grabar"));
    CmdSalir = ui::named<QPushButton>(this, "CmdSalir", QStringLiteral("&Salir"));
    CmdModoBasico = ui::named<QPushButton>(this, "CmdModoBasico", QStringLiteral("&Configuracion Completa"));
    ChkModoAvanzado =
        ui::named<QCheckBox>(this, "ChkModoAvanzado", QStringLiteral("Iniciar siempre en Modo Avanzado"));
    for (QPushButton* b : {CmdBuscar, CmdGrabar, CmdSalir, CmdModoBasico}) b->setAutoDefault(false);

    auto* busqueda = new QHBoxLayout;
    busqueda->addWidget(label1);
    busqueda->addWidget(TxtBuscar, 1);
    busqueda->addWidget(CmdBuscar);
    busqueda->addWidget(ChkPC);
    auto* cajas = new QGridLayout;
    cajas->addWidget(label62, 0, 0, 1, 3);
    cajas->addWidget(TxtCfgClave, 1, 0);
    cajas->addWidget(TxtCfgValor, 1, 1);
    cajas->addWidget(TxtCfgValorAux, 1, 2);
    cajas->addWidget(label64, 2, 0);
    cajas->addWidget(TxtCfgDesc, 3, 0, 1, 2);
    cajas->addWidget(LblCaracteres, 3, 2);
    auto* botones = new QHBoxLayout;
    botones->addWidget(ChkModoAvanzado);
    botones->addStretch(1);
    botones->addWidget(CmdModoBasico);
    botones->addWidget(CmdGrabar);
    botones->addWidget(CmdSalir);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(busqueda);
    capa->addWidget(LstCfg, 1);
    capa->addLayout(cajas);
    capa->addLayout(botones);
    resize(px(12500), 680);

    ui::connect(CmdBuscar, &QPushButton::clicked, this, [this] { CmdBuscar_Click(); });
    ui::connect(CmdGrabar, &QPushButton::clicked, this, [this] { cmdGrabar_Click(); });
    ui::connect(CmdSalir, &QPushButton::clicked, this, [this] { CmdSalir_Click(); });
    ui::connect(CmdModoBasico, &QPushButton::clicked, this, [this] { CmdModoBasico_Click(); });
    ui::connect(LstCfg, &QTreeWidget::itemClicked, this, [this] { LstCfg_Click(); });
    ui::connect(TxtCfgDesc, &QPlainTextEdit::textChanged, this, [this] { TxtCfgDesc_Change(); });
    TxtBuscar->installEventFilter(this);
    LstCfg->installEventFilter(this);
    TxtCfgDesc->installEventFilter(this);
}

bool FrmConfigAvanzado::eventFilter(QObject* watched, QEvent* event) try {
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if ((watched == TxtBuscar || watched == LstCfg) &&
            (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            CmdBuscar_Click();
            return true;
        }
        if (watched == TxtCfgDesc) typedDesc_ = true;
    }
    return QDialog::eventFilter(watched, event);
} catch (const ui::ProgramEnded&) {
    return true;
}

void FrmConfigAvanzado::Form_Load() {
    // What the database refuses to give is told once, at the end.
    kv::CargaCfg carga;
    {
        const kv::DB_Dll::RechazosCallados callados(kv::gDB());
        CargarCfgEnList();
        if (const auto& rechazo = kv::gDB().RechazoApertura())
            carga.Anotar(QStringLiteral("la lista de opciones de la configuración"), rechazo->description(),
                         false);
    }
    // Ticked only for the flag exactly as this box writes it: a flag the start reads as "SI" but stored
    // otherwise (" SI", "si") shows cleared, and is written back as the box shows it.
    ChkModoAvanzado->setChecked(kv::Cfg(claveInicio(), QStringLiteral("DATOS")) == QLatin1String("SI"));
    // A flag that could not be read is not written back from a box that does not show it.
    inicioNoLeido_ = carga.NoLeida(claveInicio());
    kv::AplicarEstilo(this, true, -1);
    if (carga.Externa()) carga.Avisar();
}

void FrmConfigAvanzado::CargarCfgEnList() {
    LstCfg->clear();
    LstCfg->setColumnCount(5);
    LstCfg->setHeaderLabels({QStringLiteral("Grupo"), QStringLiteral("Clave"), QStringLiteral("Valor"),
                             QStringLiteral("Descripcion"), QStringLiteral("Valor Aux")});
    ajustarColumnas();
    ado::RecordsetPtr rs;
    kv::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_CONFIGURACION ORDER BY GRUPO"), rs);
    QList<QTreeWidgetItem*> filas;
    if (rs && rs->state() == ado::adStateOpen) {
        for (; !rs->eof(); rs->moveNext()) {
            auto* fila = new QTreeWidgetItem;
            const QString clave = texto(rs, "Clave");
            fila->setText(kGrupo, texto(rs, "Grupo"));
            fila->setText(kClave, clave);
            fila->setText(kValor, EsClaveSecreta(clave) ? kMascara : texto(rs, "valor"));
            fila->setText(kDescripcion, texto(rs, "Descripcion"));
            fila->setText(kValorAux, texto(rs, "ValorAux"));
            filas << fila;
        }
        kv::gDB().CierraRecordset(rs);
    }
    LstCfg->addTopLevelItems(filas);
    LstCfg->setCurrentItem(nullptr);
    LstCfg->clearSelection();
}

void FrmConfigAvanzado::ajustarColumnas() {
    // The designed widths, in twips, of Grupo, Clave, Valor, Descripcion and Valor Aux.
    const int anchos[] = {2100, 2500, 2500, 3000, 2000};
    if (LstCfg->columnCount() != 5) return;
    int total = 0;
    for (const int ancho : anchos) total += px(ancho);
    // At larger letters the designed widths outgrow the list and the last columns stood beyond its edge
    // ("Valor Aux" unseen until scrolled sideways): they share what the list shows, none narrower than its
    // title.
    const int visto = LstCfg->viewport()->width();
    for (int i = 0; i < 5; ++i)
        LstCfg->setColumnWidth(i, total <= visto ? px(anchos[i])
                                                 : std::max(LstCfg->header()->sectionSizeHint(i),
                                                            px(anchos[i]) * visto / total));
}

void FrmConfigAvanzado::LstCfg_Click() {
    QTreeWidgetItem* fila = LstCfg->currentItem();
    if (!fila || !fila->isSelected()) return; // no current row: nothing to load
    const QString grupo = fila->text(kGrupo);
    const QString clave = fila->text(kClave);
    ado::RecordsetPtr rs;
    kv::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE GRUPO=") +
                                 ado::quoteLiteral(grupo) + QStringLiteral(" AND CLAVE=") +
                                 ado::quoteLiteral(clave),
                             rs);
    if (!rs || rs->state() != ado::adStateOpen || rs->eof()) {
        BlanqueaCFG();
    } else {
        grupoCargado_ = grupo;
        valorSecreto_ = EsClaveSecreta(texto(rs, "Clave"));
        TxtCfgClave->setPlainText(texto(rs, "Clave"));
        TxtCfgValor->setPlainText(valorSecreto_ ? kMascara : texto(rs, "valor"));
        TxtCfgValorAux->setPlainText(texto(rs, "ValorAux"));
        typedDesc_ = false;
        TxtCfgDesc->setPlainText(texto(rs, "Descripcion")); // shown whole, whatever its length
    }
    kv::gDB().CierraRecordset(rs);
}

void FrmConfigAvanzado::BlanqueaCFG() {
    typedDesc_ = false;
    for (QPlainTextEdit* c : {TxtCfgClave, TxtCfgValor, TxtCfgValorAux, TxtCfgDesc}) c->clear();
    grupoCargado_.clear();
    valorSecreto_ = false;
}

void FrmConfigAvanzado::TxtCfgDesc_Change() {
    const QString actual = TxtCfgDesc->toPlainText();
    // A longer stored description stays as it is; what is typed may not make it longer than that, nor
    // any description longer than 50.
    if (!typedDesc_) {
        largoPermitido_ = std::max<int>(kLargoDescripcion, int(actual.size()));
    } else if (actual.size() > largoPermitido_) {
        typedDesc_ = false;
        ui::interaction().messageBox(QStringLiteral("No puede ingresar mas de 50 caracteres"),
                                     ui::kExclamation, QStringLiteral("Aviso al Operador"));
        TxtCfgDesc->setPlainText(actual.left(largoPermitido_));
        TxtCfgDesc->moveCursor(QTextCursor::End);
        typedDesc_ = true;
        return;
    } else {
        largoPermitido_ =
            std::max<int>(kLargoDescripcion, std::min<int>(largoPermitido_, int(actual.size())));
    }
    LblCaracteres->setText(QString::number(actual.size()) + QStringLiteral("/50 Caracteres"));
    LblCaracteres->repaint();
}

int FrmConfigAvanzado::Buscar(const QString& cadena, int nCol, bool bFraseCompleta) {
    const int desde = LstCfg->currentItem() && LstCfg->currentItem()->isSelected()
                          ? LstCfg->indexOfTopLevelItem(LstCfg->currentItem()) + 1
                          : 0;
    const QString buscado = cadena.toLower();
    int hallado = 0;
    for (int i = desde; i < LstCfg->topLevelItemCount(); ++i) {
        QTreeWidgetItem* fila = LstCfg->topLevelItem(i);
        QString textoFila;
        if (nCol != 0) {
            // A secret value is not part of what a search can find.
            const QString valor = EsClaveSecreta(fila->text(kClave)) ? QString() : fila->text(kValor);
            textoFila = fila->text(kClave) + valor + fila->text(kDescripcion) + fila->text(kValorAux);
        } else {
            textoFila = fila->text(kGrupo);
        }
        textoFila = textoFila.toLower();
        if (bFraseCompleta ? textoFila == buscado : textoFila.contains(buscado)) {
            LstCfg->scrollToItem(fila);
            hallado = i + 1;
            break;
        }
    }
    LstCfg->clearSelection();
    LstCfg->setCurrentItem(nullptr);
    return hallado;
}

void FrmConfigAvanzado::CmdBuscar_Click() {
    if (TxtBuscar->text().trimmed().isEmpty()) {
        BlanqueaCFG();
        return;
    }
    const int r = Buscar(TxtBuscar->text(), 1, ChkPC->isChecked());
    if (r == 0) return;
    QTreeWidgetItem* fila = LstCfg->topLevelItem(r - 1);
    LstCfg->setCurrentItem(fila);
    fila->setSelected(true);
    LstCfg->setFocus();
    LstCfg_Click();
}

void FrmConfigAvanzado::cmdGrabar_Click() {
    const QString clave = TxtCfgClave->toPlainText().trimmed();
    if (clave.isEmpty()) return;
    const QString valor = TxtCfgValor->toPlainText().trimmed();
    QString sql = QStringLiteral("UPDATE TA_CONFIGURACION SET ");
    // The mask of a secret value left as shown keeps the stored value.
    if (!(valorSecreto_ && valor == kMascara))
        sql += QStringLiteral("VALOR=") + ado::quoteLiteral(valor) + QStringLiteral(", ");
    sql += QStringLiteral("VALORAUX=") + ado::quoteLiteral(TxtCfgValorAux->toPlainText().trimmed()) +
           QStringLiteral(",DESCRIPCION=") + ado::quoteLiteral(TxtCfgDesc->toPlainText().trimmed()) +
           QStringLiteral(" WHERE GRUPO=") + ado::quoteLiteral(grupoCargado_) +
           QStringLiteral(" AND CLAVE=") + ado::quoteLiteral(clave);
    ado::Errors& errores = kv::gDB().gCnn->errors();
    errores.clear();
    const bool fallo = !kv::gDB().EjecutaConsultaSQL(sql);
    if (fallo) {
        ui::interaction().messageBox(kv::gDB().gCnn->errors()[0].description, ui::kOkOnly);
    } else {
        BlanqueaCFG();
        CargarCfgEnList();
    }
    grabarInicio(fallo);
}

void FrmConfigAvanzado::grabarInicio(bool yaAvisado) {
    if (inicioNoLeido_) return;
    // After the box of a refused save the same refusal is not shown again for the flag.
    std::optional<kv::DB_Dll::RechazosCallados> callados;
    if (yaAvisado) callados.emplace(kv::gDB());
    kv::GrabaCfg(claveInicio(), ChkModoAvanzado->isChecked() ? QStringLiteral("SI") : QStringLiteral("NO"));
}

void FrmConfigAvanzado::CmdModoBasico_Click() {
    // Without the full form to go to, the editor stays: hidden, it would leave no window at all.
    if (!ui::hookInstalled(bool(MostrarConfiguracionCompleta), QStringLiteral("La configuración completa")))
        return;
    // The operator may keep what he typed on the full form: the editor then stays as it is.
    const bool entregado = MostrarConfiguracionCompleta([this] {
        saliendo_ = true;
        hide();
        return true;
    });
    if (entregado) deleteLater();
}

void FrmConfigAvanzado::CmdSalir_Click() {
    // Leaving ends the program: work typed into another window is not dropped unasked.
    if (!ui::mayEndProgram(this)) return;
    saliendo_ = true;
    grabarInicio();
    hide();
    if (Salir)
        Salir();
    else
        ui::interaction().endProgram(0);
}

void FrmConfigAvanzado::keyPressEvent(QKeyEvent* event) try {
    // Esc does not leave the editor: leaving it ends the program.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
} catch (const ui::ProgramEnded&) {}

void FrmConfigAvanzado::closeEvent(QCloseEvent* event) try {
    // Closing the window is leaving the editor, as "&Salir": hidden alone, the settings form would keep
    // the program running with no window to end it.
    if (saliendo_) {
        event->accept();
        return;
    }
    event->ignore();
    CmdSalir_Click();
} catch (const ui::ProgramEnded&) {}

} // namespace settings
