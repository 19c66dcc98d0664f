#include "platform/qinw/LookupRows.h"

#include "platform/ado/Ado.h"

namespace qinw {

LookupRows::LookupRows(QObject* parent) : QAbstractTableModel(parent) {}

void LookupRows::load(ado::Recordset& rs) {
    QStringList columns;
    for (const ado::ColumnInfo& column : rs.columns()) columns << column.name;
    std::vector<QStringList> rows;
    if (rs.recordCount() > 0) rows.reserve(static_cast<size_t>(rs.recordCount()));
    const int count = rs.fieldCount();
    if (!rs.bof() || !rs.eof()) {
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            QStringList row;
            row.reserve(count);
            for (int i = 0; i < count; ++i) row << rs.fields(i).toString();
            rows.push_back(std::move(row));
        }
    }
    setData(columns, std::move(rows));
}

void LookupRows::setData(const QStringList& columns, std::vector<QStringList> rows) {
    beginResetModel();
    columns_ = columns;
    rows_ = std::move(rows);
    folded_.clear();
    folded_.reserve(rows_.size());
    for (const QStringList& row : rows_) folded_.push_back(row.join(QLatin1Char('\t')).toCaseFolded());
    filter_.clear();
    visible_.resize(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i) visible_[i] = static_cast<int>(i);
    endResetModel();
}

int LookupRows::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i) {
        if (columns_[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

void LookupRows::setFilter(const QString& text) {
    beginResetModel();
    filter_ = text;
    const QString needle = text.toCaseFolded();
    visible_.clear();
    for (size_t i = 0; i < folded_.size(); ++i) {
        if (needle.isEmpty() || folded_[i].contains(needle)) visible_.push_back(static_cast<int>(i));
    }
    endResetModel();
}

int LookupRows::sourceRowAt(int visibleRow) const {
    if (visibleRow < 0 || visibleRow >= static_cast<int>(visible_.size())) return -1;
    return visible_[static_cast<size_t>(visibleRow)];
}

int LookupRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

int LookupRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_.size(); }

QVariant LookupRows::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const int row = sourceRowAt(index.row());
    if (row < 0) return {};
    return rows_[static_cast<size_t>(row)].value(index.column());
}

QVariant LookupRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return columns_.value(section);
    return section + 1;
}

}  // namespace qinw
