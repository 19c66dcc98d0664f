#pragma once

// The tabbed body of the main settings form: the seventeen tabs built from the settings catalogue in
// definition order, the control arrays the load and save walk, the grids, lists and pictures, and the
// form state they share. The form edits on its own: the boxes' keys and F5 lookup (EdicionCampos), the
// box checks (ValidacionCajas), the grids' editing (EdicionGrillas), the option rules on every change of
// a check box (ReglasOpciones), and the windows its tabs and buttons open. The window that hosts it
// (app/FrmConfiguracionPro) adds the start-up, the modes, the wiring of Accept and Cancel and the
// program's end.
//
// Every bound control carries objectName, the dynamic properties "DataField" (the setting key) and
// "Tag" (group, lookup source or workstation INI key), "Numerico" where the value is a whole number and
// "Index" (its position in its control array).
//
// The class is spread over two files: FormularioConfiguracion.cpp builds the tabs and holds the form
// state; CargarCfg.cpp holds the load (CargarCfg).

#include "config/Cfg.h"
#include "platform/ado/Ado.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTableWidget;
class QTextEdit;

namespace accounting {
class MarcoEjercicio;
}

namespace settings {

struct CatalogueEntry;

// The window's size when it opens: it fits a 1366x768 screen, and at this size no page of the form
// needs sideways scrolling.
// The budget texts: each file of the program folder with the box that shows it.
struct TextoPresupuesto {
    const char* archivo;
    const char* caja;
};
inline constexpr TextoPresupuesto kTextosPresupuesto[] = {{"DADOZOV.ENC", "OBS_ENC"},
                                                          {"DADOZOV.PDP", "OBS_PP"}};

inline constexpr int kAnchoInicial = 1000;
inline constexpr int kAltoInicial = 700;

class FormularioConfiguracion : public QWidget {
    Q_OBJECT

public:
    explicit FormularioConfiguracion(QWidget* parent = nullptr);
    ~FormularioConfiguracion() override;

    // ---- Walking and finding controls -------------------------------------------------------------

    // Every control of the form in definition order, a container (tab page, inner tab page, frame)
    // before what it holds. The generic load and save walk this list.
    QList<QWidget*> controlesEnOrden() const;
    // The catalogue row a bound control was built from; nullptr for any other widget.
    const CatalogueEntry* entrada(const QWidget* control) const;
    // The first control in definition order bound to the key (ignoring case), or nullptr.
    QLineEdit* txt(const QString& clave) const;
    QCheckBox* chk(const QString& clave) const;
    QTextEdit* rtf(const QString& clave) const;
    QComboBox* cbo(const QString& clave) const;
    // Every control bound to the key (ignoring case), in definition order.
    QList<QWidget*> controlesDeClave(const QString& clave) const;
    // The workstation check box whose Tag is the INI key (as written), or nullptr.
    QCheckBox* chkPuesto(const QString& tag) const;

    // ---- Control arrays (definition order; the "Index" property is the position) ----------------

    QList<QLineEdit*> txtfields;  // text boxes with a key (TxtBilletes/TxtCantidad/TxtCtaCaja included)
    QList<QCheckBox*> ChkFields;  // check boxes with a key
    QList<QTextEdit*> txtfields2; // rich-text boxes: 0 "OBS_ENC", 1 "OBS_PP", 2 "TPV_MENSAJECAJERO"
    QList<QCheckBox*> ChkPuesto;  // workstation check boxes: Tag only, kept in the INI
    QList<QComboBox*> combos;     // the bound combo boxes: cboIBXTC, cboIBXTC2, CmbImportaMov

    // ---- Named controls ----------------------------------------------------------------------------

    QComboBox* cboIBXTC = nullptr;               // "IBX_TC": "FC", "TK", "TKFC"
    QComboBox* cboIBXTC2 = nullptr;              // "IBX_TC2": same list; neither loaded nor saved generically
    QComboBox* CmbImportaMov = nullptr;          // "ImportaMov": the import layouts, filled by the start-up
    QLineEdit* TxtCtaCaja = nullptr;             // "CUENTA_CAJA"
    QList<QLineEdit*> TxtBilletes;               // twelve "Denominacion" boxes
    QList<QLineEdit*> TxtCantidad;               // twelve "Cantidad" boxes
    QLineEdit* TxtCtaDifMercaderia = nullptr;    // the visible "CuentaDifMercaderia" box (Compras > Otros)
    QLineEdit* TxtCtaDifMercaderiaIVA = nullptr; // the visible "CuentaDifMercaderiaIVA" box
    QCheckBox* ChkCerrado = nullptr;             // workstation box "EJERCICIO_CERRADO"
    QLineEdit* Text2 = nullptr;                  // unbound: example address beside "WSArticulos"
    QLabel* LblEfectivo = nullptr;               // the cash account shown on the cash-closing frame

