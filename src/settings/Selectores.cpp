/*
 * Puts a chosen file, folder or colour into a box or grid cell of the settings form.
 * ConectarSelectores creates each button, beside the box found by its key or hidden over its grid,
 * and joins its click to one of the Click functions or to ElegirColor. File and colour choices go
 * through the one shared dialog object, whose fields are set before it is shown and read after it
 * closes. Most pickers only change the control, which the save stores later. The two shared-folder
 * pickers store their value through GrabaCfg at once.
 */
#include "settings/Selectores.h"
#include "platform/ui/Interaction.h"

#include "config/CeldasGrilla.h"
#include "config/Cfg.h"
#include "images/FrmDir.h"
#include "platform/qinw/QinWDialogo.h"
#include "platform/ui/Widgets.h"
#include "settings/BotonJunto.h"
#include "settings/CarpetasCompartidas.h"
#include "settings/EdicionGrillas.h"
#include "settings/FormularioConfiguracion.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace settings {

namespace {

// Buttons placed beside a box get 8 more, so they are 36 wide; grid buttons stay at 28.
constexpr int kAnchoBoton = 28;

// Each filter is a description and its pattern, separated by "|", as the shared dialog's Filtro
// takes it.
const QString kFiltroTexto = QStringLiteral("Archivos de Texto (*.txt)|*.txt");
const QString kFiltroReportes = QStringLiteral("Archivos de Crystal Reports|*.rpt");
const QString kFiltroProgramas = QStringLiteral("Archivos de Programas|*.exe");

// The file chosen in the open dialog titled "Buscar Archivos"; empty when cancelled.
QString buscarArchivo(const QString& filtro) {
    // The dialog object is shared, so its filter and title are set on every call rather than kept
    // from an earlier use.
    qinw::QinWDialogo& dialogo = qinw::dialogo();
    dialogo.Filtro = filtro;
    dialogo.TituloDialogo = QStringLiteral("Buscar Archivos");
    dialogo.MostrarAbrir();
    return dialogo.NombreArchivo;
}

// Column 1 of the grid's selected row gets the text; a grid without a data row there changes nothing.
bool ponerEnFilaElegida(QTableWidget* grilla, int primeraFila, const QString& texto) {
    // With no selection currentRow is -1, so the first allowed row is used: row 0 in the report
    // grid, row 1 in the user menu grid, whose row 0 is never written.
    const int fila = std::max(grilla->currentRow(), primeraFila);
    if (fila >= grilla->rowCount() || grilla->columnCount() < 2) return false;
    kv::PonerCelda(grilla, fila, 1, texto);
    return true;
}

// A button that floats over its grid: the grid's editing places it beside the current cell of the
// column it fills and shows it there.
QPushButton* botonDeGrilla(QTableWidget* grilla, const QString& nombre) {
    // The button's parent is the grid's parent, not the grid, and it starts hidden until the
    // grid's editing shows it.
    auto* boton = ui::named<QPushButton>(grilla->parentWidget(), nombre, QStringLiteral(".."));
    boton->setFixedWidth(kAnchoBoton);
    boton->hide();
    return boton;
}

// elegir starts from the box's current text and returns false on cancel, which leaves both the box
// and the stored value untouched; otherwise the value is stored in group "DATOS" before the box
// shows it.
void carpetaCompartida(FormularioConfiguracion& f, const QString& clave, bool (*elegir)(QString&)) {
    QLineEdit* caja = f.txt(clave);
    QString ruta = caja->text();
    if (!elegir(ruta)) return;
    kv::GrabaCfg(clave, ruta, QString(), false, QStringLiteral("DATOS"), true, false);
    caja->setText(ruta);
}

} // namespace

// The position of each key must match its button in ConectarSelectores, which pairs the two lists
// by index.
const QStringList& ClavesDeColor() {
    static const QStringList claves = {QStringLiteral("cfondo"),     QStringLiteral("cletra"),
                                       QStringLiteral("Stk_Nivel1"), QStringLiteral("Stk_Nivel2"),
                                       QStringLiteral("Stk_Nivel3"), QStringLiteral("Stk_Nivel4")};
    return claves;
}

