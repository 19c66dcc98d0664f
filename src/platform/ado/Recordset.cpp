/*
 * Keeps a whole query result in memory as a client-side recordset with a cursor over its rows, and
 * writes edits back to the source table. Impl::load fills the cells and a sorted index of
 * case-folded name hashes, which indexOf searches. Field reads and writes go through valueAt and
 * setValueAt, which keep changes in the edit and changed buffers. update() turns those buffers
 * into SQL through WriteBack, which finds the row by rowid, by key columns or by all its values,
 * while every move first saves a pending edit. A deleted row stays current until the next move
 * removes it from the cache.
 */
#include "platform/ado/RecordsetImpl.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace ado {

namespace {

constexpr const char* kSource = "ADODB.Recordset";

// ADO's AbsolutePosition values away from a row.
constexpr long kPosUnknown = -1;
constexpr long kPosBof = -2;
constexpr long kPosEof = -3;

// The ASCII branch lowers A to Z by adding 32, and other characters are case-folded, so "Name" and
// "NAME" give the same hash; indexOf still compares the text to rule out collisions.
size_t foldedHash(QStringView s) {
    size_t h = 1469598103934665603ull;
    for (QChar c : s) {
        char32_t u = c.unicode();
        if (u < 128) {
            if (u >= 'A' && u <= 'Z') u += 32;
        } else {
            u = QChar::toCaseFolded(u);
        }
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

// Only these four types get the defined-size check in update().
bool isText(int type) { return type == adVarChar || type == adChar || type == adVarWChar || type == adWChar; }

// Long text and binary columns are left out of the all-values row locator, which compares each
// column with "=".
bool isComparable(int type) {
    return type != adLongVarChar && type != adLongVarWChar && type != adLongVarBinary;
}

// One error covers every write-back that cannot single out exactly one row.
ErrorItem rowCountError(const Backend& b) {
    return {err::kRowCount,
            QStringLiteral(
                "Row cannot be located for updating. Some values may have been changed since it was last "
                "read."),
            b.sourceName(), QStringLiteral("HY000"), 0};
}

// The SQL of one write-back, built from the recordset's source table and key.
class WriteBack {
public:
    // Each part of the table name is quoted on its own and the parts are joined with '.', so
    // {"dbo", "Orders"} quoted with '"' gives "dbo"."Orders".
    WriteBack(Recordset::Impl& rs, Backend& backend) : rs_(rs), b_(backend) {
        QStringList parts;
        for (const QString& p : rs.data.target.table) parts << b_.quoteIdentifier(p);
        table_ = parts.join(u'.');
    }

    // Only changed columns with a base name are sent. When there are none, the table's defaults
    // fill the whole row.
    void insert() {
        QStringList columns;
        QStringList marks;
        std::vector<QVariant> params;
        for (size_t c = 0; c < rs_.data.columns.size(); ++c) {
            if (!rs_.changed[c] || rs_.data.baseNames[c].isEmpty()) continue;
            columns << b_.quoteIdentifier(rs_.data.baseNames[c]);
            marks << QStringLiteral("?");
            params.push_back(rs_.edit[c]);
        }
        const QString sql = columns.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table_)
                                              : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                    .arg(table_, columns.join(QStringLiteral(", ")),
                                                         marks.join(QStringLiteral(", ")));
        b_.executeStatement(sql, params, nullptr, nullptr, false);

        // The cached row is stride cells wide, and the edit buffer fills its first columns.size()
        // cells.
        std::vector<QVariant> row(size_t(rs_.data.stride));
        std::copy(rs_.edit.begin(), rs_.edit.end(), row.begin());
        if (b_.isFileDatabase()) readBack(row);
        for (const QVariant& v : row) rs_.data.values.append(v);
        // The new row is appended at the end and becomes current, whatever the position was before
        // addNew.
        ++rs_.rows;
        rs_.pos = rs_.rows - 1;
    }

    // The SET values go into params first, and locate() appends the WHERE values after them, so
    // the "?" marks and params line up in order.
    void update() {
        QStringList sets;
        std::vector<QVariant> params;
        for (size_t c = 0; c < rs_.data.columns.size(); ++c) {
            if (!rs_.changed[c] || rs_.data.baseNames[c].isEmpty()) continue;
            sets << b_.quoteIdentifier(rs_.data.baseNames[c]) + QStringLiteral(" = ?");
            params.push_back(rs_.edit[c]);
        }
        if (!sets.isEmpty()) {
            const QString where = locate(params);
            long affected = 0;
            b_.executeStatement(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                    .arg(table_, sets.join(QStringLiteral(", ")), where),
                                params, nullptr, &affected, false);
            // Exactly one affected row is required; 0 means the row changed or vanished, and 2
            // means the locator matched more than one row.
            if (affected != 1) b_.fail(rowCountError(b_));
        }
        // The cache is updated for every changed column, including those with no base name that
        // were never sent.
        for (size_t c = 0; c < rs_.data.columns.size(); ++c) {
            if (rs_.changed[c]) rs_.data.values.set(rs_.cell(rs_.pos, int(c)), rs_.edit[c]);
        }
    }

    void remove() {
        std::vector<QVariant> params;
        const QString where = locate(params);
        long affected = 0;
        b_.executeStatement(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_, where), params, nullptr,
                            &affected, false);
        if (affected != 1) b_.fail(rowCountError(b_));
    }

private:
    // A column with no base name falls back to its result name.
    QString columnName(int c) const {
        const QString& base = rs_.data.baseNames[size_t(c)];
        return b_.quoteIdentifier(base.isEmpty() ? rs_.data.columns[size_t(c)].name : base);
    }

    // The WHERE condition that finds the current row by its original values;
    // appends its values to `params`. Without a key, every comparable value
    // is used and the row must be the only one matching: two equal rows
    // cannot be told apart, so neither is changed.
    QString locate(std::vector<QVariant>& params) {
        QStringList conditions;
        std::vector<QVariant> values;
        auto add = [&](int c) {
            const QVariant original = rs_.stored(rs_.pos, c);
            if (original.isNull()) {
                conditions << columnName(c) + QStringLiteral(" IS NULL");
            } else {
                conditions << columnName(c) + QStringLiteral(" = ?");
                values.push_back(original);
            }
        };
        const WriteTarget& t = rs_.data.target;
        // Rowid matches on the file database's _rowid_. Columns uses only the key. AllValues and
        // None compare every comparable column that has a base name.
        switch (t.key) {
            case WriteTarget::Key::Rowid:
                conditions << QStringLiteral("_rowid_ = ?");
                values.push_back(rs_.stored(rs_.pos, rs_.data.rowidColumn));
                break;
            case WriteTarget::Key::Columns:
                for (int c : t.keyColumns) add(c);
                break;
            case WriteTarget::Key::AllValues:
            case WriteTarget::Key::None:
                for (size_t c = 0; c < rs_.data.columns.size(); ++c) {
                    if (!rs_.data.baseNames[c].isEmpty() && isComparable(rs_.data.columns[c].type))
                        add(int(c));
                }
                break;
        }
        if (conditions.isEmpty()) b_.fail(rowCountError(b_));
        const QString where = conditions.join(QStringLiteral(" AND "));
        // Only AllValues counts the matches before writing; None relies on the affected-row check
        // after the statement.
        if (t.key == WriteTarget::Key::AllValues) {
            ResultSet count;
            b_.executeStatement(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table_, where), values,
                                &count, nullptr, false);
            // Two identical rows give a count of 2 and are refused here, before any UPDATE or
            // DELETE runs.
            if (count.values.empty() || count.values.at(0).toLongLong() != 1) b_.fail(rowCountError(b_));
        }
        // Appended after the caller's params, because the WHERE clause follows the SET list.
        params.insert(params.end(), values.begin(), values.end());
        return where;
    }

