#pragma once

// The wizard's page "Logo y Estilo": the company logo (the image subsystem's logo file, miniatures and
// TA_LOGOS row, chosen from a file, pasted or removed at once), the colour style of the suite with a
// live sample of the navigation bar (written to the workstation INI as soon as an option is chosen),
// and where the logo is printed on vouchers. The print check boxes ("ChkLogoRPT(0)", "(1)", "(3)") and
// the location options ("OptUbicacion(0)", "(1)") are loaded and saved by the wizard by their names.

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "platform/ado/Ado.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kv {
class UtilQin;
}

namespace wizard {

class PaginaLogoEstilo : public QWidget {
    Q_OBJECT

public:
    explicit PaginaLogoEstilo(QWidget* parent = nullptr);
    ~PaginaLogoEstilo() override;

    // The logo's buttons: "&Examinar" (a file becomes "logo.jpg" with its miniatures and the logo row),
    // "PEGAR" (the current logo removed, then the clipboard's picture stored the same way) and
    // "Qui&tar" (logo files and row deleted, the shown logo emptied).
    void CmdBuscarLogo_Click();
    void CmdPegar_Click();
    void CmdQuitarLogo_Click();

    // Paints the picture fitted and centred into the box; an empty picture leaves the box as it is.
    void Escalar_Imagen(const QPixmap& Img1, QLabel* Destino);
    // The logo of RutaImagenes ("logo.jpg") into imglogo and PicLogo; an empty picture when the file is
    // missing or unreadable.
    void MostrarLogo();

    // The selected style ("0" Azul .. "4" iTunes) written under "Styles" of USER_DBStyles and USERStyles
    // of the workstation INI; then the sample bar and the whole wizard take it.
    void ProbarEstilo();
    // The number of the first selected style option (0 Azul .. 4 iTunes), -1 for none.
    int EstiloElegido() const;

    // A click on a sample picture selects its location option.
    void Image1_Click(int Index);

    // The wizard's state the logo operations work on: the image folder (setting "RutaImagenes", not
    // trimmed) and the open LOGOEMPRESA row of TA_LOGOS.
    QString RutaImagenes;
    ado::RecordsetPtr RsLogoEmpresa;

    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr; // "Label3(0)"
    QPushButton* CmdBuscarLogo = nullptr;
    QPushButton* CmdQuitarLogo = nullptr;
    QPushButton* CmdPegar = nullptr;
    QPixmap imglogo; // the logo as loaded
    QLabel* PicLogo = nullptr;
    QList<QRadioButton*> Option; // Option1 .. Option5 at 0 .. 4
    kv::UtilQin* UtilQin1 = nullptr;
    QMap<int, QCheckBox*> ChkLogoRPT; // ChkLogoRPT(0), (1), (3)
    QList<QRadioButton*> OptUbicacion;
    QList<QLabel*> Image1;
    QLabel* Label10 = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

} // namespace wizard
