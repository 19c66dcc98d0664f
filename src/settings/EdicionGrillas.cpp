#include "settings/EdicionGrillas.h"
#include "platform/ui/Interaction.h"

#include "config/CeldasGrilla.h"
#include "config/LargosEnBase.h"
#include "platform/qinw/QinWControles.h"
#include "platform/ui/Widgets.h"
#include "settings/CargaGrillas.h"
#include "settings/ColoresFoco.h"
#include "settings/EdicionCampos.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"
#include "settings/ValidacionCampos.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>
#include <utility>

namespace settings {

namespace {

ColumnaGrilla cuenta(const char* campo, int columnaDescripcion = -1) {
    ColumnaGrilla c;
    c.editable = true;
    c.tipo = TipoColumna::Cuenta;
    c.campo = QString::fromLatin1(campo);
    c.tag = QStringLiteral("MA_CUENTAS");
    c.columnaDescripcion = columnaDescripcion;
    return c;
}

ColumnaGrilla texto(bool editable, const char* campo = "", std::optional<QString> tag = std::nullopt,
                    int largoMaximo = 0) {
    ColumnaGrilla c;
    c.editable = editable;
    c.campo = QString::fromLatin1(campo);
    c.tag = std::move(tag);
    c.largoMaximo = largoMaximo;
    return c;
}

// The expense and advance grids: an account and its description, which only the account brings.
ConfigGrilla grillaDeCuentas(const char* grilla, const char* editor, const QString& nombre) {
    ConfigGrilla g;
    g.grilla = QString::fromLatin1(grilla);
    g.nombre = nombre;
    g.editor = QString::fromLatin1(editor);
    // The description column takes no lookup: F5 there would put a code where the name goes.
    g.columnas = {cuenta("CODIGO", 1), texto(false, "Descripcion", QString())};
    g.fueraDeAvance = TrasEnter::Avanzar;
    return g;
}

// The sales and purchase imputation grids: the setting key (hidden), its title and the account.
ConfigGrilla grillaDeImputaciones(const char* grilla, const char* editor, const QString& nombre) {
    ConfigGrilla g;
    g.grilla = QString::fromLatin1(grilla);
    g.nombre = nombre;
    g.editor = QString::fromLatin1(editor);
    g.columnas = {texto(true), texto(false, "Descripcion", QString()), cuenta("Codigo")};
    return g;
}

QList<ConfigGrilla> armarTabla() {
    ConfigGrilla reportes;
    reportes.grilla = QStringLiteral("MSFlexGrid1");
    reportes.nombre = QStringLiteral("Reportes");
    reportes.editor = QStringLiteral("TxtEdit");
    reportes.filasFijas = 0; // its headers are the grid's own
    reportes.columnas = {texto(false), texto(true), texto(false)};
    reportes.teclasDirectas = true;
    reportes.esCampoActual = false;
    reportes.botonBuscar = QStringLiteral("CmdBuscar2");
    reportes.botonSeOcultaAlDesplazar = true;

    ConfigGrilla anticipos =
        grillaDeCuentas("MSFlexGrid2", "txtEdit2", QStringLiteral("Cuentas de Anticipos"));
    anticipos.insertarBorrar = true;
    ConfigGrilla gastos = grillaDeCuentas("MSFlexGrid4", "TxtEdit4", QStringLiteral("Cuentas de Gastos"));
    gastos.consultaConBotonDerecho = true;

    // The imputations' editors enter "," and "." as the decimal separator: the sales one in the account
    // column, its only one the operator edits; the purchase one past the hidden key, title and account.
    ConfigGrilla ventas =
        grillaDeImputaciones("MSFlexGrid3", "txtedit3", QStringLiteral("Imputación de Cuentas de Ventas"));
    ventas.columnas[2].separadorDecimal = true;
    ConfigGrilla compras =
        grillaDeImputaciones("MSFlexGrid5", "txtedit5", QStringLiteral("Imputación de Cuentas de Compras"));
    compras.columnas[1].editable = true;
    compras.columnas[1].separadorDecimal = true;
    compras.columnas[2].separadorDecimal = true;
    compras.insertarBorrar = true;

    ConfigGrilla menu;
    menu.grilla = QStringLiteral("MSFlexGrid6");
    menu.nombre = QStringLiteral("Menú del Usuario");
    menu.editor = QStringLiteral("TxtEdit6");
    menu.columnas = {texto(true, "NOMBRE", QString(), 100), texto(true, "PROCESO", QString(), 200)};
    menu.columnaAvance = 1;
    menu.fueraDeAvance = TrasEnter::SiguienteColumna;
    menu.insertarBorrar = true;
    menu.botonBuscar = QStringLiteral("CmdBuscar3");

    return {reportes, anticipos, ventas, gastos, compras, menu};
}

bool esEnter(int tecla) { return qinw::controles().EsTeclaAvance(tecla); }

// The grid taken by the operator from the keyboard or by the program: not the window coming back from a
// message box or a menu, nor a click, which changes the cell.
bool entradaVerdadera(const QEvent* event) {
    const Qt::FocusReason razon = static_cast<const QFocusEvent*>(event)->reason();
    return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason &&
           razon != Qt::MouseFocusReason;
}

// 600 twips at the screen's 15 twips to the pixel.
constexpr int kMargenBoton = 40;

// The Accept's refusal of one cell: the cell made current with the keyboard where it shows, then said.
void RechazarCelda(FormularioConfiguracion& form, QTableWidget* grilla, int fila, int columna,
                   const QString& mensaje) {
    grilla->setCurrentCell(fila, columna);
    RechazarEn(form, grilla, mensaje);
}

// Where a cell is, as the Accept's refusals name it after the account.
QString lugarDeCelda(const ConfigGrilla& config, int fila) {
    return QStringLiteral("de la fila %1 de \"%2\"").arg(fila - config.filasFijas + 1).arg(config.nombre);
}

// The code an account cell held when the load ended (RecordarCuentasCargadas), kept on its item: the item
// moves with its row when rows are added or removed above it, and an item put in its place carries none.
constexpr int kRolCuentaCargada = Qt::UserRole + 1;

// Whether the text differs from the code the load left in the cell (a cell the load did not fill counts
// as changed).
bool cuentaCambiada(const QTableWidget* grilla, int fila, int columna, const QString& texto) {
    const QTableWidgetItem* item = grilla->item(fila, columna);
    const QVariant cargada = item ? item->data(kRolCuentaCargada) : QVariant();
    return !cargada.isValid() || cargada.toString() != texto.trimmed();
}

} // namespace

const QList<ConfigGrilla>& TablaGrillas() {
    static const QList<ConfigGrilla> tabla = armarTabla();
    return tabla;
}

QString MensajeLargoCelda(const QTableWidget* grilla, int fila, int columna, const QString& texto) {
    const int largo = kv::LargoColumna(grilla, columna);
    const qsizetype tiene = texto.trimmed().size();
    if (largo <= 0 || tiene <= largo) return {};
    const EdicionGrilla* e = EdicionGrilla::de(grilla);
    const int filasFijas = e ? e->config().filasFijas : 1;
    const QString nombre = e && !e->config().nombre.isEmpty() ? e->config().nombre : grilla->objectName();
    const QTableWidgetItem* cabecera =
        filasFijas > 0 ? grilla->item(0, columna) : grilla->horizontalHeaderItem(columna);
    const QString titulo = cabecera ? cabecera->text().trimmed() : QString();
    return QStringLiteral("La fila %1 de \"%2\" tiene %3 caracteres en %4: la base de datos admite hasta %5.")
        .arg(fila - filasFijas + 1)
        .arg(nombre)
        .arg(tiene)
        .arg(titulo.isEmpty() ? QStringLiteral("la columna %1").arg(columna + 1) : titulo)
        .arg(largo);
}

bool CeldasCabenEnSusColumnas(FormularioConfiguracion& form) {
    for (const ConfigGrilla& config : TablaGrillas()) {
        auto* grilla = form.findChild<QTableWidget*>(config.grilla);
        if (!grilla) continue;
        for (int fila = config.filasFijas; fila < grilla->rowCount(); ++fila) {
            for (int c = 0; c < grilla->columnCount(); ++c) {
                const QString mensaje = MensajeLargoCelda(grilla, fila, c, kv::TextoCelda(grilla, fila, c));
                if (mensaje.isEmpty()) continue;
                RechazarCelda(form, grilla, fila, c, mensaje);
                return false;
            }
        }
    }
    return true;
}

void RecordarCuentasCargadas(FormularioConfiguracion& form) {
    for (const ConfigGrilla& config : TablaGrillas()) {
        auto* grilla = form.findChild<QTableWidget*>(config.grilla);
        if (!grilla) continue;
        for (int c = 0; c < config.columnas.size() && c < grilla->columnCount(); ++c) {
            if (config.columnas[c].tipo != TipoColumna::Cuenta) continue;
            for (int fila = config.filasFijas; fila < grilla->rowCount(); ++fila)
                if (QTableWidgetItem* item = grilla->item(fila, c))
                    item->setData(kRolCuentaCargada, item->text().trimmed());
        }
    }
}

bool CuentasDeGrillasAceptables(FormularioConfiguracion& form) {
    for (const ConfigGrilla& config : TablaGrillas()) {
        auto* grilla = form.findChild<QTableWidget*>(config.grilla);
        if (!grilla) continue;
        const bool listaNoLeida =
            form.CuentasNoLeidas && (grilla == form.MSFlexGrid2 || grilla == form.MSFlexGrid4);
        for (int c = 0; c < config.columnas.size() && c < grilla->columnCount(); ++c) {
            if (config.columnas[c].tipo != TipoColumna::Cuenta) continue;
            for (int fila = config.filasFijas; fila < grilla->rowCount(); ++fila) {
                const QString codigo = kv::TextoCelda(grilla, fila, c).trimmed();
                // What the load left in the cell is stored as it was (or left as stored with its list):
                // refusing it would keep nothing safe and block the rest of the save.
                if (codigo.isEmpty() || !cuentaCambiada(grilla, fila, c, codigo)) continue;
                QString mensaje;
                if (listaNoLeida)
                    mensaje = QStringLiteral(
                                  "Las cuentas de \"Vales a Rendir\" no se pudieron leer al cargar y "
                                  "quedan como están guardadas: la cuenta %1 de \"%2\" no se "
                                  "grabaría. Bórrela para grabar lo demás, o cierre y vuelva a "
                                  "abrir la configuración para agregarla.")
                                  .arg(codigo, config.nombre);
                else if (FilaSeGraba(form, grilla, fila))
                    mensaje = MensajeCuenta(codigo, nullptr, lugarDeCelda(config, fila));
                else if (kv::TextoCelda(grilla, fila, 0).trimmed().isEmpty())
                    // A row of the imputations that names no setting (the empty one after them, one the
                    // operator added) has nowhere to hold it.
                    mensaje = QStringLiteral(
                                  "La cuenta %1 de la fila %2 de \"%3\" no corresponde a ninguna "
                                  "imputación y no se grabaría. Bórrela para grabar lo demás.")
                                  .arg(codigo)
                                  .arg(fila - config.filasFijas + 1)
                                  .arg(config.nombre);
                if (mensaje.isEmpty()) continue;
                RechazarCelda(form, grilla, fila, c, mensaje);
                return false;
            }
        }
    }
    return true;
}

EdicionGrilla::EdicionGrilla(QTableWidget* grilla, ConfigGrilla config)
    : QObject(grilla),
      grilla_(grilla),
      editor_(new QLineEdit(grilla->viewport())),
      config_(std::move(config)) {
    setObjectName(QStringLiteral("EdicionGrilla"));
    editor_->setObjectName(config_.editor);
    editor_->setProperty("EditorDeGrilla", true);
    editor_->setFrame(false);
    editor_->hide();
    grilla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla_->setSelectionMode(QAbstractItemView::SingleSelection);
    grilla_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grilla_->setTabKeyNavigation(false);
    if (config_.filasFijas == 0) grilla_->horizontalHeader()->setVisible(true);
    grilla_->installEventFilter(this);
    editor_->installEventFilter(this);

    ui::connect(grilla_, &QTableWidget::cellDoubleClicked, this, [this](int fila, int) {
        if (esFilaDeDatos(fila)) MsflexGridEdt(32);
    });
    ui::connect(grilla_, &QTableWidget::cellClicked, this, [this] { elegirCampo(); });
    ui::connect(grilla_, &QTableWidget::currentCellChanged, this, &EdicionGrilla::alCambiarCelda);
    ui::connect(grilla_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!config_.botonSeOcultaAlDesplazar) return;
        if (auto* boton = grilla_->window()->findChild<QPushButton*>(config_.botonBuscar)) boton->hide();
    });
}