    // ---- Tabs --------------------------------------------------------------------------------------

    QTabWidget* SSTab1 = nullptr;     // the seventeen main tabs
    QTabWidget* SSTab8 = nullptr;     // inner tabs of "Empresa": Datos, Modulos, Ret. IIBB, FC Electronica
    QTabWidget* SSTabVales = nullptr; // "Cuentas de Gastos" / "Cuentas de Anticipos" in "Vales a Rendir"
    // The inner tab control of main tab i; nullptr for tabs without one.
    QTabWidget* tabInterno(int tab) const;
    // Shows or hides inner tab `indice` of SSTab8 (the tab keeps its place).
    void setTabEmpresaVisible(int indice, bool visible);
    bool tabEmpresaVisible(int indice) const;

    // ---- Grids (row 0 is the header row, as the editor's grids keep it) --------------------------

    QTableWidget* MSFlexGrid1 = nullptr; // reports (Reportes): title, file, key (hidden)
    QTableWidget* MSFlexGrid2 = nullptr; // "Cuentas de Anticipos": Cuenta, Descripción
    QTableWidget* MSFlexGrid3 = nullptr; // sales imputation: NombreCfg, Imputación, Cuenta
    QTableWidget* MSFlexGrid4 = nullptr; // "Cuentas de Gastos": Cuenta, Descripción
    QTableWidget* MSFlexGrid5 = nullptr; // purchase imputation: NombreCfg, Imputación, Cuenta
    QTableWidget* MSFlexGrid6 = nullptr; // user menu: Nombre, Proceso

    // ---- Lists of the stock tab -------------------------------------------------------------------

    QList<QListWidget*> lst_GRUPO; // four deposit-group member lists (groups 1 to 4): selected = member
    QList<QListWidget*> lstUnegG;  // four business-unit lists (groups 1 to 4)

    // ---- Pictures and the "Pantalla" tab ------------------------------------------------------------

    QPixmap imglogo;                      // the company logo as loaded (null when there is none)
    QLabel* PicLogo = nullptr;            // the logo box: the logo painted fitted and centred
    QLabel* Imagen1 = nullptr;            // "Imagen de fondo": the background picture
    QList<QRadioButton*> OptImagen;       // image-folder options 0 to 4
    ado::RecordsetPtr RsLogos;            // the open TA_LOGOS row "LOGOEMPRESA" the load leaves behind
    QPushButton* CmdBuscarLogo = nullptr; // logo "&Examinar": from a file
    QPushButton* CmdPegar = nullptr;      // logo "PEGAR": from the clipboard
    QPushButton* CmdQuitarLogo = nullptr; // logo "Qui&tar"
    QPushButton* CmdExaminar = nullptr;   // background "&Examinar": from a file
    QPushButton* CmdQuitar = nullptr;     // background "Qui&tar": off the form

    // ---- Buttons -----------------------------------------------------------------------------------

    QPushButton* cmdAsisitente = nullptr; // "Asistente"
    QPushButton* CmdAvanzado = nullptr;   // "Avanzado"
    QPushButton* cmdCancelar = nullptr;   // "&Cancelar"
    QPushButton* CmdAceptar = nullptr;    // "&Aceptar"
    QPushButton* CmdConsulta = nullptr;   // "F5 Consultar" (Produccion): the lookup of the focused field
    QPushButton* CmdEscaneo = nullptr;    // "Configuración Escaneo" (Produccion): the scanning program
    // "Configurar Medios de Pago mas usados e imagenes": that form, modeless and without owner
    QPushButton* CmdAsignarMPMasUsados = nullptr;
    QPushButton* cmdConfigIngresos =
        nullptr; // "Configuracion APP Ingresos": the entrance-fee app's form, modal

