/*
 * The frame ties a slider, a closed-mark check box, a create button and the form's text boxes
 * together, and finds each box by its field name through caja. Moving the slider calls
 * SldrEjercicio_Change, which reads the chosen year's row in MostrarEjercicio and then copies the
 * shown first and last day into the operating-range boxes. The button runs
 * CmdCrearEjercicio_Click, which asks Lbc_Asiento whether a year exists, fills the wizard, shows
 * it through the replaceable presenter and then reloads the slider with Datos_Ejercicios. The
 * presenter is a function-local static that every frame shares, and the Lbc_Asiento is built on
 * first use and kept for the frame's life.
 */
#include "accounting/MarcoEjercicio.h"

#include "accounting/FechasContables.h"
#include "accounting/LbcComun.h"
#include "accounting/Lbc_Asiento.h"
#include "accounting/WizEjercicio.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "platform/core/StepRunner.h"
#include "platform/qinw/QinWControles.h"
#include "platform/qinw/QinWParametros.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace accounting {

using namespace comun;

namespace {

// Built on the first call and shared by every frame; it stays empty until setPresentador assigns a
// function.
MarcoEjercicio::Presentador& presentador() {
    static MarcoEjercicio::Presentador p;
    return p;
}

// With no presenter the wizard's own Mostrar runs, which means Form_Load and then the modal loop.
// A replacement presenter takes the place of both, so Form_Load runs only if the replacement calls
// it.
void presentar(WizEjercicio& asistente) {
    if (presentador())
        presentador()(asistente);
    else
        asistente.Mostrar();
}

} // namespace

MarcoEjercicio::MarcoEjercicio(const QList<QWidget*>& txtfields, QCheckBox* ChkCerrado,
                               QSlider* SldrEjercicio, QPushButton* CmdCrearEjercicio, QObject* parent)
    : QObject(parent),
      txtfields_(txtfields),
      ChkCerrado_(ChkCerrado),
      SldrEjercicio_(SldrEjercicio),
      CmdCrearEjercicio_(CmdCrearEjercicio) {
    SldrEjercicio_->setTickInterval(1);
    // valueChanged also fires for changes made in code, so Datos_Ejercicios blocks this signal
    // while it fills the slider and then calls SldrEjercicio_Change once itself.
    ui::connect(SldrEjercicio_, &QSlider::valueChanged, this, [this] { SldrEjercicio_Change(); });
    // An AppError from the click, including a database refusal rethrown after its blocker, is
    // shown here once, under the handler's name.
    ui::connect(CmdCrearEjercicio_, &QPushButton::clicked, this, [this] {
        try {
            CmdCrearEjercicio_Click();
        } catch (const core::AppError& e) {
            qinw::util().MostrarError(e, 0, QStringLiteral("CmdCrearEjercicio_Click"));
        }
    });
}

MarcoEjercicio::~MarcoEjercicio() = default;

// Static, so the new presenter applies to every frame, including frames already built.
void MarcoEjercicio::setPresentador(Presentador p) { presentador() = std::move(p); }

// Gives null when no box carries that field or the widget found is not a QLineEdit; the callers in
// this file test the result before using it.
QLineEdit* MarcoEjercicio::caja(const QString& campo) const {
    const int indice = qinw::controles().IndicePorCampo(campo, txtfields_);
    return indice < 0 ? nullptr : qobject_cast<QLineEdit*>(txtfields_[indice]);
}

// Built on first use and reused by every later click on this frame.
Lbc_Asiento& MarcoEjercicio::asiento() {
    if (!asiento_) asiento_ = std::make_unique<Lbc_Asiento>();
    return *asiento_;
}

