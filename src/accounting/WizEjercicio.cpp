/*
 * The dialog is a modal three-step wizard: the first year's number, the year's name, then its
 * first and last day. Each step is a page of a tab widget whose tab bar is hidden, and the Atras
 * and Siguiente buttons move between them. The caller sets the p-fields before Mostrar, and
 * Form_Load applies the proposed dates, the lock on the first day and the starting page, which is
 * page 0 only when the number is asked. On Terminar the name and dates are checked again, and
 * GrabarEjercicio writes the year's row, calendar, Sundays and, when the setting asks for it,
 * exchange-rate days in one transaction. It leaves the new number, or 0, in pNuevo_Ejercicio.
 * Every key typed in a box passes through eventFilter.
 */
#include "accounting/WizEjercicio.h"

#include "accounting/Cotizaciones.h"
#include "accounting/FechasContables.h"
#include "accounting/LbcComun.h"
#include "accounting/Lbc_Asiento.h"
#include "config/Cfg.h"
#include "config/Tema.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWControles.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowButtons.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace accounting {

namespace {

// The same title is used for the error boxes and for the success notice.
const QString kAviso = QStringLiteral("Aviso al operador");

void avisar(const QString& texto) {
    ui::interaction().messageBox(texto, ui::kOkOnly | ui::kCritical, kAviso);
}

// A word-wrapped label owned by padre.
QLabel* texto(const QString& contenido, QWidget* padre) {
    auto* etiqueta = new QLabel(contenido, padre);
    etiqueta->setWordWrap(true);
    return etiqueta;
}

// The number typed for the first fiscal year, read as the step check reads it ("1,5" and "1.5" alike)
// and taken to the nearest whole number, halves to the even one.
qint16 numeroInicial(const QString& texto) {
    const std::optional<double> numero = qinw::util().TextoANumero(texto.trimmed());
    // Text that does not read as a number raises error 13 with the typed text in the message.
    if (!numero)
        throw core::AppError(13, QStringLiteral("No coinciden los tipos: \"%1\" no es un número").arg(texto));
    return comun::entero16(*numero);
}

// A statement the data layer ran without raising: its first recorded failure is raised here.
void exigirSinErrores(ado::Connection& cn) {
    // An empty error list means success; otherwise LanzarPrimerError raises, and that ends the
    // transaction body.
    if (!cn.errors().empty()) kv::gDB().LanzarPrimerError(QString());
}

} // namespace

