#pragma once

// Internal to platform/ado: the values of a fetched result, kept compact.
// A client-side recordset holds every row in memory, so values live in
// 16-byte cells with all texts in one UTF-16 buffer; a QVariant is made only
// when a value is read.

#include <QStringDecoder>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace ado {

class RowStore {
public:
    RowStore() = default;
    RowStore(RowStore&&) noexcept = default;
    RowStore& operator=(RowStore&&) noexcept = default;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    void appendNull() { push({Kind::Null, 0, 0}); }
    void appendBool(bool v) { push({Kind::Bool, 0, v ? 1 : 0}); }
    void appendInt(qint64 v);  // int when it fits, as SQL Server's int columns read
    void appendLongLong(qint64 v) { push({Kind::LongLong, 0, v}); }
    void appendDouble(double v);
    void appendUtf8(const char* text, qsizetype bytes);
    void appendText(QStringView text);
    // A local date and time given as a Julian day and milliseconds since midnight.
    void appendDateTime(qint64 julianDay, int msecsOfDay);
    void append(const QVariant& value);

    QVariant at(size_t index) const;
    bool isNull(size_t index) const { return cell(index).kind == Kind::Null; }
    void set(size_t index, const QVariant& value);
    void erase(size_t first, size_t count);

private:
    enum class Kind : std::uint8_t { Null, Bool, Int, LongLong, Double, Text, DateTime, Other };
    struct Cell {
        Kind kind;
        std::uint32_t length;  // Text: UTF-16 units
        qint64 value;          // integer, double bits, text offset, date, or index into others_
    };
    static_assert(sizeof(Cell) == 16);

    // Cells and texts live in fixed blocks: growing never copies what is
    // stored, and a text never spans two blocks.
    static constexpr size_t kCellBits = 13;
    static constexpr size_t kCellsPerBlock = size_t(1) << kCellBits;
    static constexpr qsizetype kTextBlock = 1 << 17;

    Cell& cell(size_t index) { return cells_[index >> kCellBits][index & (kCellsPerBlock - 1)]; }
    const Cell& cell(size_t index) const { return cells_[index >> kCellBits][index & (kCellsPerBlock - 1)]; }
    void push(const Cell& c) {
        if ((size_ & (kCellsPerBlock - 1)) == 0 && (size_ >> kCellBits) == cells_.size())
            cells_.emplace_back(new Cell[kCellsPerBlock]);
        cell(size_++) = c;
    }
    // Room for `units` UTF-16 units; `where` receives the cell value locating them.
    char16_t* reserveText(qsizetype units, qint64& where);
    Cell textCell(QStringView text);

    std::vector<std::unique_ptr<Cell[]>> cells_;
    size_t size_ = 0;
    struct TextBlock {
        std::unique_ptr<char16_t[]> data;
        qsizetype capacity = 0;
    };
    std::vector<TextBlock> texts_;
    qsizetype textUsed_ = 0;        // in the last block
    std::vector<QVariant> others_;  // values without a cell form (blobs, dates without time ...)
    QStringDecoder utf8_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

} // namespace ado
