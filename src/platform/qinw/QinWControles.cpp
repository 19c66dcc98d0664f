/*
 * Helpers for the bound controls of forms: finding a control in an array by its DataField
 * property, recognising the advance key, moving the focus as Tab does, and filtering the
 * characters typed into numeric boxes. They are reached through one shared static instance.
 */
#include "platform/qinw/QinWControles.h"

#include "platform/core/Text.h"
#include "platform/ui/Widgets.h"

#include <QLocale>
#include <QWidget>

namespace qinw {

int QinWControles::IndicePorCampo(const QString& key, const QList<QWidget*>& array) const {
    for (qsizetype i = 0; i < array.size(); ++i) {
        // Null elements are skipped, and the first matching element wins.
        if (array[i] && core::sameText(array[i]->property(ui::kDataField).toString(), key)) return int(i);
    }
    return -1;
}

bool QinWControles::EsTeclaAvance(int qtKey) const {
    return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
}

bool QinWControles::PasarAlSiguiente(QWidget* from) const {
    if (!from) return false;
    QWidget* window = from->window();
    // The focus chain is a ring over the window's widgets: the first one after
    // from that Tab would stop at.
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        // Skips widgets of other windows, hidden or disabled ones, those that Tab would not stop
        // at, and those that pass their focus to a proxy.
        if (next->window() == window && (next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(window) &&
            next->isEnabled() && !next->focusProxy()) {
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return false;
}

void QinWControles::FiltrarTecla(QWidget* box, int& key) const {
    if (!box || !box->property("Numerico").toBool()) return;
    // Codes below 32 and Qt key codes from Escape upward pass unchanged.
    if (key < 32 || key >= Qt::Key_Escape) return; // control characters and non-character keys
    if (key >= '0' && key <= '9') return;
    if (key == '-') return;
    if (key == '.' || key == ',') {
        // Both separators become the locale's own, so a '.' typed under a locale whose separator
        // is ',' arrives as ','.
        key = SeparadorDecimal().front().unicode();
        return;
    }
    key = 0;
}

QString QinWControles::SeparadorDecimal() const { return QLocale().decimalPoint(); }

QinWControles& controles() {
    static QinWControles shared;
    return shared;
}

} // namespace qinw
