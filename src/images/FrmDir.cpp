/*
 * A modal folder picker: a combo of mounted volumes drives a tree that lists only directories, and
 * a label echoes the folder currently chosen. Drive1_Change re-roots the tree and Dir1_Change
 * refreshes the label; both are wired to their widgets' signals and also called directly. Aceptar
 * stores the current folder in SelPath, while Cancelar or Esc clears it. ElegirCarpeta runs the
 * dialog, or hands it to a presenter set with setPresentadorFrmDir, and returns SelPath.
 */
#include "images/FrmDir.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>

#include "config/Tema.h"
#include "platform/ui/FileTypes.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowButtons.h"

namespace images {

namespace {

std::function<void(FrmDir&)>& presentador() {
    static std::function<void(FrmDir&)> p;
    return p;
}

QStringList unidades() {
    QStringList raices;
    // Only volumes that are valid and ready are offered; sorting and then removing duplicates
    // lists each root once, in order.
    for (const QStorageInfo& volumen : QStorageInfo::mountedVolumes())
        if (volumen.isValid() && volumen.isReady()) raices << volumen.rootPath();
    raices.sort();
    raices.removeDuplicates();
    return raices;
}

} // namespace

FrmDir::FrmDir(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmDir"));
    setWindowTitle(QStringLiteral("Seleccione un directorio"));
    ui::withoutMinimiseOrMaximise(*this);
    setModal(true);

    auto* capa = new QGridLayout(this);
    auto* label1 = ui::named<QLabel>(this, "Label1", QStringLiteral("Disco:"));
    QFont negrita = label1->font();
    negrita.setBold(true);
    label1->setFont(negrita);
    Drive1 = ui::named<QComboBox>(this, "Drive1");
    Drive1->addItems(unidades());

    modelo_ = new ui::FileSystemModel(this);
    // The tree shows folders only, hidden ones included, without "." and "..". The model is
    // read-only, so the tree cannot rename or delete.
    modelo_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    modelo_->setReadOnly(true);
    Dir1 = ui::named<QTreeView>(this, "Dir1");
    Dir1->setModel(modelo_);
    // Only the name column stays visible.
    for (int c = 1; c < modelo_->columnCount(); ++c) Dir1->hideColumn(c);
    Dir1->header()->hide();
    Dir1->setMinimumSize(390, 290);

    LblDir = ui::named<QLabel>(this, "LblDir", QStringLiteral("c:\\"));
    LblDir->setFrameShape(QFrame::Box);
    LblDir->setAutoFillBackground(true);
    QPalette paleta = LblDir->palette();
    paleta.setColor(QPalette::Window, QColor(255, 255, 192));
    LblDir->setPalette(paleta);

    CmdAceptar = ui::named<QPushButton>(this, "CmdAceptar", QStringLiteral("&Aceptar"));
    CmdAceptar->setDefault(true);
    CmdCancelar = ui::named<QPushButton>(this, "CmdCancelar", QStringLiteral("&Cancelar"));

    capa->addWidget(label1, 0, 0);
    capa->addWidget(Drive1, 0, 1, 1, 2);
    capa->addWidget(Dir1, 1, 0, 1, 3);
    capa->addWidget(LblDir, 2, 0, 1, 3);
    capa->addWidget(CmdAceptar, 3, 1);
    capa->addWidget(CmdCancelar, 3, 2);

    ui::connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
    ui::connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { Dir1_Change(); });
    ui::connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    ui::connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });

    // Load: the folder list on the root of the current volume, then the program's look.
    Drive1_Change();
    kv::AplicarEstilo(this, true);
}

void FrmDir::Drive1_Change() {
    const QString raiz = Drive1->currentText();
    // A volume that cannot be read leaves the list where it was.
    if (raiz.isEmpty() || !QFileInfo(raiz).isDir() || !QFileInfo(raiz).isReadable()) {
        // The combo goes back to the last readable root under a signal blocker, so the change does
        // not re-enter Drive1_Change. When raiz_ is not among the items, as on the first call, the
        // combo is left as it is.
        const int anterior = Drive1->findText(raiz_);
        if (anterior >= 0 && anterior != Drive1->currentIndex()) {
            const QSignalBlocker bloqueo(Drive1);
            Drive1->setCurrentIndex(anterior);
        }
        return;
    }
    raiz_ = raiz;
    const QModelIndex indice = modelo_->setRootPath(raiz);
    Dir1->setRootIndex(indice);
    // Clearing the current index makes carpetaActual fall back to the new root, which Dir1_Change
    // then shows.
    Dir1->setCurrentIndex(QModelIndex());
    Dir1_Change();
}

void FrmDir::Dir1_Change() { LblDir->setText(carpetaActual()); }

QString FrmDir::carpetaActual() const {
    const QModelIndex actual = Dir1->currentIndex();
    return actual.isValid() ? modelo_->filePath(actual) : raiz_;
}

void FrmDir::setCarpetaActual(const QString& rutaNativa) {
    // A path that is not a folder, or one the model gives no valid index for, leaves the selection
    // unchanged.
    if (!QFileInfo(rutaNativa).isDir()) return;
    const QModelIndex indice = modelo_->index(QDir::cleanPath(rutaNativa));
    if (!indice.isValid()) return;
    Dir1->setCurrentIndex(indice);
    Dir1->scrollTo(indice);
    Dir1_Change();
}

void FrmDir::CmdAceptar_Click() {
    // SelPath is set before the dialog ends, so ElegirCarpeta reads it after exec or the presenter
    // returns.
    SelPath = carpetaActual();
    hide();
    done(QDialog::Accepted);
}

void FrmDir::CmdCancelar_Click() {
    SelPath.clear();
    hide();
    done(QDialog::Rejected);
}

// Esc and the close button come here and act as Cancelar; a ui::ProgramEnded raised meanwhile goes
// no further than this function.
void FrmDir::reject() try { CmdCancelar_Click(); } catch (const ui::ProgramEnded&) {
}

QString ElegirCarpeta(QWidget* owner) {
    FrmDir picker(owner);
    if (presentador())
        presentador()(picker);
    else
        picker.exec();
    return picker.SelPath;
}

void setPresentadorFrmDir(std::function<void(FrmDir&)> p) { presentador() = std::move(p); }

} // namespace images
