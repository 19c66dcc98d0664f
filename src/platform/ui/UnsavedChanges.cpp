/*
 * Takes a snapshot of what each editable control of a window holds, keyed by the control, and
 * compares a later snapshot with the one taken at load to tell whether the operator changed
 * anything. rememberLoaded keeps its snapshot in a child object of the window, found again by
 * object name, so it goes when the window goes. rememberStored updates one control's entry, and
 * forgetLoaded drops the whole snapshot. A second child object marks a window set aside, and the
 * window's next show clears it. mayEndProgram uses both to decide which top-level windows to check
 * before the program ends.
 */
#include "platform/ui/UnsavedChanges.h"

#include "platform/core/AppError.h"
#include "platform/ui/Interaction.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>

namespace ui {

namespace {

void addValue(const QWidget* w, EditedValues& values) {
    if (const auto* box = qobject_cast<const QLineEdit*>(w)) {
        // The edit box inside a list or a spin box is read through its owner.
        if (!qobject_cast<const QComboBox*>(w->parentWidget()) &&
            !qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
            values.insert(w, box->text());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        // A push button is not checkable, so it records nothing.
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
        // A table's value is its cells row by row, with an empty string for a cell without an
        // item: 2 rows by 3 columns give a list of 6, so a new row or column counts as a change.
        QStringList cells;
        for (int r = 0; r < table->rowCount(); ++r)
            for (int c = 0; c < table->columnCount(); ++c) {
                const QTableWidgetItem* item = table->item(r, c);
                cells << (item ? item->text() : QString());
            }
        values.insert(w, cells);
    }
}

// The walk stops at each window inside: neither it nor what it holds belongs to the window walked.
void addValuesBelow(const QWidget& parent, EditedValues& values) {
    for (const QObject* child : parent.children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (!w || w->isWindow()) continue;
        addValue(w, values);
        addValuesBelow(*w, values);
    }
}

} // namespace

EditedValues editedValues(const QWidget& window) {
    EditedValues values;
    // A widget that is not a window owns none of its controls: they belong to the window around it.
    if (window.isWindow()) addValuesBelow(window, values);
    return values;
}

bool leaveWithoutSaving() {
    return interaction().messageBox(QStringLiteral("Desea salir sin grabar?"), kYesNo | kQuestion,
                                    QStringLiteral("Atencion")) == core::kYes;
}

bool changedSince(const QWidget& window, const EditedValues& loaded) {
    const EditedValues now = editedValues(window);
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // A control missing from the snapshot is skipped, and one that was loaded but is gone now
        // is never visited, because only the current controls are walked.
        const auto before = loaded.constFind(it.key());
        if (before != loaded.cend() && before.value() != it.value()) return true;
    }
    return false;
}

namespace {

// The values as loaded, kept as a child of the window so that they go with it.
class LoadedValues : public QObject {
public:
    explicit LoadedValues(QWidget& window) : QObject(&window) {
        setObjectName(QStringLiteral("ui::LoadedValues"));
    }
    EditedValues values;
};

LoadedValues* loadedOf(const QWidget& window) {
    return window.findChild<LoadedValues*>(QStringLiteral("ui::LoadedValues"), Qt::FindDirectChildrenOnly);
}

} // namespace

void rememberLoaded(QWidget& window) {
    LoadedValues* loaded = loadedOf(window);
    // A repeated call overwrites the same child's snapshot instead of adding a second child.
    if (!loaded) loaded = new LoadedValues(window);
    loaded->values = editedValues(window);
}

// Once the child is deleted, loadedOf finds nothing and hasUnsavedChanges returns false. Deleting
// a null pointer when there is no child does nothing.
void forgetLoaded(QWidget& window) { delete loadedOf(window); }

bool hasUnsavedChanges(const QWidget& window) {
    const LoadedValues* loaded = loadedOf(window);
    return loaded && changedSince(window, loaded->values);
}

void rememberStored(const QWidget& control) {
    LoadedValues* loaded = loadedOf(*control.window());
    // Only a control already in the snapshot is updated, so a window without a snapshot or a
    // control made later stays uncounted.
    if (!loaded || !loaded->values.contains(&control)) return;
    EditedValues now;
    addValue(&control, now);
    if (now.contains(&control)) loaded->values.insert(&control, now.value(&control));
}

namespace {

// Marks a window set aside until it shows again: a window shown and then closed is left, not set aside.
class SetAside : public QObject {
public:
    explicit SetAside(QWidget& window) : QObject(&window) {
        setObjectName(QStringLiteral("ui::SetAside"));
        window.installEventFilter(this);
    }
    bool aside = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override try {
        // Only a show of the watched window clears the mark. Returning false lets the event go on
        // unchanged.
        if (watched == parent() && event->type() == QEvent::Show) aside = false;
        return false;
    } catch (const ProgramEnded&) {
        return false;
    }
};

SetAside* setAsideOf(const QWidget& window) {
    return window.findChild<SetAside*>(QStringLiteral("ui::SetAside"), Qt::FindDirectChildrenOnly);
}

bool isSetAside(const QWidget& window) {
    const SetAside* mark = setAsideOf(window);
    // A visible window is counted by mayEndProgram anyway, so here only hidden ones need the mark.
    return mark && mark->aside && !window.isVisible();
}

} // namespace

void setAside(QWidget& window) {
    SetAside* mark = setAsideOf(window);
    if (!mark) mark = new SetAside(window);
    window.hide();
    mark->aside = true;
}

bool mayEndProgram(const QWidget* ending) {
    const QWidget* own = ending ? ending->window() : nullptr;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        // The first window with changes decides the answer: the operator is asked at most once,
        // whatever the other windows hold.
        if (w == own || !(w->isVisible() || isSetAside(*w))) continue;
        if (hasUnsavedChanges(*w)) return leaveWithoutSaving();
    }
    return true;
}

} // namespace ui
