#include "platform/ui/UnsavedChanges.h"

#include "platform/core/AppError.h"
#include "platform/ui/Interaction.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>

namespace ui {

EditedValues editedValues(const QWidget& window) {
    EditedValues values;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window) continue;
        if (const auto* box = qobject_cast<const QLineEdit*>(w)) {
            // The edit box inside a list or a spin box is read through its owner.
            if (!qobject_cast<const QComboBox*>(w->parentWidget()) &&
                !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
                values.insert(w, box->text());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            if (button->isCheckable()) values.insert(w, button->isChecked());
        } else if (const auto* list = qobject_cast<const QComboBox*>(w)) {
            values.insert(w, list->currentText());
        } else if (const auto* area = qobject_cast<const QTextEdit*>(w)) {
            values.insert(w, area->toPlainText());
        } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
            values.insert(w, plain->toPlainText());
        } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
            values.insert(w, spin->text());
        } else if (const auto* table = qobject_cast<const QTableWidget*>(w)) {
            QStringList cells;
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c) {
                    const QTableWidgetItem* item = table->item(r, c);
                    cells << (item ? item->text() : QString());
                }
            values.insert(w, cells);
        }
    }
    return values;
}

bool leaveWithoutSaving() {
    return interaction().messageBox(QStringLiteral("Desea salir sin grabar?"), kYesNo | kQuestion,
                                    QStringLiteral("Atencion")) == core::kYes;
}

bool changedSince(const QWidget& window, const EditedValues& loaded) {
    const EditedValues now = editedValues(window);
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto before = loaded.constFind(it.key());
        if (before != loaded.cend() && before.value() != it.value()) return true;
    }
    return false;
}

bool mayLeave(const QWidget& window, const EditedValues& loaded) {
    if (loaded.isEmpty() || !changedSince(window, loaded)) return true;
    return leaveWithoutSaving();
}

} // namespace ui
