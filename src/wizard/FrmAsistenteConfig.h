#pragma once

// The setup wizard: a new installation's most common settings in six guided pages (company data, logo
// and style, invoicing, electronic invoicing, business type, payment methods). Pages 0, 2 and 4 are
// built here from the wizard's binding table; pages 1, 3 and 5 are widgets of their own. The form owns
// the page navigation (page 3 only while electronic invoicing is on), the keys (F5 looks up the focused
// field's code, F2 accepts), the field checks, the load and save of every bound control by the settings
// editor's binding rules, the accept that stores the settings and registers the payment methods, and
// the hand-over to the full settings form.
//
// The class is spread over this folder; each file holds one part of it:
//   FrmAsistenteConfig.cpp  the window, its pages, navigation, keys and field checks
//   CargaAsistente.cpp      the load (CargarCfg)
//   GrabacionAsistente.cpp  the save (GrabarCfg)
// The binding table is CatalogoAsistente; pages 1, 3 and 5 are PaginaLogoEstilo, PaginaEfcElectronica and
// PaginaMediosPago.

#include "config/Cfg.h"
#include "platform/ui/WindowPlacement.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace wizard {

class PaginaEfcElectronica;
class PaginaLogoEstilo;
class PaginaMediosPago;
struct VinculoAsistente;

class FrmAsistenteConfig : public QDialog, public ui::NarrowsToRoom {
    Q_OBJECT

public:
    explicit FrmAsistenteConfig(QWidget* parent = nullptr);
    ~FrmAsistenteConfig() override;

    // Field check of a text box by its DataField: the company name must not be empty, a point of sale
    // is one to four digits above zero (rewritten "0000"), a payment code fills its row from its
    // account. Sets CampoInvalido when the check fails.
    void CampoValida(QLineEdit* control);
    // F5: the lookup of CampoActual by its Tag (calendar for "FECHA", payment-method accounts for
    // "MA_CUENTAS", the table's lookup otherwise), then Enter on the box. Nothing before a text box had
    // the focus.
    void CmdConsultar();
    // The start-up (the settings form that opens the wizard has connected and logged in): theme, lists, load
    // of every bound control, the electronic-invoicing defaults, the logo and the payment rows. The start
    // page follows the additional start parameter.
    void Form_Load();
    // CmbIva from TA_CONDIVA (code, "  -  ", description) and the ten payment-type lists.
    void CargarCombo();

    // Navigation.
    void TabAsistente_Click(int anterior);
    void CmdSiguiente_Click();
    void CmdAnterior_Click();
    // Page 3 is available only while "UsaFCElectronica" is ticked.
    void ChkFields_Click();

    // "&Aceptar" (also F2 and the hand-over): the settings in one transaction, the payment methods,
    // the invoicing menu entries, then the end of the program unless ModoCompleto. False when the save
    // or the registration failed: the wizard stays open with the message shown. An accept that would end
    // the program while another window holds changes not saved first asks; No does nothing.
    bool CmdAceptar_Click();
    // "&Cancelar": the program ends at once, nothing saved; while another window holds changes not
    // saved, once the operator confirms it.
    void cmdCancelar_Click();
    // "&Configuracion Completa": accepts without ending the program, then shows the full settings form;
    // the wizard stays open. When the full form holds changes not saved and the operator keeps them,
    // nothing is done.
    void CmdModoBasico_Click();
    // "Configurara en esta pc": starts the fiscal device set-up program.
    void cmdConfigurara_Click();

    // Where the room is narrower than the wizard as made (larger letters, a small screen), a page's two
    // columns go one above the other where the page is wider than the room, and the buttons take two
    // rows where one is wider: the window fits the room's width, its buttons in view, and only its pages
    // scroll. A room wide enough lays it out as made.
    void narrowTo(int width) override;

    // The control of the binding table row, or nullptr when its page does not have it.
    QWidget* control(const VinculoAsistente& fila) const;
    // The first bound control of the key (ignoring case), by kind; nullptr when none.
    QLineEdit* cajaDeClave(const QString& clave) const;
    QCheckBox* casillaDeClave(const QString& clave) const;
    // A radio button of the pages by its object name, e.g. "OptUbicacion(1)"; nullptr when none.
    QRadioButton* opcion(const QString& nombre) const;