    // ---- Fiscal years ("Ejercicio contable") -------------------------------------------------------

    QSlider* SldrEjercicio = nullptr;                     // over the existing fiscal years
    QPushButton* CmdCrearEjercicio = nullptr;             // "Asistente para crear nuevo &Ejercicio"
    accounting::MarcoEjercicio* MarcoEjercicio = nullptr; // what the slider and the button do

    // The file-open dialog "Seleccionar la Base de Datos" with the filter (first entry chosen): the
    // chosen path, or an empty text when the operator cancelled.
    static void PExaminar(QString& ruta, const QString& filtro = QStringLiteral(
                                             "Bases de datos (*.mdb)|*.mdb|Todos los archivos (*.*)|*.*"));

    // A change of the main tab: "Pantalla" (8) shows the logo of the stored image folder again,
    // "Trabajos Programados" (15) opens the scheduled-jobs form, modal. Failures are ignored.
    void SSTab1_Click(int tab);
    // A change of the company's inner tab: "FC Electronica" (3) opens the second workstation's
    // electronic-invoicing form, modeless, and goes back to "Datos".
    void SSTab8_Click(int tab);
    // True for the two tabs above whose choice opens a window ("Trabajos Programados", "FC Electronica").
    bool PestanaAbreVentana(const QTabWidget* pestanas, int indice) const;

    // ---- Form state --------------------------------------------------------------------------------

    QString RutaImagenes;                  // the image folder (setting "RutaImagenes")
    QString RutaFondo;                     // background path stored by the save
    QString RutaFondoNueva;                // background path chosen for storing; empty when opened
    bool ConfidencialidadAlCargar = false; // "SS_Confidencialidad" held "SI" when the form started
    bool CampoInvalido = false;            // the invalid-field flag of grid and lookup validation
    bool VuelveDeModo = false;             // set by the advanced editor and the wizard before re-entry
    // The settings the last load could not read: the Accept leaves them as stored.
    kv::ClavesNoLeidas ClavesNoLeidas;
    bool NoLeida(const QString& clave) const { return ClavesNoLeidas.Contiene(clave); }
    // The load could not read the accounts of "Vales a Rendir": the Accept leaves them as stored.
    bool CuentasNoLeidas = false;
    // The same for the lists the Accept writes again from what the load showed: the user menu, the
    // reports and the deposit groups.
    bool MenuNoLeido = false;
    bool ReportesNoLeidos = false;
    bool DepositosNoLeidos = false;
    // The budget texts' files (kTextosPresupuesto) the load could not read: the Accept leaves them as they
    // are, whatever their boxes show.
    QStringList TextosNoLeidos;

    // The background's remove action ("Qui&tar"): empties both paths and the picture. Nothing else gives
    // RutaFondoNueva a value, and every save writes it to the background's INI key.
    void quitarFondo();

    // ---- The login list's rename -------------------------------------------------------------------
    // The login list belongs to the start-up, which comes after this form: the start-up installs its
    // RenombrarBaseArchivo here. The button that renames refuses loudly while it is unset.
    std::function<void(QString& nombre, const QString& base, QString& servidor)> RenombrarBaseArchivo;

    // ---- Load (CargarCfg.cpp) ----------------------------------------------------------------------

    // The generic load: every bound control from the configuration store or the workstation INI, then
    // the budget texts, accounts, logo, grids, lists, tab visibility and the cashier's message.
    void CargarCfg();
    // True while CargarCfg sets the boxes to their stored values: the option rules then change only
    // controls, never the database.
    bool cargando() const;

protected:
    // F5 anywhere on the form: the lookup of the field that last had the focus.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    bool cargando_ = false;
};

// A check box's value as the settings keep it: 0 unchecked, 1 checked, 2 grayed (Qt numbers the last
// two the other way round). Setting 2 makes the box tristate.
int valorCasilla(const QCheckBox* casilla);
void setValorCasilla(QCheckBox* casilla, int valor);

// One bound text box or check box filled by the load's rules, from its DataField and Tag properties.
void CargarControlVinculado(QWidget* control);

// The text of a rich-text box with its lines joined by CR LF, as the shared text files keep them (the
// box itself holds Qt's plain text, lines joined by "\n").
QString textoConCrLf(const QTextEdit* caja);

} // namespace settings