EdicionGrilla* EdicionGrilla::de(const QTableWidget* grilla) {
    return grilla ? grilla->findChild<EdicionGrilla*>(QStringLiteral("EdicionGrilla"),
                                                      Qt::FindDirectChildrenOnly)
                  : nullptr;
}

bool EdicionGrilla::editando() const { return !editor_->isHidden(); }

const ColumnaGrilla* EdicionGrilla::columna(int c) const {
    return c >= 0 && c < config_.columnas.size() ? &config_.columnas[c] : nullptr;
}

int EdicionGrilla::primeraColumnaVisible() const {
    for (int c = 0; c < grilla_->columnCount(); ++c)
        if (!grilla_->isColumnHidden(c)) return c;
    return 0;
}

void EdicionGrilla::elegirCampo() {
    if (!config_.esCampoActual) return;
    if (alElegirCampo) alElegirCampo(editor_);
    TextPropiedades(grilla_->currentColumn());
}

void EdicionGrilla::TextPropiedades(int c) {
    const ColumnaGrilla* col = columna(c);
    if (!col) return;
    if (!col->campo.isEmpty()) editor_->setProperty(ui::kDataField, col->campo);
    if (col->tag) editor_->setProperty(ui::kTag, *col->tag);
    // No more than the database column takes, nor than the column's own limit.
    int largo = col->largoMaximo;
    const int enBase = kv::LargoColumna(grilla_, c);
    if (enBase > 0 && (largo <= 0 || enBase < largo)) largo = enBase;
    // The limit is for typing and pasting: a longer text put into the editor (a stored value, a lookup's
    // code) is never cut; it is refused when committed.
    kv::LimitarTecleo(editor_, largo);
}