    // The file database fills defaults and the rowid of a new row; read them
    // back so the current row shows what was stored.
    void readBack(std::vector<QVariant>& row) {
        // The rowid is taken before any other statement runs on the backend.
        const QVariant rowid = b_.lastInsertRowid();
        if (rs_.data.rowidColumn >= 0) row[size_t(rs_.data.rowidColumn)] = rowid;
        QStringList select;
        std::vector<size_t> which;
        for (size_t c = 0; c < rs_.data.columns.size(); ++c) {
            if (rs_.data.baseNames[c].isEmpty()) continue;
            select << b_.quoteIdentifier(rs_.data.baseNames[c]);
            which.push_back(c);
        }
        if (select.isEmpty()) return;
        try {
            ResultSet fresh;
            b_.executeStatement(QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?")
                                    .arg(select.join(QStringLiteral(", ")), table_),
                                {rowid}, &fresh, nullptr, false);
            // If the read-back does not find exactly one row, the values as written are kept.
            if (fresh.rowCount() != 1) return;
            // The cells are read from the front of the flat value list, in the order of `which`.
            for (size_t k = 0; k < which.size(); ++k) row[which[k]] = fresh.values.at(k);
        } catch (const Error&) {
            // The row is stored; only the read-back failed (a table without
            // rowid). Keep the written values and report nothing.
            b_.errors().clear();
        }
    }

