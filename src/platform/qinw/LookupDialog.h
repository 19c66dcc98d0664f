#pragma once

// The lookup dialog's window: a search box over the rows of a lookup and the buttons to choose or
// close. Typing filters the rows at once; Enter or a double click chooses the current row (the first
// shown one when none is current); Esc or "&Cancelar" closes without a choice.

#include <QDialog>

class QLineEdit;
class QTableView;

namespace qinw {

class LookupRows;

class LookupDialog : public QDialog {
    Q_OBJECT

public:
    LookupDialog(LookupRows& rows, const QString& title, QWidget* parent = nullptr);

    QLineEdit* searchBox() const { return search_; }
    QTableView* table() const { return table_; }
    // The chosen source row after the dialog is accepted; -1 otherwise.
    int chosenRow() const { return chosen_; }

    // Shows the dialog modally: the chosen source row, or -1 when closed without a choice.
    static int choose(LookupRows& rows, const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();
    void chooseCurrent();

    LookupRows& rows_;
    QLineEdit* search_;
    QTableView* table_;
    int chosen_ = -1;
};

} // namespace qinw
