#pragma once

// The advanced settings editor "Configuración Modo Avanzado": every row of the settings table in one
// list, a search over it, and boxes to change a row's value, auxiliary value and description. A row is
// written back by its group and key. The values of password settings are shown as "******", are left out
// of the search and are only written when something else was typed over the mask. Leaving the editor
// ("&Salir" or the window's close button) stores whether the user starts here and ends the program;
// Esc does not leave it. "&Configuracion Completa" goes on to the full settings form.

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace settings {

// True for a setting whose value is a secret: the keys the settings form masks, "Point_Token",
// "ING_CLAVEVaciarBase", "ClaveBorradoScript" and any key naming a password or token.
bool EsClaveSecreta(const QString& clave);

class FrmConfigAvanzado : public QDialog {
    Q_OBJECT

public:
    explicit FrmConfigAvanzado(QWidget* parent = nullptr);

    QLineEdit* TxtBuscar;
    QPushButton* CmdBuscar;
    QCheckBox* ChkPC;
    QTreeWidget* LstCfg;
    QPlainTextEdit* TxtCfgClave;
    QPlainTextEdit* TxtCfgValor;
    QPlainTextEdit* TxtCfgValorAux;
    QPlainTextEdit* TxtCfgDesc;
    QLabel* LblCaracteres;
    QPushButton* CmdGrabar;
    QPushButton* CmdSalir;
    QPushButton* CmdModoBasico;
    QCheckBox* ChkModoAvanzado;

    // "&Configuracion Completa": the full settings form takes over once `antes` (the editor leaving the
    // screen) has run; false, with nothing done, when the form holds changes not saved that the operator
    // keeps (set by whoever shows the editor; without it the button refuses aloud and the editor stays).
    std::function<bool(const std::function<bool()>& antes)> MostrarConfiguracionCompleta;
    // "&Salir": ends the program (set by whoever shows the editor; default: the program end).
    std::function<void()> Salir;

    void Form_Load();
    void CargarCfgEnList();
    void LstCfg_Click();
    void BlanqueaCFG();
    // The 1-based index of the next row after the current one whose key, value, description and
    // auxiliary value joined contain (or, whole, equal) the text ignoring case; 0 when none. Leaves no
    // row current. nCol 0 searches the group instead.
    int Buscar(const QString& cadena, int nCol, bool bFraseCompleta);
    void CmdBuscar_Click();
    void cmdGrabar_Click();
    void CmdModoBasico_Click();
    void CmdSalir_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The columns at their designed widths, or sharing what the list shows when those outgrow it.
    void ajustarColumnas();
    void TxtCfgDesc_Change();
    void grabarInicio(bool yaAvisado = false);

    QString grupoCargado_;      // group of the row in the boxes
    bool valorSecreto_ = false; // the value box holds the mask of a secret value
    bool typedDesc_ = false;    // the description box is being typed into (only typed input is limited)
    int largoPermitido_ = 50;   // the description's limit: 50, or a longer stored one's length
    bool saliendo_ = false;
    bool inicioNoLeido_ = false; // the load could not read the start flag: it is left as stored
};

} // namespace settings