    Recordset::Impl& rs_;
    Backend& b_;
    QString table_;
};

} // namespace

// --- Impl ---------------------------------------------------------------

void Recordset::Impl::load(ResultSet&& rs, const std::shared_ptr<Backend>& owner, int lock,
                           const QString& sql) {
    // When the batch returned no rows, only the source text is kept and the recordset stays
    // closed.
    source = sql;
    if (!rs.hasRows) return;
    data = std::move(rs);
    backend = owner;
    lockType = lock;
    rows = data.rowCount();
    pos = 0;
    currentDeleted = false;
    editMode = adEditNone;
    nameIndex.clear();
    lastName.clear();
    lastIndex = -1;
    // The index holds (hash, column) pairs sorted, so equal hashes sit together in column order,
    // and duplicate names resolve to the lowest column.
    nameIndex.reserve(data.columns.size());
    for (size_t i = 0; i < data.columns.size(); ++i)
        nameIndex.emplace_back(foldedHash(data.columns[i].name), int(i));
    std::sort(nameIndex.begin(), nameIndex.end());
    state = adStateOpen;
}

int Recordset::Impl::indexOf(QStringView name) const {
    const size_t h = foldedHash(name);
    // Pairing the hash with INT_MIN makes lower_bound land on the first entry with that hash.
    auto it = std::lower_bound(nameIndex.begin(), nameIndex.end(), std::make_pair(h, INT_MIN));
    for (; it != nameIndex.end() && it->first == h; ++it) {
        if (core::sameText(QStringView(data.columns[size_t(it->second)].name), name)) return it->second;
    }
    return -1;
}

// This is a one-entry cache keyed on the exact characters, matched by shared data or by bytes.
// Only hits are cached, so an unknown name is searched every time, and "Name" after "name" misses
// the cache but still finds the column.
int Recordset::Impl::indexOf(const QString& name) {
    if (lastIndex >= 0 && name.size() == lastName.size() &&
        (name.constData() == lastName.constData() ||
         std::memcmp(name.constData(), lastName.constData(), size_t(name.size()) * sizeof(QChar)) == 0))
        return lastIndex;
    const int index = indexOf(QStringView(name));
    if (index >= 0) {
        lastName = name;
        lastIndex = index;
    }
    return index;
}

void Recordset::Impl::requireOpen() const {
    if (state != adStateOpen) throw adoError(err::kClosed, kSource);
}

// The backend is held weakly, so a connection that has gone makes every write-back fail here. Each
// write starts a backend operation.
std::shared_ptr<Backend> Recordset::Impl::liveBackend() const {
    std::shared_ptr<Backend> b = backend.lock();
    if (!b) throw adoError(err::kConnectionUnusable, kSource);
    b->beginOperation();
    return b;
}

// During addNew the edit buffer answers for every column, so unset ones read null. During an edit,
// only changed columns come from the buffer.
QVariant Recordset::Impl::valueAt(int column) const {
    // The common read first: an open recordset on a row, no edit pending.
    if (editMode == adEditNone && state == adStateOpen && !currentDeleted && atRow())
        return stored(pos, column);
    requireOpen();
    if (editMode == adEditAdd || (editMode == adEditInProgress && changed[size_t(column)]))
        return edit[size_t(column)];
    if (!atRow() || currentDeleted) throw adoError(err::kBofEof, kSource);
    return stored(pos, column);
}

QVariant Recordset::Impl::originalAt(int column) const {
    requireOpen();
    // A row being added has no original values.
    if (editMode == adEditAdd) return {};
    if (!atRow() || currentDeleted) throw adoError(err::kBofEof, kSource);
    return stored(pos, column);
}

void Recordset::Impl::setValueAt(int column, const QVariant& value) {
    requireOpen();
    if (!updatable()) throw adoError(err::kReadOnly, kSource);
    // The first change on a row starts the edit with empty buffers. The column index is the one
    // fields() already checked when it made the Field.
    if (editMode == adEditNone) {
        if (!atRow() || currentDeleted) throw adoError(err::kBofEof, kSource);
        editMode = adEditInProgress;
        edit.assign(data.columns.size(), QVariant());
        changed.assign(data.columns.size(), 0);
    }
    edit[size_t(column)] = value;
    changed[size_t(column)] = 1;
}

// --- Recordset ----------------------------------------------------------

Recordset::Recordset() : d(std::make_unique<Impl>()) {}
Recordset::~Recordset() = default;

