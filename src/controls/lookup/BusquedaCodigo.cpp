/*
 * A lookup box widget made of a search text, a result list, a calendar and three icon buttons.
 * BusquedaDisponible must run for a table before any search: it opens the connection on first use,
 * reading the switch-off settings through sp_Cfg, takes fields and filter from describirTabla, and
 * records the table the catalogue approved. Typing drives TxtBusqueda_Change and then Busqueda,
 * which fills the list only for that approved table. Enter, double click, the buttons and Esc all
 * end in ObtieneCodigo, which sets codigo and emits CodigoObtenido. An event filter on the
 * children routes keys, focus and mouse events to handlers named after each control, and failures
 * go to TratamientoErrores, which returns the operator's button.
 */
#include "controls/lookup/BusquedaCodigo.h"

#include "controls/lookup/CatalogoTablas.h"
#include "controls/lookup/SentenciasBusqueda.h"
#include "platform/ado/Ado.h"
#include "platform/core/StepRunner.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace kv {

namespace {

// The designer's sizes are in twips; at the usual 96 dots per inch a pixel is 15 twips.
int tw(int twips) { return qRound(twips / 15.0); }

// Compared ignoring case against the table name; this table never runs a list query.
const QString kFecha = QStringLiteral("FECHA");

using core::sameText;

// The classic key code of a typed key: 13 Enter, 27 Esc, 8 Backspace, else its character; 0 for keys
// that type nothing (arrows, function keys).
qint16 codigoTecla(const QKeyEvent* k) {
    // Both the main Return key and the keypad Enter key give 13.
    switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Backspace: return 8;
        default: break;
    }
    const QString t = k->text();
    // Only a single printable character counts; control characters below 32 and multi-character
    // texts give 0.
    return t.size() == 1 && t[0].unicode() >= 32 ? qint16(t[0].unicode()) : 0;
}

// A statement the database refused while the link stays up (no permission on the object).
bool lecturaRechazada(const core::AppError& e) {
    // A refusal is recognised either by the error number or by the native code carried by an
    // ado::Error.
    if (e.number() == ado::err::kPermissionDenied) return true;
    const auto* error = dynamic_cast<const ado::Error*>(&e);
    return error && error->nativeError() == ado::native::kPermissionDenied;
}

} // namespace

BusquedaCodigo::BusquedaCodigo(QWidget* parent)
    : QWidget(parent), Conexion(std::make_unique<ado::Connection>()) {
    setObjectName(QStringLiteral("BusquedaCodigo"));
    TxtBusqueda = ui::named<QLineEdit>(this, "TxtBusqueda");
    // The twip sizes are converted to pixels, so 3045 twips become 203 pixels.
    TxtBusqueda->setGeometry(0, 0, tw(3045), tw(285));
    QFont fuente(QStringLiteral("Arial Rounded MT Bold"));
    fuente.setPointSizeF(8.25);
    TxtBusqueda->setFont(fuente);

    LstBusqueda = ui::named<QListWidget>(this, "LstBusqueda");
    LstBusqueda->setGeometry(tw(30), tw(280), tw(3885), tw(1590));

    // Builds a flat icon button at a twip geometry. It takes no focus, so keys stay with the text
    // or the list.
    auto imagen = [this](const char* nombre, QStyle::StandardPixmap dibujo, int x, int y, int ancho,
                         int alto) {
        auto* b = ui::named<QToolButton>(this, nombre);
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(dibujo));
        b->setGeometry(tw(x), tw(y), tw(ancho), tw(alto));
        b->setIconSize(QSize(tw(ancho), tw(alto)));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    IMGOK = imagen("IMGOK", QStyle::SP_DialogApplyButton, 3160, 10, 200, 200);
    imgMas = imagen("imgMas", QStyle::SP_FileDialogNewFolder, 3435, 0, 195, 195);
    ImgX = imagen("ImgX", QStyle::SP_LineEditClearButton, 3660, 10, 195, 195);
    // Hidden until BusquedaDisponible confirms the right to add.
    imgMas->hide();

    // Any children it creates exist before the loop at the end of the constructor, so they also
    // get the event filter.
    construirCalendario();

    resize(tw(3930), tw(3780));
    AplicarAspecto();

    ui::connect(TxtBusqueda, &QLineEdit::textChanged, this, [this] { TxtBusqueda_Change(); });
    // A row change to -1, as when the list is cleared, does not count as a click.
    ui::connect(LstBusqueda, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (fila >= 0) LstBusqueda_Click();
    });
    ui::connect(LstBusqueda, &QListWidget::itemDoubleClicked, this, [this] { LstBusqueda_DblClick(); });
    ui::connect(ImgX, &QToolButton::clicked, this, [this] { ImgX_Click(); });
    ui::connect(imgMas, &QToolButton::clicked, this, [this] { imgMas_Click(); });
    ui::connect(IMGOK, &QToolButton::clicked, this, [this] { IMGOK_Click(); });

    // The box sees every key before its constituent controls.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

