#pragma once

// Form theming: every form calls AplicarEstilo in its load step. The
// workstation's colour style (USER_DBStyles of the workstation INI) picks one
// of the palettes; command buttons get a flat look coloured by their role;
// navigation bars receive the matching theme number.
//
// How the program's control kinds are recognised in Qt (the "type name"):
// a dynamic property "TypeName" wins; otherwise QPushButton "CommandButton",
// QLabel "Label", QLineEdit/QTextEdit/QPlainTextEdit "TextBox", QCheckBox
// "CheckBox", QRadioButton "OptionButton", QComboBox "ComboBox", QListView
// "ListBox", QTabWidget "SSTab", QTreeView "ListView", QTableView
// "MSFlexGrid", QGroupBox "Frame", and the class name for anything else
// (a navigation bar class is "UtilQin" or "UtilQinBar").
//
// A control's BackColor and ForeColor are the palette colours of its
// background and text roles (Window/WindowText, Base/Text for fields,
// Button/ButtonText for buttons); an opaque label (BackStyle 1) is one that
// fills its background. A button's Cancel and Default flags are the dynamic
// properties "Cancel" and "Default" (QPushButton::isDefault() counts too).

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

namespace kv {

// Colours as the program stores them: RGB with red in the low byte.
constexpr qint32 Rgb(int rojo, int verde, int azul) { return rojo | (verde << 8) | (azul << 16); }
QColor ColorQt(qint32 rgb);
qint32 ColorRgb(const QColor& color);

constexpr qint32 kBlanco = Rgb(255, 255, 255);
constexpr qint32 kNegro = Rgb(0, 0, 0);
constexpr qint32 kAcentoAceptar = Rgb(46, 160, 67);
constexpr qint32 kAcentoCancelar = Rgb(196, 57, 57);
constexpr float kFactorMezcla = 0.55f;

struct Paleta {
    qint32 fondoFormulario;
    qint32 fondoCampo;
    qint32 texto;
    qint32 textoMarco;
    qint32 baseBoton;
    qint32 textoBoton;
    qint32 fondoFijoGrilla;
    qint32 lineasGrilla;
    qint32 lineasFijasGrilla;
};

// The palette of a style (0 to 4; any other number the default palette).
// Style 1 has a dark variant for the main window (form "FRMMDI").
Paleta PaletaDeEstilo(int estilo, bool ventanaPrincipal = false);

// Themes the form and every control on it. Estilo 0 or more replaces the
// style of the workstation INI; -1 keeps it. Plano gives buttons, text boxes
// and combo boxes the flat look. Never fails: a step that cannot be done is
// skipped.
void AplicarEstilo(QWidget* Frm, bool Plano, int Estilo = -1);

// Shows a status text on the splash window ("frmSplash") or the main window
// ("frmMDI") when one is open, then lets the event loop run when asked.
void MostrarEstado(const QString& Texto, bool PermitirEventos);

// Gives the form the program icon (resource ":/VUZAZERIDEZ", else the file
// "quintor.ico" of the program folder; the designed icon stays otherwise) and
// sets "StyleBar" of its toolbars "UtilQin1", "TBarRep1" and "Util0011" to
// gFlatToolbars.
void AsignarIcono(QWidget* Frm);

// True when the control lies inside a tab control (at most 15 containers up).
bool EstaEnSSTab(const QWidget* Control);
// 0 other, 1 accept, 2 cancel.
int TipoBoton(const QPushButton* Boton);
// Each channel moves the fraction f of the way from a to b (halves to even).
qint32 MezclarColor(qint32 a, qint32 b, float f);
// Luminance 0.299 R + 0.587 G + 0.114 B below 140.
bool EsColorOscuro(qint32 color);
// The navigation bar's theme number for a style: 0..4 give 1..5, any other 2.
int TemaUtilQin(int estilo);

// The program's control kind of a widget (see above).
QString TipoControl(const QWidget* control);

} // namespace kv