void ConectarSelectores(FormularioConfiguracion& f) {
    FormularioConfiguracion* form = &f;
    // The slot keeps the form's pointer, so every click acts on this same form.
    const auto junto = [form](const QString& clave, const QString& nombre, const QString& texto,
                              void (*accion)(FormularioConfiguracion&)) {
        QPushButton* boton = botonJuntoA(form->txt(clave), nombre, texto, kAnchoBoton + 8);
        ui::connect(boton, &QPushButton::clicked, form, [form, accion] { accion(*form); });
    };
    junto(QStringLiteral("RUTA_PADRON_IIBB_PCIA_BSAS"), QStringLiteral("CmdBuscar4"), QStringLiteral(".."),
          CmdBuscar4_Click);
    junto(QStringLiteral("RUTA_PADRON_IIBB_AGIP"), QStringLiteral("CmdBuscar5"), QStringLiteral(".."),
          CmdBuscar5_Click);
    junto(QStringLiteral("RutaDocumentosCompras"), QStringLiteral("CmdBuscarDoc"), QStringLiteral("..."),
          CmdBuscarDoc_Click);
    junto(QStringLiteral("SERVIDOR_DE_ACTUALIZACION"), QStringLiteral("CmdBuscar"), QStringLiteral("..."),
          CmdBuscar_Click);

    ui::connect(botonDeGrilla(f.MSFlexGrid1, QStringLiteral("CmdBuscar2")), &QPushButton::clicked, form,
                [form] { CmdBuscar2_Click(*form); });
    ui::connect(botonDeGrilla(f.MSFlexGrid6, QStringLiteral("CmdBuscar3")), &QPushButton::clicked, form,
                [form] { CmdBuscar3_Click(*form); });

    const QStringList botones = {QStringLiteral("Cmdcfondo"),     QStringLiteral("Cmdcletra"),
                                 QStringLiteral("cmdStk_Nivel1"), QStringLiteral("cmdStk_Nivel2"),
                                 QStringLiteral("cmdStk_Nivel3"), QStringLiteral("cmdStk_Nivel4")};
    // Both lists have six entries, and i pairs button i with colour key i.
    for (int i = 0; i < botones.size(); ++i) {
        const QString clave = ClavesDeColor()[i];
        QPushButton* boton = botonJuntoA(f.txt(clave), botones[i], QStringLiteral("..."), kAnchoBoton + 8);
        ui::connect(boton, &QPushButton::clicked, form, [form, clave] { ElegirColor(*form, clave); });
    }
}

void CmdBuscar4_Click(FormularioConfiguracion& f) {
    QString ruta;
    // An empty path means nothing was chosen, and the box keeps its text.
    FormularioConfiguracion::PExaminar(ruta, kFiltroTexto);
    if (!ruta.isEmpty()) f.txt(QStringLiteral("RUTA_PADRON_IIBB_PCIA_BSAS"))->setText(ruta);
}

void CmdBuscar5_Click(FormularioConfiguracion& f) {
    // A choice of only blanks counts as none.
    const QString carpeta = images::ElegirCarpeta(f.window());
    if (!carpeta.trimmed().isEmpty()) f.txt(QStringLiteral("RUTA_PADRON_IIBB_AGIP"))->setText(carpeta);
}

void CmdBuscar2_Click(FormularioConfiguracion& f) {
    const QString archivo = buscarArchivo(kFiltroReportes);
    if (!archivo.isEmpty()) ponerEnFilaElegida(f.MSFlexGrid1, 0, archivo);
}

void CmdBuscar3_Click(FormularioConfiguracion& f) {
    const QString programa = buscarArchivo(kFiltroProgramas);
    // When no row can take the text, the focus and Down key are skipped as well.
    if (programa.isEmpty() || !ponerEnFilaElegida(f.MSFlexGrid6, 1, QStringLiteral("Shell:") + programa))
        return;
    f.MSFlexGrid6->setFocus();
    // A grid without an editing object only gets the focus.
    if (EdicionGrilla* edicion = EdicionGrilla::de(f.MSFlexGrid6)) edicion->EditKeyCode(Qt::Key_Down);
}

void CmdBuscarDoc_Click(FormularioConfiguracion& f) {
    carpetaCompartida(f, QStringLiteral("RutaDocumentosCompras"), ElegirCarpetaDocumentos);
}

void CmdBuscar_Click(FormularioConfiguracion& f) {
    carpetaCompartida(f, QStringLiteral("SERVIDOR_DE_ACTUALIZACION"), ElegirServidorActualizacion);
}

void ElegirColor(FormularioConfiguracion& f, const QString& clave) {
    qinw::QinWDialogo& dialogo = qinw::dialogo();
    QLineEdit* caja = f.txt(clave);
    // The dialog opens at the colour the box holds; a box without a colour number opens at black.
    bool esNumero = false;
    const long actual = caja->text().trimmed().toLong(&esNumero);
    // Text that is not a number, or lies outside 0 to 0xFFFFFF, becomes 0; "16777216" opens at
    // black.
    dialogo.ColorElegido = esNumero && actual >= 0 && actual <= 0xFFFFFF ? actual : 0;
    dialogo.MostrarColor();
    if (dialogo.Cancelado) return;
    const long numero = dialogo.ColorElegido;
    // The Windows number keeps red in its low byte, so 255 gives pure red and 0xFF0000 gives pure
    // blue.
    const QColor color(int(numero & 0xFF), int((numero >> 8) & 0xFF), int((numero >> 16) & 0xFF));
    QPalette paleta = caja->palette();
    paleta.setColor(QPalette::Base, color);
    // Background and text take the same colour, so the box shows as a solid patch of it.
    paleta.setColor(QPalette::Text, color);
    caja->setPalette(paleta);
    // The box keeps the colour as a decimal number, which the save stores.
    caja->setText(QString::number(numero));
}

} // namespace settings
