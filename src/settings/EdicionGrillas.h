#pragma once

// The one editing mechanism of the settings form's grids. A grid never edits text itself: its cell
// editor, a one-line box hidden while nothing is edited, is moved over the current cell when a key is
// typed on the grid or the cell is double-clicked, and its text is written back into the cell when the
// edit is committed (Enter, leaving the cell, the editor losing the focus) or dropped (Esc). What each
// grid allows is a row of a table: which columns open the editor, where Enter moves, whether Insert and
// Delete add and remove rows, which columns hold account codes (checked against the chart of accounts
// before they are written) and which hold numbers (the only ones whose "," and "." become the
// workstation's decimal separator). A cell never takes more characters than the database column it is
// saved into holds (kv::LargoColumna): typing stops there, and a longer text is refused on Enter and by
// the Accept's checks.
//
// Rows below the grid's header rows are data rows; header rows are never edited nor made current.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace settings {

class FormularioConfiguracion;

// What a column holds.
enum class TipoColumna {
    Texto,  // taken as typed: names, file names, programs
    Cuenta, // an account code: must exist in the chart of accounts and take postings
    Numero, // a number: "," and "." become the decimal separator, once per cell
};

// Where Enter moves from a column that is not the grid's advance column.
enum class TrasEnter { Avanzar, SiguienteColumna, Quedarse };

struct ColumnaGrilla {
    bool editable = false;
    TipoColumna tipo = TipoColumna::Texto;
    // The editor's field properties in this column: DataField and Tag (the lookup F5 runs) when given,
    // and its maximum length when above 0; what is not given stays as the last column left it.
    QString campo;
    std::optional<QString> tag;
    int largoMaximo = 0;
    // An accepted account writes its description into this column of the row (-1: none).
    int columnaDescripcion = -1;
    // A typed "," or "." becomes the decimal separator, once per cell, as in a number column.
    bool separadorDecimal = false;
};

struct ConfigGrilla {
    QString grilla; // objectName of the grid
    QString nombre; // the grid as the operator knows it, for the messages that name it
    QString editor; // objectName of its cell editor
    int filasFijas = 1;
    QList<ColumnaGrilla> columnas;
    int columnaAvance = 0; // Enter here goes to column 0 of the next row, adding one after the last
    TrasEnter fueraDeAvance = TrasEnter::Quedarse;
    bool insertarBorrar = false; // Insert adds an empty row at the current one; Delete removes it
    // The editor hands Enter, Esc, Up and Down straight on; otherwise only Enter ends an edit, and only
    // after the value passed its check.
    bool teclasDirectas = false;
    bool esCampoActual = true;            // the grid and its editor make the editor F5's box
    bool consultaConBotonDerecho = false; // a right click in the editor runs the F5 lookup
    QString botonBuscar;                  // the ".." button that follows column 1 (objectName)
    bool botonSeOcultaAlDesplazar = false;
};

// The six grids of the settings form.
const QList<ConfigGrilla>& TablaGrillas();

// The refusal of a cell's text longer than its column (kv::LargoColumna), naming the grid, the row and
// the limit; empty when it fits (its surrounding blanks, which the save drops, do not count).
QString MensajeLargoCelda(const QTableWidget* grilla, int fila, int columna, const QString& texto);

// The Accept's check of every grid: false, after one message naming the first cell that does not fit
// its column (which becomes the current cell, its grid taking the focus where the operator sees it), when
// a cell holds more than its column takes.
bool CeldasCabenEnSusColumnas(FormularioConfiguracion& form);

// Keeps on every account cell of the grids the code it holds: what the load left there. The end of the
// form's load calls it (RecordarValoresCargados).
void RecordarCuentasCargadas(FormularioConfiguracion& form);

// The Accept's check of every account cell that differs from what the load left in it, however its value
// came (typed, a lookup's choice, pasted): false when one is refused, which becomes the current cell, its
// grid taking the focus where the operator sees it before the message, which names the code and the cell,
// shows. A code the load left in its cell is stored as it was (or left as stored with its list), never a
// reason to refuse the save. An account the Accept would not store is refused with a message that says so
// (one in a grid whose rows the load could not read, which the Accept leaves as stored; one in a row of
// the imputations that names no setting): nothing typed is left out unsaid. A posting account whose setting
// the load could not read is named after the save, with the other settings kept.
bool CuentasDeGrillasAceptables(FormularioConfiguracion& form);

