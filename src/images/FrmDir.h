#pragma once

// The folder picker "Seleccione un directorio": a drive list (the mounted volumes) and a folder-only
// view of the chosen volume; Aceptar hands back the current folder in SelPath, Cancelar (or Esc) an
// empty text. Callers show it modally, read SelPath (blank: nothing chosen) and then let it go.

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace images {

class FrmDir : public QDialog {
    Q_OBJECT

public:
    explicit FrmDir(QWidget* parent = nullptr);

    // The chosen folder after Aceptar (native path), empty after Cancelar.
    QString SelPath;

    // The folder list's current folder (native path), as LblDir shows it.
    QString carpetaActual() const;
    // Moves the folder list to a folder of the current volume; a folder that does not exist is ignored.
    void setCarpetaActual(const QString& rutaNativa);

    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    QLabel* LblDir = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    void Drive1_Change();
    void Dir1_Change();
    void CmdAceptar_Click();
    void CmdCancelar_Click();

protected:
    void reject() override; // Esc and the close box: as Cancelar

private:
    QFileSystemModel* modelo_ = nullptr;
    QString raiz_;
};

// Shows the picker modally and returns SelPath. Tests replace how it is shown: the presenter gets the
// loaded picker and acts on it as a person would. Passing {} restores exec().
QString ElegirCarpeta(QWidget* owner = nullptr);
void setPresentadorFrmDir(std::function<void(FrmDir&)> presentador);

} // namespace images
