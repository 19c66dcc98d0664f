/*
 * Holds a lookup's result as one flat text buffer with cell offsets and serves a filtered view of
 * it to Qt views a batch at a time. load and setData fill the buffer and then call restart, which
 * drops any filter. setFilter and fetchMore both call scan, which resumes at scanned_ over either
 * every source row or the previous matches (candidates_) and returns up to a batch of hits for
 * visible_. Views see only visible_. canFetchMore stays true while candidates remain untested, so
 * a view scrolling down drives the search.
 */
#include "platform/qinw/LookupRows.h"

#include "platform/ado/Ado.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"

#include <QStringMatcher>

#include <algorithm>

namespace qinw {

namespace {
constexpr size_t kBatch = 256; // rows found at a time: more than a screen holds
} // namespace

LookupRows::LookupRows(QObject* parent) : QAbstractTableModel(parent) {}

void LookupRows::load(ado::Recordset& rs) {
    QStringList columns;
    for (const ado::ColumnInfo& column : rs.columns()) columns << column.name;
    const int count = rs.fieldCount();
    QString texts;
    std::vector<qsizetype> starts;
    int rows = 0;
    // A non-positive record count skips the reservation and the vector grows as rows come.
    if (rs.recordCount() > 0) starts.reserve(static_cast<size_t>(rs.recordCount()) * size_t(count) + 1);
    // Both bof and eof at once means no records: the loop is skipped and starts holds only the
    // closing offset.
    if (!rs.bof() || !rs.eof()) {
        for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++rows) {
            for (int i = 0; i < count; ++i) {
                starts.push_back(texts.size());
                texts += rs.fields(i).toString();
            }
        }
    }
    // The closing offset lets cell take every length as starts[i+1] - starts[i]; cells "ab" and
    // "c" give texts "abc" and starts 0, 2, 3.
    starts.push_back(texts.size());
    // Everything is read before beginResetModel, so an exception from the recordset leaves the old
    // rows and the model untouched.
    beginResetModel();
    columns_ = columns;
    texts_ = std::move(texts);
    starts_ = std::move(starts);
    rowCount_ = rows;
    stride_ = count;
    restart();
    endResetModel();
}

void LookupRows::setData(const QStringList& columns, std::vector<QStringList> rows) {
    beginResetModel();
    columns_ = columns;
    stride_ = 0;
    // The widest row sets the stride, and shorter rows get empty cells (equal offsets): rows {a,b}
    // and {c} give starts 0, 1, 2, 3, 3.
    for (const QStringList& row : rows) stride_ = std::max(stride_, int(row.size()));
    rowCount_ = int(rows.size());
    texts_.clear();
    starts_.clear();
    starts_.reserve(rows.size() * size_t(stride_) + 1);
    for (const QStringList& row : rows) {
        for (int i = 0; i < stride_; ++i) {
            starts_.push_back(texts_.size());
            if (i < row.size()) texts_ += row[i];
        }
    }
    starts_.push_back(texts_.size());
    restart();
    endResetModel();
}

QStringView LookupRows::cell(int row, int column) const {
    // There is no bounds check here: the row must be below rowCount_ and the column below stride_;
    // data guards the column and sourceRowAt the row.
    const size_t i = size_t(row) * size_t(stride_) + size_t(column);
    return QStringView(texts_).mid(starts_[i], starts_[i + 1] - starts_[i]);
}

QStringList LookupRows::sourceRow(int row) const {
    QStringList out;
    out.reserve(stride_);
    for (int i = 0; i < stride_; ++i) out << cell(row, i).toString();
    return out;
}

void LookupRows::restart() {
    filter_.clear();
    candidates_.clear();
    allRows_ = true;
    scanned_ = 0;
    // Without a filter every row matches, so visible_ starts with the first kBatch (256) source
    // rows and fetchMore brings the rest.
    visible_ = scan(kBatch);
}

int LookupRows::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i) {
        // The name is trimmed but the stored names are not; on duplicate names the first one wins.
        if (core::sameText(columns_[i], name.trimmed())) return i;
    }
    return -1;
}

std::vector<int> LookupRows::scan(size_t matches) {
    std::vector<int> found;
    // An empty filter never consults the matcher, since hit then starts true.
    const QStringMatcher matcher(filter_, Qt::CaseInsensitive);
    const size_t count = candidateCount();
    // The loop stops after `matches` hits and leaves scanned_ at the next untested candidate;
    // scanned_ indexes candidates_, not source rows, unless allRows_.
    for (; scanned_ < count && found.size() < matches; ++scanned_) {
        const int row = allRows_ ? static_cast<int>(scanned_) : candidates_[scanned_];
        bool hit = filter_.isEmpty();
        for (int column = 0; column < stride_ && !hit; ++column)
            hit = matcher.indexIn(cell(row, column)) >= 0;
        if (hit) found.push_back(row);
    }
    return found;
}

void LookupRows::setFilter(const QString& text) {
    // visible_ is replaced wholesale, so the whole model is reset rather than rows removed.
    beginResetModel();
    // A text that contains the old one ("ab" after "a") can only match rows the old one matched.
    // Those rows serve as candidates only once the old filter was scanned to the end, because
    // before that visible_ lacks the later matches. An empty old filter, or a shorter or different
    // text, rescans every row.
    const bool narrower = !filter_.isEmpty() && text.contains(filter_, Qt::CaseInsensitive);
    if (narrower && scanned_ >= candidateCount()) {
        // Typing on narrows the rows already kept: only those can still match.
        candidates_.swap(visible_);
        allRows_ = false;
    } else {
        candidates_.clear();
        allRows_ = true;
    }
    filter_ = text;
    scanned_ = 0;
    visible_ = scan(kBatch);
    endResetModel();
}

void LookupRows::fetchAll() {
    while (canFetchMore({})) fetchMore({});
}

bool LookupRows::canFetchMore(const QModelIndex& parent) const try {
    return !parent.isValid() && scanned_ < candidateCount();
} catch (const ui::ProgramEnded&) {
    return false;
}

void LookupRows::fetchMore(const QModelIndex& parent) try {
    if (parent.isValid()) return;
    const std::vector<int> found = scan(kBatch);
    // scan stops early only on a full batch, so an empty result means the candidates are exhausted
    // and there is nothing to insert.
    if (found.empty()) return;
    const int first = static_cast<int>(visible_.size());
    // New rows follow the shown ones: with 256 shown and 40 found, rows 256 to 295 are inserted.
    beginInsertRows({}, first, first + static_cast<int>(found.size()) - 1);
    visible_.insert(visible_.end(), found.begin(), found.end());
    endInsertRows();
} catch (const ui::ProgramEnded&) {}

int LookupRows::sourceRowAt(int visibleRow) const {
    // Negative and out-of-range rows give -1, which data and chooseCurrent treat as nothing shown.
    if (visibleRow < 0 || visibleRow >= static_cast<int>(visible_.size())) return -1;
    return visible_[static_cast<size_t>(visibleRow)];
}

int LookupRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(visible_.size());
}

int LookupRows::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_.size();
}

QVariant LookupRows::data(const QModelIndex& index, int role) const try {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const int row = sourceRowAt(index.row());
    if (row < 0) return {};
    // More column names than cells per row (possible through setData) shows empty text instead of
    // reading into the next row.
    if (index.column() >= stride_) return QString();
    return cell(row, index.column()).toString();
} catch (const ui::ProgramEnded&) {
    return {};
}

QVariant LookupRows::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return columns_.value(section);
    // Vertical headers number the rows from 1.
    return section + 1;
}

} // namespace qinw