// The mechanism on one grid, owned by the grid.
class EdicionGrilla : public QObject {
    Q_OBJECT

public:
    EdicionGrilla(QTableWidget* grilla, ConfigGrilla config);
    // The mechanism installed on a grid, or nullptr.
    static EdicionGrilla* de(const QTableWidget* grilla);

    QTableWidget* grilla() const { return grilla_; }
    QLineEdit* editor() const { return editor_; }
    const ConfigGrilla& config() const { return config_; }
    bool editando() const;

    // The editor became the box F5 fills (the grid was clicked, focused or entered, or the editor was).
    std::function<void(QLineEdit* editor)> alElegirCampo;
    // The F5 lookup on the editor (right click, where the table allows it).
    std::function<void()> consultar;
    // A value was refused (its message has been shown).
    std::function<void()> alRechazar;

    // Starts editing the current cell: a character code from 0 to 32 (Enter, the space, a double
    // click's 32) keeps the cell's text with the caret at its end, any other code replaces it with
    // that character. False when the cell cannot be edited.
    bool MsflexGridEdt(int keyAscii);
    // Ends an edit on a key (Qt key codes) and moves the current cell: Enter writes the text and moves
    // as the table says, Esc drops the text, Up and Down write it and move one row (Down to column 0,
    // never past the last row).
    void EditKeyCode(int tecla);
    // Insert and Delete of rows, where the table allows them; Delete keeps the last data row.
    void MsflexKey(int tecla);
    // Sets the editor's field properties for the column.
    void TextPropiedades(int columna);
    // The check of the editor's text in the column being edited; an accepted account code writes its
    // description where the table says. False (after the message) when refused.
    bool CampoValida();
    // Commits a pending edit as leaving the cell does: checked, written, editor hidden; a refused value
    // stays in the open editor, the cell keeping its former text. True when nothing was refused.
    bool Confirmar();
    // The same for the Accept: the code the load left in the cell, left as it was, is not checked again;
    // a refusal brings the cell and its editor forward with the focus before its message, which names
    // the code and the cell.
    bool ConfirmarAlAceptar();
    // After a refused commit: the cell being edited becomes current again and its editor takes the
    // focus where the operator sees it, with the text as typed.
    void volverAlEditor();
    // Hides the editor without writing its text.
    void Cancelar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ColumnaGrilla* columna(int c) const;
    bool esFilaDeDatos(int fila) const { return fila >= config_.filasFijas; }
    // Writes the editor's text into the cell it edits (after the check unless told otherwise) and hides
    // the editor; the focus goes back to the grid when asked. False when the check refused the text.
    bool cerrar(bool escribir, bool revisar, bool volverAGrilla);
    void avanzar();
    void ponerEditorSobreCelda();
    void elegirCampo();
    void alCambiarCelda(int fila, int columna, int filaAnterior, int columnaAnterior);
    void ubicarBoton();
    int primeraColumnaVisible() const;
    bool teclaDeEditor(int tecla, const QString& texto);
    bool teclaDeGrilla(int tecla, const QString& texto);

    QTableWidget* grilla_;
    QLineEdit* editor_;
    ConfigGrilla config_;
    int fila_ = -1; // the cell being edited
    int columna_ = -1;
    bool cerrando_ = false;
    bool revisado_ = false;  // the text passed its check just now (Enter)
    bool alAceptar_ = false; // the commit is the Accept's (ConfirmarAlAceptar)
};

// The Accept's commit of the edits left open (the operator typed a value and went to another control):
// each checked and written (EdicionGrilla::ConfirmarAlAceptar); false when one was refused, its editor
// then open with the focus and the text as typed, shown before the message.
bool EdicionesConfirmadas(FormularioConfiguracion& form);

// The grids' layout of the form's load: the user-menu, expense, advance, sales and purchase
// imputation grids get their columns and headers, a header row and one empty row; the reports grid
// is laid out by its loader.
void InicializaGrids(FormularioConfiguracion& f);

// Installs the mechanism on the form's six grids from the table, the editors as F5's boxes and their
// focus colours; the field editing and the box checks are joined first. The form's constructor runs
// it; a second call changes nothing.
void ConectarGrillas(FormularioConfiguracion& f);

} // namespace settings