BusquedaCodigo::~BusquedaCodigo() = default;

// ---- Properties ---------------------------------------------------------------------------------

void BusquedaCodigo::setGConnString(const QString& valor) { connString_ = valor; }
// Both property pairs read and write the same connString_, so setting either one replaces the
// other.
QString BusquedaCodigo::gConnString() const { return connString_; }
void BusquedaCodigo::setConnString(const QString& valor) { connString_ = valor; }
QString BusquedaCodigo::ConnString() const { return connString_; }
void BusquedaCodigo::setTabla(const QString& valor) { tabla_ = valor; }
QString BusquedaCodigo::Tabla() const { return tabla_; }
void BusquedaCodigo::setSelStartInicial(qint32 valor) { selStartInicial_ = valor; }
qint32 BusquedaCodigo::SelStartInicial() const { return selStartInicial_; }

// ---- Connection and settings --------------------------------------------------------------------

void BusquedaCodigo::AbrirConexion() {
    // With no string, the box stays closed and BusquedaDisponible tries again on its next call.
    if (connString_.trimmed().isEmpty()) {
        ConexionAbierta = false;
        return;
    }
    const auto reportar = [this](const core::AppError& e) { return int(TratamientoErrores(e)); };
    // abriendo_ and respuestaRechazo_ let sp_Cfg ask the operator only once about a refused read
    // while opening. Both are reset before and after, so no answer carries over to a later call.
    abriendo_ = true;
    respuestaRechazo_.reset();
    // Each failing step is reported through TratamientoErrores, and the button pressed is handed
    // back to runSteps.
    core::runSteps({
                       [&] {
                           // An open connection is closed first, so calling this again reopens it
                           // with the current string.
                           if (Conexion->state() == ado::adStateOpen) Conexion->close();
                           Conexion->open(connString_);
                       },
                       [&] { ConexionAbierta = Conexion->state() == ado::adStateOpen; },
                       // The connection takes its default database from the string's Database or Initial
                       // Catalog item, wherever it stands; the time-out is the box's own.
                       [&] { Conexion->setCommandTimeout(60); },
                       [&] {
                           // The value is compared with "SI" ignoring case; any other value, or an
                           // empty result from a failed read, leaves the switch off.
                           DeshabilitarBCArticulos =
                               sameText(sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigoArt")), "SI");
                       },
                       [&] {
                           DeshabilitarBCTodos =
                               sameText(sp_Cfg(QStringLiteral("DeshabilitaBusquedaCodigo")), "SI");
                       },
                   },
                   reportar);
    abriendo_ = false;
    respuestaRechazo_.reset();
}

QString BusquedaCodigo::sp_Cfg(const QString& Campo, QString* ValorAux) {
    ado::RecordsetPtr rs;
    QString valor;
    QString aux;
    // Ignore goes on with the next step; any other answer gives up with an empty value.
    const auto reportar = [this](const core::AppError& e) {
        // While opening, the first refusal shows a box and its answer is kept; the second setting
        // then reuses that answer without asking again.
        const bool rechazo = lecturaRechazada(e);
        int respuesta = 0;
        if (rechazo && respuestaRechazo_) {
            respuesta = *respuestaRechazo_;
        } else {
            respuesta = TratamientoErrores(e, std::nullopt, QStringLiteral("sp_Cfg"));
            if (rechazo && abriendo_) respuestaRechazo_ = respuesta;
        }
        // Whatever button is pressed, runSteps only ever sees Ignore or Abort.
        return respuesta == core::kIgnore ? int(core::kIgnore) : int(core::kAbort);
    };
    const bool completo =
        core::runSteps({
                           [&] {
                               ado::Command comando(*Conexion);
                               // Campo travels as a parameter and is never spliced into the text.
                               comando.setCommandText(QStringLiteral("EXEC sp1_getCfg @Campo = ?"));
                               comando.addParameter(Campo);
                               ui::interaction().processEvents();
                               rs = comando.execute();
                           },
                           [&] {
                               // With no row the value is a single blank, not an empty text, so
                               // the message fallback below does not apply and a comparison with
                               // "SI" fails.
                               if (!rs || rs->state() != ado::adStateOpen || rs->eof()) {
                                   valor = QStringLiteral(" ");
                                   aux.clear();
                               } else {
                                   valor = busqueda::fieldVal(rs->fields(QStringLiteral("Valor")).value());
                                   aux = busqueda::fieldVal(rs->fields(QStringLiteral("ValorAux")).value());
                               }
                           },
                           [&] {
                               static const char* const kMensajes[] = {
                                   "Mensaje_Respuesta", "Mensaje_Recibido", "Mensaje_Bienvenida",
                                   "Mensaje_FueraHorario", "Mensaje_ContactosIgnorados"};
                               // Only for these message settings does an empty Valor give way to
                               // ValorAux.
                               for (const char* m : kMensajes)
                                   if (sameText(Campo, QLatin1String(m)) && valor.isEmpty() && !aux.isEmpty())
                                       valor = aux;
                           },
                       },
                       reportar);
    // An aborted read returns an empty text and leaves *ValorAux untouched.
    if (!completo) return {};
    if (ValorAux) *ValorAux = aux;
    return valor;
}

qint16 BusquedaCodigo::TratamientoErrores(const core::AppError& CodErr, std::optional<int> Botones,
                                          const QString& Rutina) {
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") +
                            QString::number(CodErr.number()).trimmed() + QStringLiteral(") ") +
                            CodErr.description().trimmed();
    const QString titulo = CodErr.source() + (Rutina.isEmpty() ? QString() : QStringLiteral(" - ") + Rutina) +
                           QStringLiteral(" Aviso al operador!!! ");
    // Error number 0 shows no box and answers 0.
    if (CodErr.number() == 0) return 0;
    // By default the box offers Abort, Retry and Ignore with the critical icon, and the value
    // returned is the button pressed.
    return qint16(ui::interaction().messageBox(
        mensaje, Botones.value_or(ui::kAbortRetryIgnore | ui::kCritical), titulo));
}

// ---- Table catalogue ----------------------------------------------------------------------------

bool BusquedaCodigo::BusquedaDisponible(const QString& TB) {
    // Works on a copy, so the caller's text keeps its value.
    QString copia = TB;
    return BusquedaDisponible(copia);
}

bool BusquedaCodigo::BusquedaDisponible(QString& TB) {
    // The tag is set first; resizeEvent reads it to choose between the calendar and the list.
    TxtBusqueda->setProperty(ui::kTag, TB);
    // The switch-off settings are read before the first table is configured.
    if (!ConexionAbierta) AbrirConexion();
    // With every lookup switched off, the call answers false before any state of the box changes.
    if (DeshabilitarBCTodos) return false;
    Calendar->hide();
    tabla_ = TB.trimmed();

    busqueda::EstadoCatalogo estado;
    estado.deshabilitarArticulos = DeshabilitarBCArticulos;
    estado.cuenta = Cuenta;
    const busqueda::ResultadoCatalogo r = busqueda::describirTabla(TB, estado);
    CampoDescripcion = r.campoDescripcion;
    CampoCodigo = r.campoCodigo;
    CondicionExtra = r.condicionExtra;
    tabla_ = r.tabla;
    TB = r.tb;
    // Approval is recorded only for a table the catalogue answered that is not the calendar.
    // Busqueda queries only while tabla_ still equals this name, compared case-sensitively, so a
    // later setTabla with another name stops searching.
    tablaCatalogo_.reset();
    if (r.respuesta && !r.calendario) tablaCatalogo_ = tabla_;
    // A cut-off table answers false after this bookkeeping, but before the calendar, the salesman
    // filter and the add button are set up.
    if (r.cortado) return false;
    if (r.calendario) CargarCalendario();

    // The salesman filter is looked up only when Usuario holds non-blank text.
    if (r.filtroVendedor && !qinw::util().SinNulo(Usuario).trimmed().isEmpty()) {
        // Without the user's row there is no salesman filter.
        core::runIgnoringFailure([&] {
            ado::RecordsetPtr rs =
                Conexion->execute(QStringLiteral("SELECT * FROM ta_USUARIOS where LTRIM(RTRIM(NOMBRE)) = ") +
                                  ado::quoteLiteral(Usuario));
            if (rs->state() == ado::adStateOpen && !rs->eof() && rs->hasField(QStringLiteral("IdVendedor"))) {
                const QString vendedor = busqueda::fieldVal(rs->fields(QStringLiteral("IdVendedor")).value());
                if (!vendedor.isEmpty()) CondicionExtra += busqueda::filtroVendedor(vendedor);
            }
        });
    }

    bool alta = false;
    // The right to add is checked only for a table the catalogue answered.
    if (r.respuesta) {
        try {
            alta = AltaDisponible();
        } catch (const std::exception&) {
            alta = false; // the right to add could not be checked
        }
    }
    imgMas->setVisible(alta);
    // 50 characters, the same length descripcionNueva cuts a new description to.
    TxtBusqueda->setMaxLength(50);
    // A pending search text is put in the box, and the text change starts Busqueda.
    if (!tabla_.isEmpty() && !Buscar.isEmpty()) ponerTexto(Buscar.trimmed());
    return r.respuesta;
}

bool BusquedaCodigo::tablaAprobada() const { return tablaCatalogo_ && *tablaCatalogo_ == tabla_; }

// ---- Search and selection -----------------------------------------------------------------------

void BusquedaCodigo::ponerTexto(const QString& texto) {
    // An unchanged text raises no textChanged, so no new search runs.
    if (TxtBusqueda->text() != texto) TxtBusqueda->setText(texto);
}

void BusquedaCodigo::Busqueda() {
    // While the calendar shows, the typed text, or the pending Buscar when the box is blank, feeds
    // the calendar instead of a list query.
    if (!Calendar->isHidden()) {
        if (!TxtBusqueda->text().trimmed().isEmpty()) {
            TextoIngresado = TxtBusqueda->text();
            Buscar = TxtBusqueda->text();
        } else {
            TextoIngresado = Buscar;
        }
        CargarCalendario();
        TxtBusqueda->setFocus();
        return;
    }
    // Set by LstBusqueda_Click, so writing a row's description into the box does not start a
    // search that would clear the list.
    if (SaltarBusqueda) {
        SaltarBusqueda = false;
        return;
    }
    LstBusqueda->clear();
    TextoIngresado = TxtBusqueda->text();
    if (sameText(tabla_, kFecha)) return;
    // Buscar is cleared at the end of every path below, so each change runs at most one query.
    if (!Buscar.isEmpty() && !tabla_.isEmpty() && tablaAprobada()) {
        // A search that cannot run leaves the list empty.
        core::runIgnoringFailure([&] {
            busqueda::PedidoBusqueda pedido;
            pedido.tabla = tabla_;
            pedido.campoDescripcion = CampoDescripcion;
            pedido.campoCodigo = CampoCodigo;
            pedido.condicionExtra = CondicionExtra;
            pedido.buscar = Buscar;
            pedido.idLista = idLista;
            ado::RecordsetPtr rs = Conexion->execute(busqueda::sentenciaBusqueda(pedido));
            if (rs->state() == ado::adStateOpen && !rs->eof()) {
                LstBusqueda->setVisible(true);
                for (; !rs->eof(); rs->moveNext()) {
                    // A row that cannot be read is left out of the list.
                    core::runIgnoringFailure([&] {
                        const QString descripcion = busqueda::fieldVal(rs->fields(CampoDescripcion).value());
                        const QString codigoFila = busqueda::fieldVal(rs->fields(CampoCodigo).value());
                        auto* fila = new QListWidgetItem(busqueda::textoFila(descripcion, codigoFila));
                        // The code travels with the row, whole.
                        fila->setData(Qt::UserRole, codigoFila);
                        LstBusqueda->addItem(fila);
                    });
                }
            }
        });
    } else {
        LstBusqueda->clear();
    }
    Buscar.clear();
}

void BusquedaCodigo::ObtieneCodigo(bool DesdeTxt) {
    if (DesdeTxt) {
        codigo = TxtBusqueda->text().trimmed();
    } else if (!Calendar->isHidden()) {
        codigo = TxtBusqueda->text().trimmed();
        Calendar->hide();
    } else {
        const QList<QListWidgetItem*> elegidas = LstBusqueda->selectedItems();
        // The code comes from the row's stored data, not from its visible text; with nothing
        // selected the code is empty.
        codigo = elegidas.isEmpty() ? QString() : elegidas.first()->data(Qt::UserRole).toString().trimmed();
    }
    // Emitted even for an empty code; the host reads codigo.
    emit CodigoObtenido();
}

QString BusquedaCodigo::FmtLeerCodigo(const QString& codigo, int Largo) const {
    return busqueda::fmtLeerCodigo(codigo, Largo);
}

QVariant BusquedaCodigo::FieldVal(const QVariant& recFieldVal) const {
    return busqueda::fieldVal(recFieldVal);
}

void BusquedaCodigo::TxtBusqueda_Change() {
    Buscar = TxtBusqueda->text();
    // Every change to the text also becomes the unconfirmed code.
    CodigoNoConfirmado = Buscar;
    Busqueda();
}

void BusquedaCodigo::TxtBusqueda_KeyPress(qint16& KeyAscii) {
    if (KeyAscii == 13) {
        KeyAscii = 0;
        // Enter takes the typed text as the code unless adding is offered, the list is empty and
        // the trimmed text is longer than 4 characters. With "ABCDE", an empty list and the add
        // button showing, the operator is asked instead.
        if (imgMas->isHidden() || LstBusqueda->count() > 0 || TxtBusqueda->text().trimmed().size() <= 4) {
            ObtieneCodigo(true);
            return;
        }
        const int respuesta = ui::interaction().messageBox(
            busqueda::nombreParaAviso(tabla_) + QStringLiteral("\r\nDesea dar de alta un registro nuevo?"),
            ui::kYesNo, QStringLiteral("Aviso al operador"));
        if (respuesta == core::kYes)
            imgMas_Click();
        else
            ObtieneCodigo(true);
        return;
    }
    if (KeyAscii == 27) {
        KeyAscii = 0;
        TxtBusqueda->clear();
        ObtieneCodigo(true);
        return;
    }
    // KeyAscii is passed by reference; eventFilter treats a 0 left in it as a consumed key.
    ClsDatosOk(TxtBusqueda, KeyAscii);
}

void BusquedaCodigo::TxtBusqueda_KeyDown(int KeyCode) {
    // Down moves into the list only while the calendar is hidden. Selecting row 0 fires
    // currentRowChanged, which runs LstBusqueda_Click.
    if (KeyCode != Qt::Key_Down || !Calendar->isHidden()) return;
    LstBusqueda->setFocus();
    if (LstBusqueda->count() > 0) LstBusqueda->setCurrentRow(0);
}

void BusquedaCodigo::TxtBusqueda_GotFocus() {
    const int largo = int(TxtBusqueda->text().size());
    // With the calendar showing, the caret goes to selStartInicial_, capped at the text length;
    // otherwise it goes to the end.
    if (!Calendar->isHidden())
        TxtBusqueda->setCursorPosition(largo < selStartInicial_ ? largo : selStartInicial_);
    else
        TxtBusqueda->setCursorPosition(largo);
}

void BusquedaCodigo::LstBusqueda_Click() {
    QListWidgetItem* fila = LstBusqueda->currentItem();
    if (!fila) return;
    // Set before the text changes, so the textChanged pass it causes is skipped.
    SaltarBusqueda = true;
    // The box shows only the description part of the row's text.
    ponerTexto(busqueda::descripcionDeFila(fila->text()));
}

void BusquedaCodigo::LstBusqueda_DblClick() { ObtieneCodigo(false); }

void BusquedaCodigo::LstBusqueda_KeyUp(int KeyCode) {
    if (KeyCode != Qt::Key_Backspace) return;
    const QString recortado = TxtBusqueda->text().trimmed();
    // The box's text is cut by one character, counted on its trimmed length: "ABC" becomes "AB".
    if (!recortado.isEmpty()) ponerTexto(TxtBusqueda->text().left(recortado.size() - 1));
}

void BusquedaCodigo::ImgX_Click() {
    TxtBusqueda->clear();
    ObtieneCodigo(true);
}

// Esc seen by the control before its parts: the box and the search text emptied, an empty code handed
// to the host.
void BusquedaCodigo::Escape() {
    TxtBusqueda->clear();
    Buscar.clear();
    ObtieneCodigo(true);
}

// ---- Keys, mouse, look and layout ---------------------------------------------------------------

bool BusquedaCodigo::eventFilter(QObject* objeto, QEvent* evento) try {
    switch (evento->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(evento);
            qint16 tecla = codigoTecla(k);
            // Esc is handled for every filtered child, not only the text box.
            if (k->key() == Qt::Key_Escape) {
                // The box's own key handler sees Esc after the control's: in the text box each of them
                // empties it and hands the host an empty code.
                Escape();
                if (objeto == TxtBusqueda) TxtBusqueda_KeyPress(tecla);
                return true;
            }
            if (objeto == TxtBusqueda) {
                // KeyDown runs before KeyPress, and for every key, including those that type
                // nothing.
                TxtBusqueda_KeyDown(k->key());
                // A key that types nothing, such as an arrow, goes on to the text box and moves
                // the caret.
                if (tecla == 0) return false;
                TxtBusqueda_KeyPress(tecla);
                // The key is swallowed only when the handler left 0; otherwise the line edit types
                // it.
                return tecla == 0;
            }
            // Enter in the list or on a day button takes the code the same way a double click
            // does.
            if (objeto == LstBusqueda && tecla == 13) {
                ObtieneCodigo(false);
                return true;
            }
            for (QPushButton* dia : OptDia) {
                if (objeto == dia && tecla == 13) {
                    ObtieneCodigo(false);
                    return true;
                }
            }
            break;
        }
        case QEvent::KeyRelease:
            if (objeto == LstBusqueda) LstBusqueda_KeyUp(static_cast<QKeyEvent*>(evento)->key());
            break;
        case QEvent::FocusIn:
            if (objeto == TxtBusqueda) TxtBusqueda_GotFocus();
            break;
        case QEvent::MouseButtonPress:
            // A press collapses a selection to the caret.
            if (objeto == TxtBusqueda) TxtBusqueda->setCursorPosition(TxtBusqueda->cursorPosition());
            break;
        case QEvent::MouseButtonDblClick:
            // A double click on day button i goes to OptDia_DblClick with that index.
            for (int i = 0; i < int(OptDia.size()); ++i) {
                if (objeto == OptDia[size_t(i)]) {
                    OptDia_DblClick(i);
                    return true;
                }
            }
            break;
        default: break;
    }
    // Every event not handled above continues to the base filter.
    return QWidget::eventFilter(objeto, evento);
} catch (const ui::ProgramEnded&) {
    return true;
}