WizEjercicio::WizEjercicio(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WizEjercicio"));
    setWindowTitle(QStringLiteral("Asistente para crear nuevo Ejercicio"));
    ui::withoutMinimiseOrMaximise(*this);
    ui::cannotBeMoved(*this);
    setModal(true);

    auto* imagen = ui::named<QLabel>(this, "Image1");
    imagen->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(64, 64));
    imagen->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    imagen->setMinimumWidth(96);

    SSTab1 = ui::named<QTabWidget>(this, "SSTab1");
    // The steps change only through the buttons.
    SSTab1->tabBar()->hide();

    // Each box gets its position in txtfields as kIndex before it is appended, so the property
    // matches its index in the list. The installed filter sends its key presses through
    // eventFilter.
    auto nuevaCaja = [this](const QString& campo, int largo, QWidget* padre) {
        auto* caja = ui::named<QLineEdit>(padre, "txtfields");
        caja->setProperty(ui::kDataField, campo);
        caja->setProperty(ui::kIndex, int(txtfields.size()));
        caja->setMaxLength(largo);
        caja->installEventFilter(this);
        txtfields << caja;
        return caja;
    };

    auto* paso0 = new QWidget;
    auto* capa0 = new QVBoxLayout(paso0);
    capa0->addWidget(texto(QStringLiteral("Ingrese el número inicial de Ejercicios"), paso0));
    QLineEdit* numero = nuevaCaja(QStringLiteral("NRO_PERIODO"), 50, paso0);
    numero->setProperty("Numerico", true);
    capa0->addWidget(numero);
    capa0->addWidget(
        texto(QStringLiteral("Este número de Ejercicio se solicitará por única vez, las próximas veces "
                             "este número será correlativo"),
              paso0));
    capa0->addStretch(1);
    // The page texts "0", "1" and "2" are what CmdSiguiente_Click and CmdAnterior_Click compare to
    // find the first and last step, so changing them changes the navigation.
    SSTab1->addTab(paso0, QStringLiteral("0"));

    auto* paso1 = new QWidget;
    auto* capa1 = new QVBoxLayout(paso1);
    capa1->addWidget(texto(QStringLiteral("Ingrese un Nombre para el nuevo Ejercicio."), paso1));
    capa1->addWidget(nuevaCaja(QStringLiteral("NOMBRE"), 50, paso1));
    capa1->addStretch(1);
    SSTab1->addTab(paso1, QStringLiteral("1"));

    auto* paso2 = new QWidget;
    auto* capa2 = new QGridLayout(paso2);
    capa2->addWidget(
        texto(QStringLiteral("Ingrese las Fechas Desde - Desde del Nuevo Ejercicio Contable"), paso2), 0, 0,
        1, 2);
    capa2->addWidget(new QLabel(QStringLiteral("Fecha Desde:"), paso2), 1, 0);
    QLineEdit* desde = nuevaCaja(QStringLiteral("FECHA_DESDE"), 10, paso2);
    desde->setProperty(ui::kTag, QStringLiteral("FECHA"));
    // The first day starts disabled; Form_Load enables it unless pNoHabilitarFdesde is set.
    desde->setEnabled(false);
    capa2->addWidget(desde, 1, 1);
    capa2->addWidget(new QLabel(QStringLiteral("Fecha Hasta :"), paso2), 2, 0);
    QLineEdit* hasta = nuevaCaja(QStringLiteral("FECHA_HASTA"), 10, paso2);
    hasta->setProperty(ui::kTag, QStringLiteral("FECHA"));
    capa2->addWidget(hasta, 2, 1);
    capa2->setRowStretch(3, 1);
    SSTab1->addTab(paso2, QStringLiteral("2"));

    auto boton = [this](const QString& nombre, const QString& titulo) {
        auto* b = ui::named<QPushButton>(this, nombre, titulo);
        // In a QDialog a button with autoDefault becomes the default button when it takes focus;
        // turning it off keeps Enter from pressing one of these buttons.
        b->setAutoDefault(false);
        return b;
    };
    CmdAnterior = boton(QStringLiteral("CmdAnterior"), QStringLiteral("<< &Atras"));
    CmdSiguiente = boton(QStringLiteral("CmdSiguiente"), QStringLiteral("&Siguiente >>"));
    Cmdcancelar = boton(QStringLiteral("Cmdcancelar"), QStringLiteral("&Cerrar"));

    auto* cuerpo = new QHBoxLayout;
    cuerpo->addWidget(imagen);
    cuerpo->addWidget(SSTab1, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(CmdAnterior);
    botones->addWidget(CmdSiguiente);
    botones->addWidget(Cmdcancelar);
    auto* capa = new QVBoxLayout(this);
    capa->addLayout(cuerpo, 1);
    capa->addLayout(botones);
    setFixedSize(480, 240);

    // A failure that escapes a button is shown; the wizard stays where it was.
    auto protegido = [this](void (WizEjercicio::*accion)()) {
        return [this, accion] {
            try {
                (this->*accion)();
            } catch (const core::AppError& e) {
                qinw::util().MostrarError(e, 0, objectName());
            }
        };
    };
    ui::connect(CmdSiguiente, &QPushButton::clicked, this, protegido(&WizEjercicio::CmdSiguiente_Click));
    ui::connect(CmdAnterior, &QPushButton::clicked, this, protegido(&WizEjercicio::CmdAnterior_Click));
    ui::connect(Cmdcancelar, &QPushButton::clicked, this, protegido(&WizEjercicio::cmdCancelar_Click));
    // currentChanged fires only when the index really changes, which is why Form_Load calls
    // SSTab1_Click directly when the starting page is already current.
    ui::connect(SSTab1, &QTabWidget::currentChanged, this, &WizEjercicio::SSTab1_Click);
}

WizEjercicio::~WizEjercicio() {
    // The table's recordset is closed only if it was ever opened, either in Form_Load or in
    // GrabarEjercicio.
    if (rsEjercicios_) kv::gDB().CierraRecordset(rsEjercicios_);
}

QLineEdit* WizEjercicio::caja(const QString& campo) const {
    const int indice = qinw::controles().IndicePorCampo(campo, txtfields);
    return indice < 0 ? nullptr : qobject_cast<QLineEdit*>(txtfields[indice]);
}

Lbc_Asiento& WizEjercicio::asiento() {
    if (!asiento_) asiento_ = std::make_unique<Lbc_Asiento>();
    return *asiento_;
}

