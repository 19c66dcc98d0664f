#pragma once

// Internal to platform/ado: the values of a fetched result, kept compact.
// A client-side recordset holds every row in memory, so values live in
// 16-byte cells. Texts stay as the UTF-8 bytes the database gave (texts set
// by the program as UTF-16) and become a QString only when a cell is read.
// Storage comes in fixed blocks from a process-wide pool and goes back to it,
// so opening one recordset after another reuses the same memory instead of
// asking the system for fresh pages each time.

#include <QDateTime>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace ado {

class RowStore {
public:
    RowStore();
    ~RowStore();
    RowStore(RowStore&& other) noexcept;
    RowStore& operator=(RowStore&& other) noexcept;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    void appendNull() { push({Kind::Null, 0, 0}); }
    void appendBool(bool v) { push({Kind::Bool, 0, v ? 1 : 0}); }
    void appendInt(qint64 v); // int when it fits, as SQL Server's int columns read
    void appendLongLong(qint64 v) { push({Kind::LongLong, 0, v}); }
    void appendDouble(double v);
    void appendUtf8(const char* text, qsizetype bytes);
    void appendText(QStringView text);
    // A local date and time given as a Julian day and milliseconds since midnight.
    void appendDateTime(qint64 julianDay, int msecsOfDay);
    void append(const QVariant& value);

    QVariant at(size_t index) const;
    // The cell as text, as at(index).toString() gives it (empty for null), without making a variant.
    QString text(size_t index) const;
    bool isNull(size_t index) const { return cell(index).kind == Kind::Null; }
    void set(size_t index, const QVariant& value);
    void erase(size_t first, size_t count);

private:
    enum class Kind : std::uint8_t { Null, Bool, Int, LongLong, Double, Utf8, Utf16, DateTime, Other };
    struct Cell {
        Kind kind;
        std::uint32_t length; // Utf8: bytes; Utf16: units
        qint64 value;         // integer, double bits, text place, date, or index into others_
    };
    static_assert(sizeof(Cell) == 16);

    // Cells and texts live in fixed blocks: growing never copies what is
    // stored, and a text never spans two blocks (a text longer than a block
    // gets a block of its own, outside the pool).
    static constexpr size_t kCellBits = 13;
    static constexpr size_t kCellsPerBlock = size_t(1) << kCellBits;
    static constexpr size_t kBlockBytes = kCellsPerBlock * sizeof(Cell);

    Cell& cell(size_t index) { return cells_[index >> kCellBits][index & (kCellsPerBlock - 1)]; }
    const Cell& cell(size_t index) const { return cells_[index >> kCellBits][index & (kCellsPerBlock - 1)]; }
    void push(const Cell& c) {
        if ((size_ & (kCellsPerBlock - 1)) == 0 && (size_ >> kCellBits) == cells_.size()) addCellBlock();
        cell(size_++) = c;
    }
    void addCellBlock();
    // Room for `bytes` bytes of text at the given alignment; `where` receives
    // the cell value locating them.
    char* reserveText(size_t bytes, size_t alignment, qint64& where);
    Cell utf16Cell(QStringView text);
    const char* textAt(qint64 where) const;
    void release();

    struct TextBlock {
        char* data = nullptr;
        size_t capacity = 0;
    };
    std::vector<Cell*> cells_;
    size_t size_ = 0;
    std::vector<TextBlock> texts_;
    size_t textUsed_ = 0;          // in the last block
    std::vector<QVariant> others_; // values without a cell form (blobs, dates without time ...)

    // Dates made recently, by stored value. Making a local QDateTime asks the C library for the zone's
    // offset, which costs more than all the rest of reading a cell; an equal stored value is an equal
    // date, so it is made once and shared.
    struct DateCache;
    QDateTime localDateTime(qint64 stored) const;
    mutable std::unique_ptr<DateCache> dates_;
};

} // namespace ado