void EdicionGrilla::ponerEditorSobreCelda() {
    editor_->setGeometry(grilla_->visualRect(grilla_->model()->index(fila_, columna_)));
}

bool EdicionGrilla::MsflexGridEdt(int keyAscii) {
    const int fila = grilla_->currentRow();
    const int c = grilla_->currentColumn();
    const ColumnaGrilla* col = columna(c);
    if (!esFilaDeDatos(fila) || !col || !col->editable) return false;
    fila_ = fila;
    columna_ = c;
    if (keyAscii >= 0 && keyAscii <= 32) {
        editor_->setText(kv::TextoCelda(grilla_, fila, c));
        editor_->end(false);
    } else {
        editor_->setText(QString(QChar(char16_t(keyAscii))));
        editor_->setCursorPosition(1);
    }
    ponerEditorSobreCelda();
    editor_->show();
    editor_->raise();
    TextPropiedades(c);
    editor_->setFocus(Qt::OtherFocusReason);
    return true;
}

bool EdicionGrilla::CampoValida() {
    const ColumnaGrilla* col = columna(columna_);
    const auto rechazar = [this](const QString& mensaje) {
        if (alRechazar) alRechazar();
        // The Accept meets the edit wherever the operator left it: its cell comes forward first.
        if (alAceptar_) volverAlEditor();
        AvisarRechazo(mensaje);
    };
    // A text its database column cannot hold is never written into the cell.
    if (const QString largo = MensajeLargoCelda(grilla_, fila_, columna_, editor_->text());
        !largo.isEmpty()) {
        rechazar(largo);
        return false;
    }
    if (!col || col->tipo != TipoColumna::Cuenta) return true;
    // At the Accept, an edit opened on the code the load left there and left as it was changes nothing.
    if (alAceptar_ && !cuentaCambiada(grilla_, fila_, columna_, editor_->text())) return true;
    QString descripcion;
    const QString mensaje =
        MensajeCuenta(editor_->text(), &descripcion, alAceptar_ ? lugarDeCelda(config_, fila_) : QString());
    if (!mensaje.isEmpty()) {
        rechazar(mensaje);
        return false;
    }
    if (col->columnaDescripcion >= 0 && fila_ >= 0 && fila_ < grilla_->rowCount())
        kv::PonerCelda(grilla_, fila_, col->columnaDescripcion, descripcion);
    return true;
}

