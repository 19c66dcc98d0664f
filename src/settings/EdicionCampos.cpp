#include "settings/EdicionCampos.h"

#include "data/DB_Dll.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWControles.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"
#include "settings/ConsultaPorTabla.h"
#include "settings/DestinosValores.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GrabarCfg.h"
#include "settings/Selectores.h"
#include "settings/ValidacionCampos.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace settings {

namespace {

QString tagDe(const QWidget* w) { return w ? w->property(ui::kTag).toString() : QString(); }

bool esCajaCuenta(const QWidget* w) {
    return w && core::sameText(w->objectName(), QLatin1String("TxtCtaCaja"));
}

// The key of a box whose Enter also offers the colour dialog: the two focus colours, "cfondo" and
// "cletra"; empty for any other box.
QString claveColorDeFoco(const QWidget* w) {
    const QString campo = w->property(ui::kDataField).toString().trimmed();
    for (const char* clave : {"cfondo", "cletra"})
        if (core::sameText(campo, QLatin1String(clave))) return campo;
    return {};
}

} // namespace

bool TieneConsulta(const QString& tag) {
    return core::sameText(tag.trimmed(), QLatin1String("FECHA")) || TablaConsultable(tag);
}

bool CuentaCajaValida(FormularioConfiguracion& f, QLineEdit* caja) {
    const QString mensaje = MensajeCuenta(caja->text());
    if (mensaje.isEmpty()) return true;
    f.CampoInvalido = true;
    AvisarRechazo(mensaje);
    return false;
}

bool CuentaCajaAceptable(FormularioConfiguracion& f) {
    // The box's value, however it came: typed, pasted or chosen with F5 (whose text Qt does not count as
    // modified). The code the load left there is stored already: refusing it would keep nothing safe and
    // block the rest of the save. A setting the load could not read is left as stored, whatever the box
    // shows. The accounts of "Vales a Rendir" left unread at load do not spare it: the setting is stored
    // all the same, and MA_CUENTAS, not that list, answers the check.
    QLineEdit* caja = f.TxtCtaCaja;
    if (!caja || CuentaCajaNoLeida(f) || !CuentaCajaCambiada(f)) return true;
    const auto [campo, pestanas] = NombreDeControl(f, caja);
    QString donde = QStringLiteral("del campo \"%1\"").arg(campo);
    if (!pestanas.isEmpty()) donde += QStringLiteral(" de \"%1\"").arg(pestanas);
    const QString mensaje = MensajeCuenta(caja->text(), nullptr, donde);
    if (mensaje.isEmpty()) return true;
    RechazarEn(f, caja, mensaje);
    return false;
}

EdicionCampos::EdicionCampos(FormularioConfiguracion& f) : QObject(&f), f_(f) {
    setObjectName(QStringLiteral("EdicionCampos"));
    for (QLineEdit* caja : f.txtfields) caja->installEventFilter(this);
    for (QTextEdit* caja : f.txtfields2) caja->installEventFilter(this);
    if (f.TxtCtaCaja && !f.txtfields.contains(f.TxtCtaCaja)) f.TxtCtaCaja->installEventFilter(this);
    if (f.CmdConsulta) f.CmdConsulta->setVisible(false);
}

EdicionCampos& EdicionCampos::conectar(FormularioConfiguracion& f) {
    if (EdicionCampos* e = de(f)) return *e;
    return *new EdicionCampos(f);
}

EdicionCampos* EdicionCampos::de(const FormularioConfiguracion& f) {
    return f.findChild<EdicionCampos*>(QStringLiteral("EdicionCampos"), Qt::FindDirectChildrenOnly);
}

bool EdicionCampos::eventFilter(QObject* watched, QEvent* event) try {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn && widget) {
        campoActual_ = widget;
        // The cash account box is only F5's target: its focus leaves the button as it stands.
        if (f_.CmdConsulta && qobject_cast<QLineEdit*>(widget) && !esCajaCuenta(widget))
            f_.CmdConsulta->setVisible(TieneConsulta(tagDe(widget)));
    } else if (event->type() == QEvent::KeyPress) {
        auto* caja = qobject_cast<QLineEdit*>(watched);
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (caja && qinw::controles().EsTeclaAvance(tecla)) {
            campoActual_ = caja;
            avanzar(caja);
            if (const QString clave = claveColorDeFoco(caja); !clave.isEmpty()) ElegirColor(f_, clave);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
} catch (const ui::ProgramEnded&) {
    return true;
}

void EdicionCampos::avanzar(QLineEdit* caja) {
    if (esCajaCuenta(caja)) {
        f_.CampoInvalido = false;
        if (!CuentaCajaValida(f_, caja)) {
            caja->setFocus();
            return;
        }
    }
    qinw::controles().PasarAlSiguiente(caja);
}

void EdicionCampos::CmdConsultar() {
    auto* caja = qobject_cast<QLineEdit*>(campoActual_.data());
    if (!caja) return;
    const QString tag = tagDe(caja);
    if (core::sameText(tag.trimmed(), QLatin1String("FECHA"))) {
        // A calendar closed without a date leaves the box its own date, never the one an earlier lookup
        // chose; Enter runs all the same.
        if (qinw::util().MostrarCalendario(FechaElegida)) caja->setText(FechaElegida);
    } else {
        // Only a table with a lookup rule is looked up: a settings group or a blank Tag runs nothing.
        if (!TablaConsultable(tag)) return;
        QString tabla = tag, descripcion, codigo, adicional;
        ConsultaPorTabla(tabla, descripcion, codigo, adicional, -1, QString());
        // Closed without a choice, the lookup empties the box, and Enter then treats it as typed so.
        caja->setText(codigo.trimmed());
    }
    if (caja->property("EditorDeGrilla").toBool()) {
        // A grid's cell editor: shown over its cell, then its own Enter checks and writes the code.
        caja->show();
        caja->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QCoreApplication::sendEvent(caja, &enter);
        return;
    }
    avanzar(caja);
}

bool EdicionCampos::KeyAnalisis(int tecla) {
    if (tecla != Qt::Key_F5) return false;
    CmdConsultar();
    return true;
}

} // namespace settings