    QTabWidget* TabAsistente = nullptr;
    QPushButton* CmdAnterior = nullptr;
    QPushButton* CmdSiguiente = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;
    QPushButton* CmdModoBasico = nullptr;
    QPushButton* cmdConfigurara = nullptr;
    QComboBox* CmbIva = nullptr;
    QMap<int, QLineEdit*> txtfields; // every "txtfields(i)" of the pages, by index
    QMap<int, QCheckBox*> ChkFields; // pages 0, 2 and 4

    PaginaLogoEstilo* paginaLogo = nullptr;
    PaginaEfcElectronica* paginaEfc = nullptr;
    PaginaMediosPago* paginaMedios = nullptr;

    QString RutaImagenes;            // the image folder, as "RutaImagenes" held when last read
    QPointer<QLineEdit> CampoActual; // the target of F5
    bool CampoInvalido = false;      // the last field check failed: Enter does not move on
    // The settings the last load could not read: the Accept leaves them as stored.
    kv::ClavesNoLeidas ClavesNoLeidas;
    bool ModoCompleto = false; // the hand-over is accepting: the program does not end
    QString FechaCalendario;   // the last date chosen in the calendar

    // What app/ installs (the wizard comes before it); a button whose hook is unset refuses aloud.
    // MostrarConfiguracionCompleta(antes): the full settings form loaded again and shown once `antes` (the
    // wizard's accept) succeeded; false, with nothing done, when the form holds changes not saved that the
    // operator keeps or `antes` failed.
    // LanzarConfiguradorFiscal: the fiscal device set-up program started with "Asistente".
    std::function<bool(const std::function<bool()>& antes)> MostrarConfiguracionCompleta;
    std::function<void()> LanzarConfiguradorFiscal;
    // VerificaConexion: the program's connection sequence, the load's first step as the settings form's
    // (the connection, the user's check, the access record; it ends the program itself when it cannot
    // connect). Unset where the wizard is made without the program, whose maker has connected already.
    std::function<void()> VerificaConexion;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void construirPaginas();
    QWidget* construirPaginaPorTabla(int pagina, const QString& encabezado);
    void vincularControles();
    void conectarCaja(QLineEdit* caja);
    void txtfields_KeyDown(QLineEdit* caja, int tecla);
    void txtfields_Change(QLineEdit* caja);
    void irA(int pagina);
    bool facturaElectronica() const;
    // Load and save of the bound controls (CargaAsistente.cpp, GrabacionAsistente.cpp).
    void CargarCfg();
    // After a load: adds what it could not read to ClavesNoLeidas, marks those controls and, when no
    // other load is running around it, tells the operator once.
    void AnotarNoLeidas(const kv::CargaCfg& carga);
    bool GrabarCfg();
    // Each box the save writes stops at the shortest column its value reaches (settings/DestinosValores.h);
    // a payment method's code and description also reach the account the save registers.
    void LimitarCajas();
    // The save's check of those values, before anything is written: false after one message naming the
    // first box that does not fit, which is shown and takes the focus.
    bool CajasCaben();
    // The same check of the settings the save works out itself (key, value), written after the boxes: the
    // production addresses, the forms folder proposed or chosen, the print format, the logo's place. One
    // that does not fit is named after the box of its key, whose page is shown.
    bool AjustesCaben(const QList<std::pair<QString, QString>>& ajustes);

    QMap<QString, QWidget*> controles_; // every bound control by object name
    // The buttons' row, and the one below it that takes the last where the room is narrow.
    QHBoxLayout* filaBotones_ = nullptr;
    QHBoxLayout* filaSegunda_ = nullptr;
    bool tamanoTomado_ = false; // narrowTo has given the wizard the size its pages ask, once
    bool validando_ = false;
    bool aceptando_ = false;
};

// The additional start parameter asks for the wizard: "A" or "Logo" (any case).
bool EsModoAsistente(const QString& parametroAdicional);

} // namespace wizard
