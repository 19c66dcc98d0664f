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
    int lockType = adLockReadOnly;
    QString source;
    std::weak_ptr<Backend> backend; // gone once the connection closes

    ResultSet data;
    long rows = 0;               // data.rowCount(), at hand for every field read
    long pos = 0;                // -1 before the first row, rows after the last
    bool currentDeleted = false; // deleted, removed from `data` at the next move

    // Case-folded hash of each column name with its index, sorted.
    std::vector<std::pair<size_t, int>> nameIndex;

    int editMode = adEditNone;
    long posBeforeAdd = 0;
    std::vector<QVariant> edit; // values set during the edit
    std::vector<char> changed;

    // Takes the rows of a statement; a statement without rows leaves it closed.
    void load(ResultSet&& rs, const std::shared_ptr<Backend>& owner, int lock, const QString& sql);
    int indexOf(QStringView name) const;

    void requireOpen() const;
    // The connection for a write-back, its operation begun; fails once it closed.
    std::shared_ptr<Backend> liveBackend() const;
    bool atRow() const { return pos >= 0 && pos < rows; }
    bool updatable() const { return lockType != adLockReadOnly && data.target.key != WriteTarget::Key::None; }
    size_t cell(long row, int column) const { return size_t(row) * size_t(data.stride) + size_t(column); }
    QVariant stored(long row, int column) const { return data.values.at(cell(row, column)); }

    QVariant valueAt(int column) const;
    QVariant originalAt(int column) const;
    void setValueAt(int column, const QVariant& value);
};

} // namespace ado