bool EdicionGrilla::cerrar(bool escribir, bool revisar, bool volverAGrilla) {
    if (!editando()) return true;
    if (cerrando_) return true;
    cerrando_ = true;
    if (escribir && revisar && !CampoValida()) {
        cerrando_ = false;
        return false; // the editor stays open with the text as typed
    }
    // Only a data cell of a column that opens the editor is ever written.
    const ColumnaGrilla* col = columna(columna_);
    if (escribir && col && col->editable && esFilaDeDatos(fila_) && fila_ < grilla_->rowCount())
        kv::PonerCelda(grilla_, fila_, columna_, editor_->text());
    if (volverAGrilla) grilla_->setFocus(Qt::OtherFocusReason);
    editor_->hide();
    cerrando_ = false;
    return true;
}

bool EdicionGrilla::Confirmar() { return cerrar(true, true, false); }

bool EdicionGrilla::ConfirmarAlAceptar() {
    const bool antes = std::exchange(alAceptar_, true);
    const bool confirmado = Confirmar();
    alAceptar_ = antes;
    return confirmado;
}

void EdicionGrilla::volverAlEditor() {
    if (grilla_->currentRow() != fila_ || grilla_->currentColumn() != columna_)
        grilla_->setCurrentCell(fila_, columna_);
    ponerEditorSobreCelda();
    EnfocarRechazado(editor_);
}

