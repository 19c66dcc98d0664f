#pragma once

// The rows a lookup shows and the search over them: the column names and texts of a statement's
// result, and the rows whose shown texts contain the typed text ignoring case, in their order.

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
    int columnIndex(const QString& name) const;  // ignoring case; -1 when missing
    int sourceRowCount() const { return static_cast<int>(rows_.size()); }
    const QStringList& sourceRow(int row) const { return rows_[static_cast<size_t>(row)]; }

    // Keeps the rows whose texts contain `text` ignoring case (all rows for an empty text).
    void setFilter(const QString& text);
    const QString& filter() const { return filter_; }
    // The source row shown at `visibleRow`; -1 outside.
    int sourceRowAt(int visibleRow) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList columns_;
    std::vector<QStringList> rows_;
    std::vector<QString> folded_;  // each row's texts, case-folded and joined by a tab
    std::vector<int> visible_;
    QString filter_;
};

}  // namespace qinw
