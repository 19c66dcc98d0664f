#pragma once

// Internal to platform/ado: the state behind a Recordset.

#include "platform/ado/Backend.h"

#include <memory>
#include <utility>
#include <vector>

namespace ado {

struct Recordset::Impl {
    int state = adStateClosed;
    int cursorLocation = adUseServer;
    int cursorType = adOpenForwardOnly;
    int lockType = adLockReadOnly;
    QString source;
    std::weak_ptr<Backend> backend; // gone once the connection closes

    ResultSet data;
    long rows = 0;               // data.rowCount(), at hand for every field read
    long pos = 0;                // -1 before the first row, rows after the last
    bool currentDeleted = false; // deleted, removed from `data` at the next move

    // Case-folded hash of each column name with its index, sorted.
    std::vector<std::pair<size_t, int>> nameIndex;
    // The name looked up last and its column: a loop reading a field by name passes the same name on
    // every row, found again by a plain comparison instead of hashing and folding case.
    QString lastName;
    int lastIndex = -1;

    int editMode = adEditNone;
    long posBeforeAdd = 0;
    std::vector<QVariant> edit; // values set during the edit
    std::vector<char> changed;

    // Takes the rows of a statement; a statement without rows leaves it closed.
    void load(ResultSet&& rs, const std::shared_ptr<Backend>& owner, int lock, const QString& sql);
    int indexOf(QStringView name) const;
    int indexOf(const QString& name);

    void requireOpen() const;
    // The connection for a write-back, its operation begun; fails once it closed.
    std::shared_ptr<Backend> liveBackend() const;
    bool atRow() const { return pos >= 0 && pos < rows; }
    bool updatable() const { return lockType != adLockReadOnly && data.target.key != WriteTarget::Key::None; }
    size_t cell(long row, int column) const { return size_t(row) * size_t(data.stride) + size_t(column); }
    QVariant stored(long row, int column) const { return data.values.at(cell(row, column)); }

    QVariant valueAt(int column) const;
    // The stored cell of the current row when no edit stands in front of it, for reads that need no
    // variant (text, null test); null otherwise.
    const RowStore* storedRow(int column, size_t& index) const {
        if (editMode != adEditNone || state != adStateOpen || currentDeleted || !atRow()) return nullptr;
        index = cell(pos, column);
        return &data.values;
    }
    QVariant originalAt(int column) const;
    void setValueAt(int column, const QVariant& value);
};

} // namespace ado