void EdicionGrilla::Cancelar() { cerrar(false, false, false); }

void EdicionGrilla::avanzar() {
    const int fila = grilla_->currentRow();
    if (fila < grilla_->rowCount() - 1) {
        grilla_->setCurrentCell(fila + 1, primeraColumnaVisible());
    } else {
        grilla_->setRowCount(grilla_->rowCount() + 1);
        grilla_->setCurrentCell(grilla_->rowCount() - 1, primeraColumnaVisible());
    }
}

void EdicionGrilla::EditKeyCode(int tecla) {
    const bool revisar = !std::exchange(revisado_, false);
    if (esEnter(tecla)) {
        if (editando() && !cerrar(true, revisar, true)) {
            editor_->setFocus(Qt::OtherFocusReason); // refused: the edit stays open
            return;
        }
        grilla_->setFocus(Qt::OtherFocusReason);
        const int c = grilla_->currentColumn();
        if (c == config_.columnaAvance) {
            avanzar();
        } else if (config_.fueraDeAvance == TrasEnter::Avanzar) {
            avanzar();
        } else if (config_.fueraDeAvance == TrasEnter::SiguienteColumna && c + 1 < grilla_->columnCount()) {
            grilla_->setCurrentCell(grilla_->currentRow(), c + 1);
        }
    } else if (tecla == Qt::Key_Escape) {
        cerrar(false, false, true);
    } else if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
        if (editando() && !cerrar(true, revisar, true)) {
            editor_->setFocus(Qt::OtherFocusReason);
            return;
        }
        grilla_->setFocus(Qt::OtherFocusReason);
        const int fila = grilla_->currentRow();
        if (tecla == Qt::Key_Up && fila > config_.filasFijas)
            grilla_->setCurrentCell(fila - 1, grilla_->currentColumn());
        else if (tecla == Qt::Key_Down && fila < grilla_->rowCount() - 1)
            grilla_->setCurrentCell(fila + 1, primeraColumnaVisible());
    }
    if (QTableWidgetItem* item = grilla_->currentItem())
        grilla_->scrollToItem(item);
    else if (grilla_->currentRow() >= 0)
        grilla_->scrollTo(grilla_->model()->index(grilla_->currentRow(), grilla_->currentColumn()));
}

void EdicionGrilla::MsflexKey(int tecla) {
    if (!config_.insertarBorrar) return;
    const int fila = grilla_->currentRow();
    if (tecla == Qt::Key_Delete) {
        if (grilla_->rowCount() > config_.filasFijas + 1 && esFilaDeDatos(fila)) grilla_->removeRow(fila);
    } else if (tecla == Qt::Key_Insert) {
        const int donde = esFilaDeDatos(fila) ? fila : config_.filasFijas;
        const int c = std::max(grilla_->currentColumn(), primeraColumnaVisible());
        grilla_->insertRow(donde);
        grilla_->setCurrentCell(donde, c); // the new empty row takes the current row's place
    }
}