void WizEjercicio::Form_Load() {
    core::runSteps(
        {
            [&] { kv::AsignarIcono(this); },
            [&] { qinw::util().PrepararFormulario(this, 0); },
            [&] {
                // This recordset is opened again inside GrabarEjercicio's transaction before any
                // row is written.
                kv::gDB().AbrirRecordset(QStringLiteral("MV_EJERCICIOS"), rsEjercicios_, kv::gDB().gCnn,
                                         ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
            },
            [&] {
                // The values are trimmed, so a proposal made only of spaces leaves the box as it
                // is.
                if (!pFecha_Desde.trimmed().isEmpty())
                    caja(QStringLiteral("FECHA_DESDE"))->setText(pFecha_Desde.trimmed());
                if (!pFecha_Hasta.trimmed().isEmpty())
                    caja(QStringLiteral("FECHA_HASTA"))->setText(pFecha_Hasta.trimmed());
            },
            [&] {
                caja(QStringLiteral("FECHA_DESDE"))->setEnabled(!pNoHabilitarFdesde);
                Cmdcancelar->setEnabled(!pNoHabilitarCancelar);
            },
            [&] {
                // Page 0, the number, is reachable only when the first year's number must be
                // asked.
                const int primero = pPedirNroEjercicioInicial ? 0 : 1;
                if (SSTab1->currentIndex() == primero)
                    SSTab1_Click(primero);
                else
                    SSTab1->setCurrentIndex(primero);
                // Atras is forced off on the starting page, whichever page that is.
                CmdAnterior->setEnabled(false);
            },
            [&] { kv::AplicarEstilo(this, true, -1); },
        },
        [](const core::AppError& e) { return qinw::util().MostrarError(e, 0, QStringLiteral("Form_Load")); });
}

// The function-try-block swallows ui::ProgramEnded raised while the key is handled.
void WizEjercicio::keyPressEvent(QKeyEvent* event) try {
    // The wizard closes with "&Cerrar" or its close box: Esc leaves it, and what is typed in it, as
    // they are.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
} catch (const ui::ProgramEnded&) {}

void WizEjercicio::Mostrar() {
    // Form_Load runs before the modal loop so the fields the caller set take effect; exec returns
    // once hide is called.
    Form_Load();
    exec();
}

// Each page chains its last box to Siguiente in the tab order, and the focus goes to the box to be
// filled.
void WizEjercicio::SSTab1_Click(int tab) {
    QLineEdit* numero = caja(QStringLiteral("NRO_PERIODO"));
    QLineEdit* nombre = caja(QStringLiteral("NOMBRE"));
    QLineEdit* desde = caja(QStringLiteral("FECHA_DESDE"));
    QLineEdit* hasta = caja(QStringLiteral("FECHA_HASTA"));
    // Moving the focus fails silently while the window is not shown yet.
    if (tab == 0) {
        CmdSiguiente->setEnabled(true);
        CmdSiguiente->setText(QStringLiteral("&Siguiente >>"));
        CmdAnterior->setEnabled(false);
        setTabOrder(numero, CmdSiguiente);
        numero->setFocus();
    } else if (tab == 1) {
        setTabOrder(nombre, CmdSiguiente);
        nombre->setFocus();
        CmdSiguiente->setEnabled(true);
        CmdSiguiente->setText(QStringLiteral("&Siguiente >>"));
        // Atras is enabled on page 1 only when page 0 exists.
        CmdAnterior->setEnabled(pPedirNroEjercicioInicial);
    } else if (tab == 2) {
        CmdAnterior->setEnabled(true);
        CmdSiguiente->setEnabled(true);
        CmdSiguiente->setText(QStringLiteral("&Terminar"));
        setTabOrder(desde, hasta);
        setTabOrder(hasta, CmdSiguiente);
        (pPedirNroEjercicioInicial ? desde : hasta)->setFocus();
    }
}

void WizEjercicio::CmdSiguiente_Click() {
    const int actual = SSTab1->currentIndex();
    // Before the last page, only the current page is checked; if it fails, the wizard stays on it.
    if (SSTab1->tabText(actual) != QLatin1String("2")) {
        if (ValidaTab(actual)) SSTab1->setCurrentIndex(actual + 1);
        return;
    }
    // Pressed again while the year is checked and created (the reads and the calendar's notice let the
    // event loop run), it would check the year against itself and create it twice.
    if (creando_.running()) return;
    const auto enCurso = creando_.run();
    bool nombreValido = false;
    bool fechasValidas = false;
    {
        // Years the database refuses to give cannot show a clash: the refusal is shown once (by the
        // button) and nothing is created.
        const kv::DB_Dll::RechazosCallados callados(kv::gDB());
        // The name and the dates are checked again, but the number is not: GrabarEjercicio reads
        // it through numeroInicial, which raises if it does not read as a number.
        nombreValido = ValidaTab(1);
        fechasValidas = ValidaTab(2);
        if (const auto& rechazo = callados.Rechazo()) throw *rechazo;
    }
    if (!nombreValido || !fechasValidas) return;
    // GrabarEjercicio's result is not tested, so the wizard also closes after a failed or
    // abandoned creation; pNuevo_Ejercicio then holds 0.
    GrabarEjercicio();
    hide();
}

void WizEjercicio::CmdAnterior_Click() {
    const int actual = SSTab1->currentIndex();
    // On the first page nothing happens.
    if (SSTab1->tabText(actual) != QLatin1String("0")) SSTab1->setCurrentIndex(actual - 1);
}

void WizEjercicio::cmdCancelar_Click() {
    // The year under way is created or left whole first.
    if (creando_.running()) return;
    // Hiding ends the modal loop in Mostrar and writes nothing.
    hide();
}

bool WizEjercicio::ValidaTab(int QueTab) {
    switch (QueTab) {
        case 0: {
            // Only numeric: the whole number is taken when the year is created, where a number out of
            // range or one another year has is reported.
            if (!qinw::util().EsNumerico(caja(QStringLiteral("NRO_PERIODO"))->text().trimmed())) {
                avisar(QStringLiteral("El campo debe ser numérico!!!"));
                return false;
            }
            return true;
        }
        case 1:
            // A name that is blank or only spaces is rejected.
            if (caja(QStringLiteral("NOMBRE"))->text().trimmed().isEmpty()) {
                avisar(QStringLiteral("Es necesario que ingrese un nombre de ejercicio"));
                return false;
            }
            return true;
        case 2: {
            // The overlap check below receives the raw texts, not the parsed dates.
            const QString textoDesde = caja(QStringLiteral("FECHA_DESDE"))->text();
            const QString textoHasta = caja(QStringLiteral("FECHA_HASTA"))->text();
            const std::optional<QDate> desde = fechaDeTexto(textoDesde);
            if (!desde) {
                avisar(QStringLiteral("La Fecha Desde no es válida"));
                return false;
            }
            const std::optional<QDate> hasta = fechaDeTexto(textoHasta);
            if (!hasta) {
                avisar(QStringLiteral("La Fecha Hasta no es válida"));
                return false;
            }
            // Equal dates pass, so a year may last a single day.
            if (*hasta < *desde) {
                avisar(QStringLiteral("La Fecha Desde debe ser menor o igual a la Fecha Hasta"));
                return false;
            }
            // This reads the other years from the database; refusals there are collected by the
            // blocker in CmdSiguiente_Click.
            if (!asiento().ValidaRangoFechaEjercicio(textoDesde, textoHasta)) {
                avisar(QStringLiteral("El rango de fechas ingresado interfiere con los de otro Ejercicio"));
                return false;
            }
            return true;
        }
        default: return true;
    }
}

bool WizEjercicio::GrabarEjercicio() {
    kv::DB_Dll& db = kv::gDB();
    // The loop repeats only when MostrarError answers kRetry; each retry runs the whole
    // transaction again.
    for (;;) {
        try {
            qint16 numero = 0;
            // The year's row, its calendar, its Sundays and its exchange-rate days are one transaction of
            // the data layer's owner runner: a failure leaves nothing of the year (the runner rolls back
            // what the body left open), and a lost connection asks the operator, then writes the whole
            // year again or leaves with nothing written.
            const bool creado =
                kv::EjecutarEnTransaccion(db, QStringLiteral("Crear ejercicio"), [&](kv::Transaccion&) {
                    ado::Connection& cn = *db.gCnn;
                    // Read inside: a setting the database refuses to give stops the year whole, rather
                    // than creating it without its exchange-rate days.
                    const bool variasMonedas =
                        core::sameText(kv::Cfg(QStringLiteral("UsaMultilesMonedas")), QLatin1String("SI"));
                    // The table's recordset is opened inside the transaction, on the link that writes the
                    // year: a loss while opening it belongs to the transaction and is asked about there,
                    // and a run after a reconnection never meets a recordset of the lost link.
                    db.AbrirRecordset(QStringLiteral("MV_EJERCICIOS"), rsEjercicios_, db.gCnn,
                                      ado::adOpenDynamic, ado::adLockOptimistic, -1, true);

                    // The next year's number is the highest PERIODO plus one, so a highest year of
                    // 7 gives 8. The first year's number comes from its box instead.
                    numero = pPedirNroEjercicioInicial
                                 ? numeroInicial(caja(QStringLiteral("NRO_PERIODO"))->text())
                                 : qint16(comun::entero16(comun::textoNumero(
                                              db.BuscaMaximo(QStringLiteral("MV_EJERCICIOS"),
                                                             QStringLiteral("PERIODO"), 3)
                                                  .toDouble())) +
                                          1);
                    const QDate desde = fechaExigida(caja(QStringLiteral("FECHA_DESDE"))->text());
                    const QDate hasta = fechaExigida(caja(QStringLiteral("FECHA_HASTA"))->text());

                    if (!rsEjercicios_ || rsEjercicios_->state() != ado::adStateOpen)
                        throw ado::Error(ado::err::kClosed,
                                         QStringLiteral("La tabla de Ejercicios no está abierta"),
                                         objectName());
                    // A pending edit is cancelled so that addNew starts from a clean row.
                    if (rsEjercicios_->editMode() != ado::adEditNone) rsEjercicios_->cancelUpdate();
                    rsEjercicios_->addNew();
                    rsEjercicios_->fields(QStringLiteral("Periodo")).setValue(numero);
                    rsEjercicios_->fields(QStringLiteral("Descripcion"))
                        .setValue(qinw::util().SinNulo(caja(QStringLiteral("NOMBRE"))->text()));
                    rsEjercicios_->fields(QStringLiteral("Fecha DESDE"))
                        .setValue(QDateTime(desde, QTime(0, 0)));
                    rsEjercicios_->fields(QStringLiteral("Fecha Hasta"))
                        .setValue(QDateTime(hasta, QTime(0, 0)));
                    // These fields are set before update, so they keep the typed values even when
                    // the transaction later rolls back.
                    pFecha_Desde = caja(QStringLiteral("FECHA_DESDE"))->text();
                    pFecha_Hasta = caja(QStringLiteral("FECHA_HASTA"))->text();
                    pDescripcion = caja(QStringLiteral("NOMBRE"))->text();
                    rsEjercicios_->update();

                    cn.execute(QStringLiteral("qz_CreaCalendario ") + literalFecha(desde) + u',' +
                               literalFecha(hasta));
                    exigirSinErrores(cn);

                    // The Sundays of the calendar year of each end, also when both ends share one.
                    for (int anio : {desde.year(), hasta.year()})
                        db.EjecutarOLanzar(QStringLiteral("update MA_CALENDARIO set nolaborable = 1  WHERE "
                                                          "DATENAME(dw, Fecha) in ('Domingo','Sunday') AND "
                                                          "YEAR(FECHA) = ") +
                                           QString::number(anio));

                    if (variasMonedas) CrearDiasCotizacionEnTransaccion(numero);
                });
            // A false result from the runner means the operator chose to leave after a lost
            // connection, and nothing was written.
            if (!creado) {
                pNuevo_Ejercicio = 0;
                return false;
            }
            // The number is published only after the transaction has returned success.
            pNuevo_Ejercicio = numero;
            ui::interaction().messageBox(QStringLiteral("El ejercicio se creó con éxito"),
                                         ui::kOkOnly | ui::kInformation, kAviso);
            return true;
        } catch (const core::AppError& e) {
            pNuevo_Ejercicio = 0;
            // On retry the number is computed again, from a new highest PERIODO when the next year
            // is being created.
            if (qinw::util().MostrarError(e, 0, QStringLiteral("Actualizar_Datos")) != core::kRetry)
                return false;
        }
    }
}

bool WizEjercicio::eventFilter(QObject* watched, QEvent* event) try {
    auto* caja = qobject_cast<QLineEdit*>(watched);
    // Only key presses in the wizard's line edits are filtered; everything else gets the default
    // handling.
    if (!caja || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* tecla = static_cast<QKeyEvent*>(event);
    if (qinw::controles().EsTeclaAvance(tecla->key())) {
        qinw::controles().PasarAlSiguiente(caja);
        return true;
    }
    // Keys with no single character, such as arrows, pass through unchanged.
    if (tecla->text().size() != 1) return QDialog::eventFilter(watched, event);
    int codigo = tecla->text().front().unicode();
    const int original = codigo;
    qinw::controles().FiltrarTecla(caja, codigo);
    // A code of 0 swallows the key. A changed code inserts the replacement character instead of
    // the one typed.
    if (codigo == 0) return true;
    if (codigo != original) {
        caja->insert(QString(QChar(codigo)));
        return true;
    }
    return QDialog::eventFilter(watched, event);
} catch (const ui::ProgramEnded&) {
    // The key is treated as handled when the program is ending.
    return true;
}

} // namespace accounting
