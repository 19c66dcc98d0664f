#pragma once

// The payment-terminal set-up form: in three steps, the access token of the payment service's account,
// the payment methods the point of sale may use with its terminals, and which terminals belong to which
// cash box. Its settings are rows of group "Mercado_Pago" of the configuration store; the account's
// terminals come from the service's devices request over https.
//
// The token is shown masked and never written to a message. The QR and card payment-method lists are
// shown whenever the save needs them (automatic payment method off).

#include "config/Cfg.h"
#include "platform/ui/OwnWork.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace kv {

class frmConfigPoint : public QDialog {
    Q_OBJECT

public:
    // Builds the form and runs its load step: lists, payment methods, stored settings, first tab, theme.
    explicit frmConfigPoint(QWidget* parent = nullptr);

    // The settings key of a cash box's terminal list: "Point_Lectores_Caja_" + the trimmed id.
    static QString ClaveLectoresCaja(const QString& IdCaja);
    // Comma lists, compared ignoring case.
    static bool ListaContiene(const QString& Lista, const QString& Item);
    static QString ListaAgregar(const QString& Lista, const QString& Item);
    static QString ListaQuitar(const QString& Lista, const QString& Item);

    // The devices request: the reply body of a success status; "" after a message otherwise.
    QString ConsultarTerminales(const QString& Token);
    // Fills lvPoint with the account's terminals (token as saved), then marks the assigned ones.
    void CargarTerminales();

    // Event handlers, named as the form's controls.
    void CmdSiguiente_Click();
    void CmdAnterior_Click();
    void SSTab1_Click(int tab);
    void cmdActualizarTerminales_Click();
    void cmdAsignar_Click();
    void cmdQuitar_Click();
    void lvCajas_ItemClick(QTreeWidgetItem* item);
    void lvPoint_DblClick();
    void chkMismoMedio_Click();
    void cboMedioQR_Click();

    QString CajaSeleccionada;          // id of the cash box last clicked; "" until one is
    bool TerminalesPreparadas = false; // boxes and terminals loaded in this opening
    ui::OwnWork guardando_{*this};     // the save runs: the form holds what it reads

    QPushButton* CmdAnterior;
    QPushButton* CmdSiguiente;
    QTabWidget* SSTab1;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QLabel* lblcampos0;
    QLineEdit* txtfields0; // the access token
    QLabel* lblMediosInfo;
    QTreeWidget* ListView1;
    QCheckBox* chkObtenerAutomatico;
    QLabel* lblMedioQR;
    QComboBox* cboMedioQR;
    QCheckBox* chkMismoMedio;
    QLabel* lblMedioTarjeta;
    QComboBox* cboMedioTarjeta;
    QLabel* lblCajaSel;
    QPushButton* cmdActualizarTerminales;
    QLabel* lblCajas;
    QTreeWidget* lvCajas;
    QLabel* lblTerminales;
    QTreeWidget* lvPoint;
    QPushButton* cmdAsignar;
    QPushButton* cmdQuitar;
    QLabel* lblAyuda;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void construir();
    void PrepararListas();
    void CargarMediosDePago();
    void CargarConfiguracion();
    void MarcarMediosGuardados(const QString& Lista);
    static void SeleccionarMedioEnCombo(QComboBox* Combo, const QString& Codigo);
    static QString CodigoDeCombo(const QComboBox* Combo);
    QString MediosMarcados() const;
    void ActualizarMismoMedio();
    void GuardarConfiguracion();
    void PrepararTerminales();
    QString TokenConfigurado() const;
    QString LectoresDeCaja(const QString& IdCaja) const;
    bool GuardarLectoresCaja(const QString& IdCaja, const QString& Lista);
    void CargarCajas();
    QString TextoLectores(const QString& IdCaja) const;
    void MarcarAsignadas();
    void RefrescarCajaSeleccionada();
    void ActualizarNavegacion();
    // Adds or removes the selected terminal in the selected box's list and shows the result.
    void CambiarAsignacion(bool agregar, bool alternar);
    // The messages of the form: "ATENCION", no automatic closing.
    static void Aviso(const QString& Texto, int Estilo = 64);

    QHash<QString, QTreeWidgetItem*> clavesCajas_; // "C" + id in upper case
    ClavesNoLeidas noLeidas_; // what the load could not read: no save of the form writes it
};

} // namespace kv