void EdicionGrilla::alCambiarCelda(int fila, int c, int, int) {
    // A header row is never current: the first data row is taken instead.
    if (fila >= 0 && !esFilaDeDatos(fila) && grilla_->rowCount() > config_.filasFijas) {
        grilla_->setCurrentCell(config_.filasFijas, grilla_->isColumnHidden(c) ? primeraColumnaVisible() : c);
        return;
    }
    // Leaving the cell commits what its editor holds; refused, the cell it edits stays current.
    if (editando() && (fila != fila_ || c != columna_) && !Confirmar()) {
        volverAlEditor();
        return;
    }
    elegirCampo();
    ubicarBoton();
}

void EdicionGrilla::ubicarBoton() {
    if (config_.botonBuscar.isEmpty()) return;
    auto* boton = grilla_->window()->findChild<QPushButton*>(config_.botonBuscar);
    if (!boton) return;
    const int fila = grilla_->currentRow();
    if (grilla_->currentColumn() != 1 || fila < 0) {
        boton->hide();
        return;
    }
    const QRect celda = grilla_->visualRect(grilla_->model()->index(fila, 1));
    const QPoint global =
        grilla_->mapToGlobal(QPoint(grilla_->width() - kMargenBoton, grilla_->viewport()->y() + celda.top()));
    boton->move(boton->parentWidget() ? boton->parentWidget()->mapFromGlobal(global) : global);
    boton->show();
    boton->raise();
}

bool EdicionGrilla::teclaDeEditor(int tecla, const QString& texto) {
    if (config_.teclasDirectas) {
        if (esEnter(tecla) || tecla == Qt::Key_Escape || tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
            EditKeyCode(tecla);
            return true;
        }
    } else if (esEnter(tecla)) {
        if (CampoValida()) {
            revisado_ = true;
            EditKeyCode(tecla);
        }
        return true; // refused: the editor stays open with the text as typed
    } else if (tecla == Qt::Key_Escape || tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
        return true; // kept by the editor: they neither end the edit nor reach the grid
    }
    // The decimal separator, where the column takes it.
    const ColumnaGrilla* col = columna(columna_);
    if (col && (col->tipo == TipoColumna::Numero || col->separadorDecimal) &&
        (texto == QLatin1String(",") || texto == QLatin1String("."))) {
        const QString separador = qinw::controles().SeparadorDecimal().left(1);
        if (!editor_->text().trimmed().contains(separador)) editor_->insert(separador);
        return true;
    }
    return false;
}

bool EdicionGrilla::teclaDeGrilla(int tecla, const QString& texto) {
    elegirCampo();
    if (tecla == Qt::Key_Insert || tecla == Qt::Key_Delete) {
        MsflexKey(tecla);
        return config_.insertarBorrar;
    }
    if (texto.isEmpty()) return false;
    const int codigo = texto.at(0).unicode();
    // Typing starts an edit; Enter, the space and Backspace open the cell's text as it is.
    if (codigo > 32 || codigo == 32 || codigo == 13 || codigo == 8) {
        MsflexGridEdt(codigo);
        return true;
    }
    return false;
}

bool EdicionGrilla::eventFilter(QObject* watched, QEvent* event) try {
    if (watched == editor_) {
        switch (event->type()) {
            case QEvent::KeyPress: {
                const auto* tecla = static_cast<QKeyEvent*>(event);
                if (teclaDeEditor(tecla->key(), tecla->text())) return true;
                break;
            }
            case QEvent::FocusIn: elegirCampo(); break;
            // Leaving the editor for another control leaves the edit open with its text: the grid's focus,
            // a change of cell or the Accept commits it, checked.
            case QEvent::Show:
            case QEvent::ShowToParent:
                // Shown from outside (the F5 lookup): over the current cell. A grid on a tab not shown
                // gives its editor no Show event, yet F5 may fill it: its cell is taken all the same.
                fila_ = grilla_->currentRow();
                columna_ = grilla_->currentColumn();
                ponerEditorSobreCelda();
                break;
            case QEvent::MouseButtonPress:
                if (config_.consultaConBotonDerecho &&
                    static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                    if (consultar) consultar();
                    return true;
                }
                break;
            case QEvent::ContextMenu:
                if (config_.consultaConBotonDerecho) return true;
                break;
            default: break;
        }
    } else if (watched == grilla_) {
        if (event->type() == QEvent::KeyPress) {
            // While the editor is open, keys it did not take pass through here on their way up: they
            // neither open another edit nor add or remove rows.
            const auto* tecla = static_cast<QKeyEvent*>(event);
            if (!editando() && tecla->key() != Qt::Key_F5 && teclaDeGrilla(tecla->key(), tecla->text()))
                return true;
        } else if (event->type() == QEvent::FocusIn) {
            elegirCampo();
            // Coming back to the grid commits a pending edit. A click comes back to another cell (the editor
            // covers its own), whose change commits it.
            if (editando() && !cerrando_ && entradaVerdadera(event) && !Confirmar()) volverAlEditor();
        }
    }
    return QObject::eventFilter(watched, event);
} catch (const ui::ProgramEnded&) {
    return true;
}