void MarcoEjercicio::CmdCrearEjercicio_Click() {
    WizEjercicio asistente(SldrEjercicio_->window());
    asistente.pNoHabilitarFdesde = true;
    QString mensaje;
    bool noCreado = false;
    bool primero = false;
    QDate ultimoDia;
    {
        // Years the database refuses to give are not "no year yet": the refusal is shown once (by the
        // button) and no wizard proposes a year from what could not be read.
        const kv::DB_Dll::RechazosCallados callados(kv::gDB());
        // It counts as the first year only when the check fails and reports that no year was
        // created. A failure for any other reason takes the next-year branch, which reads the last
        // year's end.
        primero =
            !asiento().ValidaEstadoPeriodoActual(mensaje, nullptr, nullptr, &noCreado, QString()) && noCreado;
        if (!primero) ultimoDia = asiento().FechaHastaUltimoPeriodo();
        // A copy of the collected refusal is thrown, and the catch in the button's handler in the
        // constructor shows it.
        if (const auto& rechazo = callados.Rechazo()) throw *rechazo;
    }
    if (primero) {
        asistente.pNoHabilitarFdesde = false;
        asistente.pPedirNroEjercicioInicial = true;
        // Form_Load trims the proposed dates and skips empty ones, so a single space leaves both
        // date boxes blank for the operator to type.
        asistente.pFecha_Desde = QStringLiteral(" ");
        asistente.pFecha_Hasta = QStringLiteral(" ");
        presentar(asistente);
        // Stored after the wizard closes, whatever happened inside it; GrabarEjercicio leaves 0
        // there when creation failed or was abandoned.
        qinw::parametros().GrabarParametro(QStringLiteral("Periodo"), asistente.pNuevo_Ejercicio);
    } else {
        // The next year starts the day after the last one ends and ends a calendar year after that end
        // (29/02 becomes 28/02): after 28/02/2023 it runs from 01/03/2023 to 28/02/2024.
        asistente.pFecha_Desde = fechaCorta(ultimoDia.addDays(1));
        asistente.pFecha_Hasta = fechaCorta(ultimoDia.addYears(1));
        presentar(asistente);
    }
    // The wizard has said whatever went wrong: years that cannot be read again now leave the frame as it
    // was, without a second box.
    const kv::DB_Dll::RechazosCallados callados(kv::gDB());
    // The reload runs in both branches, even when the wizard closed without creating a year.
    Datos_Ejercicios();
}

void MarcoEjercicio::Datos_Ejercicios() {
    kv::DB_Dll& db = kv::gDB();
    ado::RecordsetPtr rs;
    QLineEdit* nombre = caja(QStringLiteral("DESCRIPCION"));
    QLineEdit* desde = caja(QStringLiteral("[FECHA DESDE]"));
    QLineEdit* hasta = caja(QStringLiteral("[FECHA HASTA]"));
    // Ordering by PERIODO makes the first row the lowest year and the last row the highest, which
    // the slider's range below depends on.
    db.AbrirRecordset(QStringLiteral("SELECT * FROM MV_EJERCICIOS ORDER BY PERIODO"), rs, db.gCnn,
                      ado::adOpenDynamic, ado::adLockReadOnly, -1, true);
    // Years the database refused to give (its box answered, or kept quiet) are not "no year": the frame
    // stays as it was.
    if ((!rs || rs->state() != ado::adStateOpen) && db.RechazoApertura()) {
        // The slider, boxes and check keep their previous state.
        db.CierraRecordset(rs);
        return;
    }
    // The steps run in order: range, position, closed mark, then the display. Their AppErrors go
    // to the handler, which shows them under "Datos_Ejercicio".
    core::runSteps(
        {
            [&] {
                // Without this block, setMinimum and setMaximum could clamp the value, fire
                // valueChanged and show a year in the middle of loading.
                const QSignalBlocker bloqueo(SldrEjercicio_);
                // With no years the boxes and the slider are disabled; the closed check is left to
                // the next step.
                if (!hayFila(rs)) {
                    for (QWidget* w : {static_cast<QWidget*>(nombre), static_cast<QWidget*>(desde),
                                       static_cast<QWidget*>(hasta), static_cast<QWidget*>(SldrEjercicio_)})
                        if (w) w->setEnabled(false);
                    return;
                }
                // The count and the lowest PERIODO are read on the first row, before moveLast
                // moves to the highest.
                const long cuantos = rs->recordCount();
                const int primero = int(valor(sinNulo(rs->fields(QStringLiteral("PERIODO")).value())));
                rs->moveLast();
                const int ultimo = int(valor(sinNulo(rs->fields(QStringLiteral("PERIODO")).value())));
                SldrEjercicio_->setMinimum(primero);
                // With a single year, say 5, the range becomes 5 to 6 and the slider is disabled
                // below. With years 3 to 7 the range is exactly 3 to 7.
                SldrEjercicio_->setMaximum(cuantos > 1 ? ultimo : ultimo + 1);
                SldrEjercicio_->setTickInterval(1);
                SldrEjercicio_->setEnabled(cuantos > 1);
                if (desde) desde->setEnabled(true);
                if (hasta) hasta->setEnabled(true);
                if (nombre) nombre->setEnabled(cuantos > 1);
            },
            [&] {
                // The run's current year once the wizard has named one; until then the year the form shows.
                QLineEdit* periodo = caja(QStringLiteral("PERIODO"));
                const QString actual = qinw::parametros().Existe(QStringLiteral("PERIODO"))
                                           ? qinw::parametros().LeerParametro(QStringLiteral("PERIODO"))
                                           : (periodo ? periodo->text() : QString());
                const QSignalBlocker bloqueo(SldrEjercicio_);
                // QSlider clamps the value to its range, so a current year outside the loaded
                // years shows the nearest end.
                SldrEjercicio_->setValue(int(kv::RedondearPar(valor(actual))));
            },
            [&] { ChkCerrado_->setEnabled(false); },
            [&] { SldrEjercicio_Change(); },
        },
        [](const core::AppError& e) {
            return qinw::util().MostrarError(e, 0, QStringLiteral("Datos_Ejercicio"));
        });
    // The recordset is closed after the steps, whatever they did.
    db.CierraRecordset(rs);
}

