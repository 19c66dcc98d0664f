/*
 * Paints the settings form's boxes when they gain or lose the focus, using one event-filter object
 * per form. The constructor installs the filter on the form's line boxes, except the cash-account
 * box, and on its rich-text boxes. `conectar` finds an existing filter by its object name and
 * creates one only if none exists. `agregar` covers boxes created later. The filter reacts only to
 * FocusIn and FocusOut, and always lets the event continue.
 */
#include "settings/ColoresFoco.h"

#include "config/Preload.h"
#include "config/Tema.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"
#include "settings/FormularioConfiguracion.h"

#include <QEvent>
#include <QLineEdit>
#include <QTextEdit>

namespace settings {

namespace {

// Only the Base (background) and Text roles change; every other palette role keeps the widget's
// own value.
void pintar(QWidget* caja, const QColor& fondo, const QColor& letra) {
    QPalette p = caja->palette();
    p.setColor(QPalette::Base, fondo);
    p.setColor(QPalette::Text, letra);
    caja->setPalette(p);
}

// Never filtered, so the cash-account box keeps whatever colours it has; the name comparison goes
// through `core::sameText`.
bool esCajaCuenta(const QObject* o) { return core::sameText(o->objectName(), QLatin1String("TxtCtaCaja")); }

} // namespace

// Matches on the trimmed DataField property, so " cfondo " counts as a swatch.
bool EsMuestraDeColor(const QWidget* caja) {
    static const char* const kMuestras[] = {"cfondo",     "cletra",     "Stk_Nivel1",
                                            "Stk_Nivel2", "Stk_Nivel3", "Stk_Nivel4"};
    const QString campo = caja->property(ui::kDataField).toString().trimmed();
    for (const char* muestra : kMuestras)
        if (core::sameText(campo, QLatin1String(muestra))) return true;
    return false;
}

// With the form as parent, the filter lives and dies with the form. The object name set here is
// what `conectar` searches for.
ColoresFoco::ColoresFoco(FormularioConfiguracion& f) : QObject(&f) {
    setObjectName(QStringLiteral("ColoresFoco"));
    for (QLineEdit* caja : f.txtfields)
        if (!esCajaCuenta(caja)) caja->installEventFilter(this);
    for (QTextEdit* caja : f.txtfields2) caja->installEventFilter(this);
}

ColoresFoco& ColoresFoco::conectar(FormularioConfiguracion& f) {
    // Searches direct children only. A second call returns the first filter and installs nothing
    // again.
    if (auto* c = f.findChild<ColoresFoco*>(QStringLiteral("ColoresFoco"), Qt::FindDirectChildrenOnly))
        return *c;
    // Owned by the form through its QObject parent, not by the caller.
    return *new ColoresFoco(f);
}

void ColoresFoco::agregar(QLineEdit* caja) { caja->installEventFilter(this); }

// Written as a function-try-block: if `ui::ProgramEnded` is thrown while painting, the event is
// reported as handled.
bool ColoresFoco::eventFilter(QObject* watched, QEvent* event) try {
    const bool entra = event->type() == QEvent::FocusIn;
    // Every event other than a focus change passes through untouched.
    if (!entra && event->type() != QEvent::FocusOut) return QObject::eventFilter(watched, event);
    // Rich-text boxes are checked first and turn a fixed cyan (0,255,255) no matter what the
    // settings say.
    if (auto* rico = qobject_cast<QTextEdit*>(watched)) {
        QPalette p = rico->palette();
        p.setColor(QPalette::Base, entra ? QColor(0, 255, 255) : QColor(Qt::white));
        rico->setPalette(p);
    } else if (auto* caja = qobject_cast<QLineEdit*>(watched); caja && !EsMuestraDeColor(caja)) {
        // The colours are read from `gPrecarga` at each focus change, so a new CFondo or CLetra
        // takes effect on the next focus.
        if (entra)
            pintar(caja, kv::ColorQt(kv::gPrecarga.CFondo), kv::ColorQt(kv::gPrecarga.CLetra));
        else
            pintar(caja, Qt::white, Qt::black);
    }
    // The base QObject filter returns false, so the box still receives its own focus event.
    return QObject::eventFilter(watched, event);
} catch (const ui::ProgramEnded&) {
    return true;
}

} // namespace settings
