/*
 * Builds the modal pick window over a LookupRows model: a search box whose text becomes the
 * model's filter, a table that selects one whole row, and accept and cancel buttons. Every way of
 * choosing (Enter in the box or the table, a double click, the accept button) ends in
 * chooseCurrent. chooseCurrent maps the current shown row back to a source row through the model,
 * stores it and accepts. choose() wraps construction and exec and turns a rejection into -1. The
 * dialog keeps only a reference to the rows, so the model must outlive it.
 */
#include "platform/qinw/LookupDialog.h"

#include "platform/qinw/LookupRows.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qinw {

LookupDialog::LookupDialog(LookupRows& rows, const QString& title, QWidget* parent)
    : QDialog(parent), rows_(rows), search_(new QLineEdit(this)), table_(new QTableView(this)) {
    setObjectName(QStringLiteral("QinWConsulta"));
    setWindowTitle(title);
    setModal(true);
    search_->setObjectName(QStringLiteral("txtBuscar"));
    table_->setObjectName(QStringLiteral("grdConsulta"));
    table_->setModel(&rows_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed row heights keep a long list as quick to show as a short one.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height follows the font, so a 16-pixel font gives 22-pixel rows throughout.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->verticalHeader()->hide();
    // Columns are fitted only here, from the rows found at construction; later filters and fetched
    // rows keep these widths.
    fitColumns();

    auto* aceptar = ui::named<QPushButton>(this, "cmdAceptar", QStringLiteral("&Aceptar"));
    auto* cancelar = ui::named<QPushButton>(this, "cmdCancelar", QStringLiteral("&Cancelar"));
    // Neither button becomes the default when focused, so Return is left to the event filter on
    // the box and the table, which turns it into chooseCurrent.
    aceptar->setAutoDefault(false);
    cancelar->setAutoDefault(false);

    auto* busqueda = new QHBoxLayout;
    busqueda->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
    busqueda->addWidget(search_, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(aceptar);
    botones->addWidget(cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(busqueda);
    layout->addWidget(table_, 1);
    layout->addLayout(botones);
    resize(640, 420);

    // Each keystroke resets the model with the new filter, which drops the selection; selecting
    // row 0 again keeps a current row, so Enter picks the first match.
    ui::connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        rows_.setFilter(text);
        if (rows_.rowCount() > 0) table_->selectRow(0);
    });
    ui::connect(table_, &QTableView::doubleClicked, this, [this] { chooseCurrent(); });
    ui::connect(aceptar, &QPushButton::clicked, this, [this] { chooseCurrent(); });
    ui::connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Return or Enter in either widget chooses; Up and Down typed in the box move the table's row
    // while the focus stays in the box.
    search_->installEventFilter(this);
    table_->installEventFilter(this);
    // The first row is selected before any typing, so an immediate Enter picks it, and the focus
    // starts in the box so typing filters at once.
    if (rows_.rowCount() > 0) table_->selectRow(0);
    search_->setFocus();
}

void LookupDialog::fitColumns() {
    // Each column as wide as its title and the rows it shows; the widest (the description, as a rule,
    // whichever place it has) takes the room left, so a one-digit code keeps a narrow column.
    QHeaderView* header = table_->horizontalHeader();
    // Only the widest column found below takes the spare width: with widths 30, 200 and 80, column
    // 1 stretches and columns 0 and 2 keep their content widths.
    header->setStretchLastSection(false);
    table_->resizeColumnsToContents();
    int widest = -1;
    for (int column = 0; column < header->count(); ++column)
        if (widest < 0 || header->sectionSize(column) > header->sectionSize(widest)) widest = column;
    // With no columns, widest stays -1 and nothing is set to stretch.
    if (widest >= 0) header->setSectionResizeMode(widest, QHeaderView::Stretch);
}

// A ui::ProgramEnded thrown while handling the key (accept runs inside chooseCurrent) is caught
// here and the event counted as handled, so it does not leave the filter into Qt's event dispatch.
bool LookupDialog::eventFilter(QObject* watched, QEvent* event) try {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            chooseCurrent();
            return true;
        }
        if (watched == search_ && (key == Qt::Key_Down || key == Qt::Key_Up)) {
            // The same key event goes to the table, which moves its current row; returning true
            // keeps the line edit from handling it as well.
            QApplication::sendEvent(table_, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
} catch (const ui::ProgramEnded&) {
    return true;
}

void LookupDialog::chooseCurrent() {
    // With no current row, for example right after a filter reset, the first shown row is taken;
    // when the filter left nothing shown, sourceRowAt gives -1 and nothing is accepted.
    int visible = table_->currentIndex().isValid() ? table_->currentIndex().row() : 0;
    const int row = rows_.sourceRowAt(visible);
    if (row < 0) return; // nothing shown: nothing to choose
    chosen_ = row;
    accept();
}

int LookupDialog::choose(LookupRows& rows, const QString& title) {
    // The active window becomes the parent so the dialog sits over the form that asked; chosenRow
    // stays -1 unless chooseCurrent accepted.
    LookupDialog dialog(rows, title, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted ? dialog.chosenRow() : -1;
}

} // namespace qinw