void BusquedaCodigo::AplicarAspecto() {
    // The whole box and the text field are painted white, with black text in the field.
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    setAutoFillBackground(true);
    TxtBusqueda->setFrame(false);
    QPalette caja = TxtBusqueda->palette();
    caja.setColor(QPalette::Base, Qt::white);
    caja.setColor(QPalette::Text, Qt::black);
    TxtBusqueda->setPalette(caja);
}

void BusquedaCodigo::resizeEvent(QResizeEvent* evento) try {
    QWidget::resizeEvent(evento);
    // acomodando_ blocks re-entry, because the resize() below raises another resizeEvent.
    if (acomodando_) return;
    acomodando_ = true;
    AplicarAspecto();
    // For a "Fecha" tag, compared ignoring case, the box takes the calendar's size plus the text's
    // height, and the list is hidden.
    if (sameText(TxtBusqueda->property(ui::kTag).toString(), QStringLiteral("Fecha"))) {
        resize(Calendar->width(), Calendar->height() + TxtBusqueda->height());
        LstBusqueda->hide();
    } else {
        Calendar->hide();
        LstBusqueda->show();
    }
    // The text takes the width left after the three buttons and 100 twips (7 pixels), never less
    // than 0. A 262-pixel box with three 13-pixel buttons leaves 216 pixels.
    TxtBusqueda->resize(qMax(0, width() - (ImgX->width() + imgMas->width() + IMGOK->width() + tw(100))),
                        TxtBusqueda->height());
    // The buttons follow the text from left to right, each 10 twips (1 pixel) after the one
    // before.
    IMGOK->move(TxtBusqueda->x() + TxtBusqueda->width() + tw(10), IMGOK->y());
    imgMas->move(IMGOK->x() + IMGOK->width() + tw(10), imgMas->y());
    ImgX->move(imgMas->x() + imgMas->width() + tw(10), ImgX->y());
    LstBusqueda->setGeometry(tw(20), TxtBusqueda->y() + TxtBusqueda->height() + tw(20), width() - tw(40),
                             height());
    acomodando_ = false;
} catch (const ui::ProgramEnded&) {}

} // namespace kv