void MarcoEjercicio::MostrarEjercicio(const QVariant& numero) {
    kv::DB_Dll& db = kv::gDB();
    ado::RecordsetPtr rs;
    try {
        // A value that does not convert gives 0, and no row is then expected to match.
        const int periodo = numero.toInt();
        db.AbrirRecordset(QStringLiteral("SELECT * FROM MV_EJERCICIOS WHERE PERIODO = %1").arg(periodo), rs,
                          nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
        if (hayFila(rs)) {
            // A date that is missing or does not parse is shown as an empty box.
            const auto fecha = [&](const char* campo) {
                const std::optional<QDate> dia = fechaDeValor(rs->fields(QString::fromLatin1(campo)).value());
                return dia ? fechaCorta(*dia) : QString();
            };
            QLineEdit* nombre = caja(QStringLiteral("DESCRIPCION"));
            QLineEdit* desde = caja(QStringLiteral("[FECHA DESDE]"));
            QLineEdit* hasta = caja(QStringLiteral("[FECHA HASTA]"));
            // The number is written before the checks below, so when they throw, the number box
            // holds the new year while the name and dates keep the previous year's values.
            if (QLineEdit* p = caja(QStringLiteral("PERIODO")))
                p->setText(sinNulo(rs->fields(QStringLiteral("Periodo")).value()));
            // A year without a name, or whose marks do not say whether it is closed, is shown as far as
            // it goes: the display stops there with the reason.
            const QVariant descripcion = rs->fields(QStringLiteral("Descripcion")).value();
            if (descripcion.isNull()) throw core::AppError(94, QStringLiteral("Uso no válido de Null"));
            if (nombre) nombre->setText(descripcion.toString());
            if (desde) desde->setText(fecha("Fecha DESDE"));
            if (hasta) hasta->setText(fecha("Fecha Hasta"));
            const QVariant marcaCerrado = rs->fields(QStringLiteral("Cerrado")).value();
            const QVariant marcaCancelado = rs->fields(QStringLiteral("Cancelacion")).value();
            const bool cerrado = marca(marcaCerrado);
            const bool cancelado = marca(marcaCancelado);
            // A row is rejected only when neither mark is true and at least one of them is null.
            // For example, Cerrado true with Cancelacion null is shown as closed.
            if (!cerrado && !cancelado && (marcaCerrado.isNull() || marcaCancelado.isNull()))
                throw core::AppError(94, QStringLiteral("Uso no válido de Null"));
            const bool haySiguiente = db.ExisteEnTabla(
                QStringLiteral("MV_EJERCICIOS"),
                textoNumero(valor(sinNulo(rs->fields(QStringLiteral("Periodo")).value())) + 1),
                QStringLiteral("PERIODO"), nullptr, 3);
            if (nombre) nombre->setReadOnly(cerrado || cancelado);
            if (desde) desde->setReadOnly(true);
            // The last day stays editable only for an open, uncancelled year that has no following
            // year; the first day is never editable here.
            if (hasta) hasta->setReadOnly(cerrado || cancelado || haySiguiente);
            // The check reflects only the closed mark; a cancelled year leaves it unchecked.
            ChkCerrado_->setChecked(cerrado);
        }
    } catch (const core::AppError& e) {
        // The error is shown as a plain box with no retry, and the recordset is still closed
        // below.
        ui::interaction().messageBox(e.description(), ui::kOkOnly | ui::kCritical,
                                     QStringLiteral("Aviso al operador"));
    }
    db.CierraRecordset(rs);
    // The check is disabled on every path; it only displays the mark.
    ChkCerrado_->setEnabled(false);
}

void MarcoEjercicio::SldrEjercicio_Change() {
    // MostrarEjercicio shows its own errors, so the copying below always runs, using whatever the
    // boxes hold at that point.
    MostrarEjercicio(SldrEjercicio_->value());
    QLineEdit* desde = caja(QStringLiteral("[FECHA DESDE]"));
    QLineEdit* hasta = caja(QStringLiteral("[FECHA HASTA]"));
    // The copy happens only when both the source box and the target box exist.
    if (QLineEdit* operativaDesde = caja(QStringLiteral("FECHAOPERDESDE")); operativaDesde && desde)
        operativaDesde->setText(desde->text());
    if (QLineEdit* operativaHasta = caja(QStringLiteral("FECHAOPERHASTA")); operativaHasta && hasta)
        operativaHasta->setText(hasta->text());
}

} // namespace accounting