bool EdicionesConfirmadas(FormularioConfiguracion& form) {
    for (const ConfigGrilla& config : TablaGrillas()) {
        EdicionGrilla* e = EdicionGrilla::de(form.findChild<QTableWidget*>(config.grilla));
        if (!e || !e->editando() || e->ConfirmarAlAceptar()) continue;
        e->volverAlEditor();
        return false;
    }
    return true;
}

void InicializaGrids(FormularioConfiguracion& f) {
    struct Disposicion {
        QTableWidget* grilla;
        QStringList titulos;
        QList<int> anchosEnX; // widths as counts of the letter X; 0 hides the column
    };
    const QStringList cuentas = {QStringLiteral("Cuenta"), QStringLiteral("Descripción")};
    const QStringList imputaciones = {QStringLiteral("NombreCfg"), QStringLiteral("Imputación"),
                                      QStringLiteral("Cuenta")};
    const Disposicion disposiciones[] = {
        {f.MSFlexGrid6, {QStringLiteral("Nombre"), QStringLiteral("Proceso")}, {26, 51}},
        {f.MSFlexGrid4, cuentas, {15, 50}},
        {f.MSFlexGrid2, cuentas, {15, 50}},
        {f.MSFlexGrid3, imputaciones, {0, 30, 15}},
        // The purchase imputations are laid out, checked and saved like the sales ones.
        {f.MSFlexGrid5, imputaciones, {0, 30, 15}},
    };
    for (const Disposicion& d : disposiciones) {
        QTableWidget* g = d.grilla;
        if (!g) continue;
        if (EdicionGrilla* e = EdicionGrilla::de(g)) {
            e->Cancelar();
            e->editor()->clear();
        }
        g->clear();
        g->setColumnCount(int(d.titulos.size()));
        g->setRowCount(2);
        const QFontMetrics medida(g->font());
        QFont negrita = g->font();
        negrita.setBold(true);
        for (int c = 0; c < d.titulos.size(); ++c) {
            g->setColumnHidden(c, d.anchosEnX[c] == 0);
            if (d.anchosEnX[c] > 0)
                g->setColumnWidth(c, medida.horizontalAdvance(QString(d.anchosEnX[c], QLatin1Char('X'))));
            auto* titulo = new QTableWidgetItem(d.titulos[c]);
            titulo->setFlags(Qt::ItemIsEnabled);
            titulo->setFont(negrita);
            titulo->setBackground(g->palette().button());
            g->setItem(0, c, titulo);
        }
    }
}

void ConectarGrillas(FormularioConfiguracion& f) {
    if (f.MSFlexGrid1 && EdicionGrilla::de(f.MSFlexGrid1)) return;
    ValidacionCajas::conectar(f); // joins the field editing first
    EdicionCampos& campos = EdicionCampos::conectar(f);
    ColoresFoco& colores = ColoresFoco::conectar(f);
    for (const ConfigGrilla& config : TablaGrillas()) {
        auto* grilla = f.findChild<QTableWidget*>(config.grilla);
        if (!grilla) continue;
        auto* e = new EdicionGrilla(grilla, config);
        colores.agregar(e->editor());
        e->alElegirCampo = [&campos](QLineEdit* editor) { campos.setCampoActual(editor); };
        e->consultar = [&campos, e] {
            campos.setCampoActual(e->editor());
            campos.CmdConsultar();
        };
        e->alRechazar = [&f] { f.CampoInvalido = true; };
    }
}

} // namespace settings
