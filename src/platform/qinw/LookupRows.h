#pragma once

// The rows a lookup shows and the search over them: the column names and texts of a statement's
// result, and the rows with a shown text that contains the typed text ignoring case, in their order.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <vector>

namespace ado {
class Recordset;
}

namespace qinw {

class LookupRows : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit LookupRows(QObject* parent = nullptr);

    // Takes every row of an open recordset.
    void load(ado::Recordset& rs);
    void setData(const QStringList& columns, std::vector<QStringList> rows);

    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& name) const; // ignoring case; -1 when missing
    int sourceRowCount() const { return rowCount_; }
    QStringList sourceRow(int row) const;

    // Keeps the rows whose texts contain `text` ignoring case (all rows for an empty text). The rows
    // are found as they are needed: the first screenful at once, more as the view asks for them.
    void setFilter(const QString& text);
    // Finds every remaining match now.
    void fetchAll();
    const QString& filter() const { return filter_; }
    // The source row shown at `visibleRow`; -1 outside.
    int sourceRowAt(int visibleRow) const;

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringView cell(int row, int column) const;
    void restart(); // no filter, the first rows found

    QStringList columns_;
    // Every cell's text one after another in one buffer, row by row: a lookup may hold a hundred
    // thousand rows, which would otherwise be hundreds of thousands of small allocations to make and free.
    QString texts_;
    std::vector<qsizetype> starts_; // where each cell starts in texts_, and one past the last cell
    int rowCount_ = 0;
    int stride_ = 0; // cells per row
    // The matches found so far; the rows still to test are candidates_ (or every row when allRows_)
    // from scanned_ on.
    size_t candidateCount() const { return allRows_ ? size_t(rowCount_) : candidates_.size(); }
    std::vector<int> scan(size_t matches);

    std::vector<int> visible_;
    std::vector<int> candidates_;
    bool allRows_ = true;
    size_t scanned_ = 0;
    QString filter_;
};

} // namespace qinw