void Recordset::open(const QString& sql, Connection& connection, int cursorType, int lockType, long options) {
    Q_UNUSED(options);
    if (d->state == adStateOpen) throw adoError(err::kAlreadyOpen, kSource);
    Backend* backend = connection.backend();
    if (!backend) throw adoError(err::kConnectionUnusable, kSource);
    // Client-side, every cursor is a static copy: the type is only kept, for whoever reopens it.
    d->cursorType = cursorType;
    d->lockType = lockType;
    backend->beginOperation();
    ResultSet rs;
    // A lock type other than read-only asks the backend to prepare the result for updating.
    backend->executeBatch(sql, &rs, nullptr, lockType != adLockReadOnly);
    // Only a weak reference to the backend is kept, so the recordset does not keep the connection
    // alive.
    d->load(std::move(rs), backend->shared_from_this(), lockType, sql);
}

void Recordset::close() {
    d->requireOpen();
    // Closing is refused while an edit is pending. cursorType, lockType and source survive the
    // close.
    if (d->editMode != adEditNone) throw adoError(err::kNotAllowedInContext, kSource);
    d->data = ResultSet();
    d->rows = 0;
    d->pos = 0;
    d->currentDeleted = false;
    d->nameIndex.clear();
    d->lastName.clear();
    d->lastIndex = -1;
    d->backend.reset();
    d->state = adStateClosed;
}

int Recordset::state() const { return d->state; }
int Recordset::cursorType() const { return d->cursorType; }
int Recordset::lockType() const { return d->lockType; }
int Recordset::cursorLocation() const { return d->cursorLocation; }

void Recordset::setCursorLocation(int location) {
    if (d->state == adStateOpen) throw adoError(err::kAlreadyOpen, kSource);
    d->cursorLocation = location;
}

bool Recordset::eof() const {
    d->requireOpen();
    if (d->editMode == adEditAdd) return false;
    // With 3 rows, pos 3 is EOF, and an empty recordset is both BOF and EOF.
    return d->rows == 0 || d->pos >= d->rows;
}

bool Recordset::bof() const {
    d->requireOpen();
    if (d->editMode == adEditAdd) return false;
    return d->rows == 0 || d->pos < 0;
}

namespace {

// A deleted row stays current until the next move; then it goes, and the
// position points at the row that followed it.
void dropDeleted(Recordset::Impl& d) {
    // The erase removes one row's stride cells. With 5 rows and a deleted row at pos 2, rows
    // becomes 4 and pos 2 now holds what was row 3.
    if (!d.currentDeleted) return;
    d.data.values.erase(d.cell(d.pos, 0), size_t(d.data.stride));
    --d.rows;
    d.currentDeleted = false;
}

} // namespace

void Recordset::moveFirst() {
    d->requireOpen();
    // Like every move, this first saves the pending edit or addNew.
    if (d->editMode != adEditNone) update();
    dropDeleted(*d);
    // The deleted row is dropped before this check, so deleting the only row makes moveFirst fail.
    if (d->rows == 0) throw adoError(err::kBofEof, kSource);
    d->pos = 0;
}

void Recordset::moveNext() {
    d->requireOpen();
    if (d->editMode != adEditNone) update();
    if (d->rows == 0 || d->pos >= d->rows) throw adoError(err::kBofEof, kSource);
    // Dropping the deleted row already brings the next row under pos, so pos is not incremented.
    if (d->currentDeleted)
        dropDeleted(*d);
    else
        ++d->pos;
}

void Recordset::movePrevious() {
    d->requireOpen();
    if (d->editMode != adEditNone) update();
    if (d->rows == 0 || d->pos < 0) throw adoError(err::kBofEof, kSource);
    dropDeleted(*d);
    // pos can reach -1, which is BOF.
    --d->pos;
}

void Recordset::moveLast() {
    d->requireOpen();
    if (d->editMode != adEditNone) update();
    dropDeleted(*d);
    if (d->rows == 0) throw adoError(err::kBofEof, kSource);
    d->pos = d->rows - 1;
}

long Recordset::recordCount() const {
    if (d->state != adStateOpen) return -1;
    // A deleted row still sits in rows until the next move, so it is subtracted here.
    return d->rows - (d->currentDeleted ? 1 : 0);
}

long Recordset::absolutePosition() const {
    d->requireOpen();
    if (d->editMode == adEditAdd) return kPosUnknown;
    if (d->rows == 0 || d->pos < 0) return kPosBof;
    if (d->pos >= d->rows) return kPosEof;
    // AbsolutePosition counts from 1, so pos 0 reports 1.
    return d->pos + 1;
}

int Recordset::fieldCount() const { return d->state == adStateOpen ? int(d->data.columns.size()) : 0; }

Field Recordset::fields(int index) {
    d->requireOpen();
    if (index < 0 || index >= int(d->data.columns.size())) throw adoError(err::kNotFound, kSource);
    return Field(this, index);
}

Field Recordset::fields(const QString& name) {
    d->requireOpen();
    const int index = d->indexOf(name);
    if (index < 0) throw adoError(err::kNotFound, kSource);
    return Field(this, index);
}

bool Recordset::hasField(const QString& name) const {
    return d->state == adStateOpen && d->indexOf(name) >= 0;
}

const std::vector<ColumnInfo>& Recordset::columns() const { return d->data.columns; }

void Recordset::addNew() {
    d->requireOpen();
    if (!d->updatable()) throw adoError(err::kReadOnly, kSource);
    // A pending edit is saved first, and any deleted row is dropped before the position is
    // remembered for cancelUpdate.
    if (d->editMode != adEditNone) update();
    dropDeleted(*d);
    d->posBeforeAdd = d->pos;
    d->editMode = adEditAdd;
    d->edit.assign(d->data.columns.size(), QVariant());
    d->changed.assign(d->data.columns.size(), 0);
}

void Recordset::update() {
    d->requireOpen();
    if (d->editMode == adEditNone) return;
    const std::shared_ptr<Backend> backend = d->liveBackend();
    // A server refuses text longer than its column before writing anything; so does this check, on
    // every backend (the file database's statements make the same check).
    for (size_t c = 0; c < d->data.columns.size(); ++c) {
        const ColumnInfo& col = d->data.columns[c];
        if (!d->changed[c] || d->edit[c].isNull() || !isText(col.type)) continue;
        if (textTooLong(d->edit[c].toString(), col.definedSize))
            backend->fail(truncationError(backend->sourceName()));
    }
    // The edit state is cleared only after the write-back returns, so a write that throws leaves
    // the edit pending.
    WriteBack write(*d, *backend);
    if (d->editMode == adEditAdd)
        write.insert();
    else
        write.update();
    d->editMode = adEditNone;
    d->edit.clear();
    d->changed.clear();
}

void Recordset::cancelUpdate() {
    d->requireOpen();
    // Cancelling an addNew returns to the row that was current before it.
    if (d->editMode == adEditAdd) d->pos = d->posBeforeAdd;
    d->editMode = adEditNone;
    d->edit.clear();
    d->changed.clear();
}

void Recordset::deleteCurrent() {
    d->requireOpen();
    if (!d->updatable()) throw adoError(err::kReadOnly, kSource);
    // A pending edit is discarded here, not saved, unlike a move.
    if (d->editMode != adEditNone) cancelUpdate();
    if (!d->atRow() || d->currentDeleted) throw adoError(err::kBofEof, kSource);
    WriteBack(*d, *d->liveBackend()).remove();
    // The row stays in the cache as current, and recordCount already leaves it out.
    d->currentDeleted = true;
}

int Recordset::editMode() const { return d->editMode; }

QString Recordset::source() const { return d->source; }

// --- Field --------------------------------------------------------------

Field::Field(Recordset* rs, int index) : rs_(rs), index_(index) {}

const QString& Field::name() const { return rs_->impl()->data.columns[size_t(index_)].name; }
QVariant Field::value() const { return rs_->impl()->valueAt(index_); }
void Field::setValue(const QVariant& v) { rs_->impl()->setValueAt(index_, v); }
QVariant Field::originalValue() const { return rs_->impl()->originalAt(index_); }
bool Field::isNull() const {
    size_t cell = 0;
    // When storedRow finds a stored cell to read, the null check is made on it directly; otherwise
    // it goes through value().
    if (const RowStore* row = rs_->impl()->storedRow(index_, cell)) return row->isNull(cell);
    return value().isNull();
}

int Field::type() const {
    rs_->impl()->requireOpen();
    return rs_->impl()->data.columns[size_t(index_)].type;
}

long Field::definedSize() const {
    rs_->impl()->requireOpen();
    return rs_->impl()->data.columns[size_t(index_)].definedSize;
}

QString Field::toString() const {
    size_t cell = 0;
    // A null value gives an empty QString rather than the variant's own conversion.
    if (const RowStore* row = rs_->impl()->storedRow(index_, cell)) return row->text(cell);
    const QVariant v = value();
    return v.isNull() ? QString() : v.toString();
}

double Field::toDouble() const { return value().toDouble(); }
long long Field::toLongLong() const { return value().toLongLong(); }
bool Field::toBool() const { return value().toBool(); }

} // namespace ado
