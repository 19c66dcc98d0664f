#include "platform/ado/RowStore.h"

#include <QDateTime>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace ado {

namespace {

constexpr qint64 kMsecsPerDay = 86400000;

// A text cell's value: the block in the high half, the offset in the low.
qint64 textPlace(size_t block, size_t offset) { return qint64(block) << 32 | qint64(offset); }

// Blocks of one size shared by every store of the process. A store returns
// its blocks when it is emptied, and the next one takes them again: the pages
// stay mapped, so filling a recordset does not fault in fresh memory each
// time. The pool keeps as many blocks as the largest store has held (at least
// kKept): a result read again, however large, takes back the pages it had, and
// the pool never holds more than that one result needed. The memory of blocks
// beyond that goes back to the system.
//
// Past the first few, fresh blocks are cut from large regions that the system may back with huge pages
// where it gives them (Linux): the first read of a large result in a process then faults in one page for
// every 2 MiB instead of one for every 4 KiB, which made that read cost several times what it cost the
// second time. The first blocks stay ordinary memory: small results touch only the pages they fill.
class BlockPool {
public:
    explicit BlockPool(size_t blockBytes) : bytes_(blockBytes) {}

    char* take() {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_.empty()) {
            char* block = free_.back();
            free_.pop_back();
            return block;
        }
        if (!released_.empty()) {
            char* block = released_.back();
            released_.pop_back();
            return block;
        }
        return fresh();
    }

    // A store that held `blocks` blocks is giving them back.
    void keepFor(size_t blocks) {
        std::lock_guard<std::mutex> lock(mutex_);
        kept_ = std::max(kept_, blocks);
    }

    void give(char* block) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (free_.size() < kept_) {
            free_.push_back(block);
            return;
        }
        release(block);
    }

    size_t blockBytes() const { return bytes_; }

private:
    static constexpr size_t kKept = 512; // 64 MiB of 128 KiB blocks

#ifdef Q_OS_LINUX
    static constexpr size_t kRegionBytes = size_t(32) << 20; // 16 huge pages
    static constexpr size_t kHugePage = size_t(2) << 20;

    // The next block of the current region, mapping a new region when it is used up. A region is
    // never unmapped: a block it gave is reused by the pool, or its memory handed back (release).
    static constexpr size_t kOrdinary = 32; // 4 MiB of 128 KiB blocks

    char* fresh() {
        if (ordinary_ < kOrdinary || bytes_ > kHugePage || kHugePage % bytes_ != 0) {
            ++ordinary_;
            return static_cast<char*>(::operator new(bytes_));
        }
        if (next_ == end_) {
            // One huge page more than needed, so that the region starts on a huge page's edge.
            const size_t mapped = kRegionBytes + kHugePage;
            void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) return static_cast<char*>(::operator new(bytes_));
            auto* start = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + kHugePage - 1) &
                                                  ~uintptr_t(kHugePage - 1));
            madvise(start, kRegionBytes, MADV_HUGEPAGE);
            prefault(start);
            next_ = start;
            end_ = start + kRegionBytes;
            regions_.push_back(start);
        }
        char* block = next_;
        next_ += bytes_;
        return block;
    }
    // The system clears every fresh page before it is first used, which cost a first large read a good
    // part of its time: a helper thread has the region's pages made ready while the reader fills its
    // first blocks (the pages are only mapped in, nothing is written to them). A system that cannot
    // refuses, and the reader faults them in itself as before.
    static void prefault(char* start) {
#ifdef MADV_POPULATE_WRITE
        try {
            std::thread([start] { madvise(start, kRegionBytes, MADV_POPULATE_WRITE); }).detach();
        } catch (const std::system_error&) {}
#else
        (void)start;
#endif
    }
    bool fromRegion(const char* block) const {
        const std::less<const char*> before;
        return std::any_of(regions_.begin(), regions_.end(), [&](const char* start) {
            return !before(block, start) && before(block, start + kRegionBytes);
        });
    }
    void release(char* block) {
        if (!fromRegion(block)) {
            ::operator delete(block);
            return;
        }
        madvise(block, bytes_, MADV_DONTNEED);
        released_.push_back(block);
    }
    std::vector<char*> regions_; // where each region starts
    char* next_ = nullptr;
    char* end_ = nullptr;
    size_t ordinary_ = 0;
#else
    char* fresh() { return static_cast<char*>(::operator new(bytes_)); }
    void release(char* block) { ::operator delete(block); }
#endif

    const size_t bytes_;
    size_t kept_ = kKept;
    std::mutex mutex_;
    std::vector<char*> free_;
    std::vector<char*> released_; // blocks whose memory went back to the system, to be used again
};

BlockPool& pool(size_t blockBytes) {
    // Never destroyed: stores held by static objects may release blocks at exit.
    static BlockPool* shared = new BlockPool(blockBytes);
    return *shared;
}

// A text moved into a variant: QVariant's constructor copies a QString, and the copy's reference
// counting costs as much as making the variant.
QVariant textVariant(QString&& text) {
    QVariant v(QMetaType::fromType<QString>());
    static_cast<QString*>(v.data())->swap(text);
    return v;
}

} // namespace

// Direct-mapped, sized to the store: a few slots for a few rows, up to 4,096 for large results.
struct RowStore::DateCache {
    explicit DateCache(size_t cells)
        : mask(std::clamp<size_t>(std::bit_ceil(cells / 4 + 1), 16, 4096) - 1),
          keys(mask + 1, std::numeric_limits<qint64>::min()),
          values(mask + 1) {}
    size_t mask;
    std::vector<qint64> keys;
    std::vector<QDateTime> values;
};

RowStore::RowStore() = default;
RowStore::~RowStore() { release(); }

RowStore::RowStore(RowStore&& other) noexcept
    : cells_(std::move(other.cells_)),
      size_(std::exchange(other.size_, 0)),
      texts_(std::move(other.texts_)),
      textUsed_(std::exchange(other.textUsed_, 0)),
      others_(std::move(other.others_)),
      dates_(std::move(other.dates_)) {
    other.cells_.clear();
    other.texts_.clear();
    other.others_.clear();
}

RowStore& RowStore::operator=(RowStore&& other) noexcept {
    if (this == &other) return *this;
    release();
    cells_ = std::move(other.cells_);
    size_ = std::exchange(other.size_, 0);
    texts_ = std::move(other.texts_);
    textUsed_ = std::exchange(other.textUsed_, 0);
    others_ = std::move(other.others_);
    dates_ = std::move(other.dates_);
    other.cells_.clear();
    other.texts_.clear();
    other.others_.clear();
    return *this;
}

void RowStore::release() {
    BlockPool& blocks = pool(kBlockBytes);
    size_t pooled = cells_.size();
    for (const TextBlock& t : texts_) pooled += t.capacity == kBlockBytes ? 1 : 0;
    if (pooled > 0) blocks.keepFor(pooled);
    for (Cell* c : cells_) blocks.give(reinterpret_cast<char*>(c));
    for (const TextBlock& t : texts_) {
        if (t.capacity == kBlockBytes)
            blocks.give(t.data);
        else
            ::operator delete(t.data);
    }
    cells_.clear();
    texts_.clear();
    others_.clear();
    dates_.reset();
    size_ = 0;
    textUsed_ = 0;
}

void RowStore::addCellBlock() { cells_.push_back(reinterpret_cast<Cell*>(pool(kBlockBytes).take())); }

void RowStore::appendInt(qint64 v) {
    push({v >= INT_MIN && v <= INT_MAX ? Kind::Int : Kind::LongLong, 0, v});
}

void RowStore::appendDouble(double v) {
    Cell c{Kind::Double, 0, 0};
    std::memcpy(&c.value, &v, sizeof v);
    push(c);
}

char* RowStore::reserveText(size_t bytes, size_t alignment, qint64& where) {
    size_t offset = (textUsed_ + alignment - 1) & ~(alignment - 1);
    if (texts_.empty() || offset + bytes > texts_.back().capacity) {
        if (bytes <= kBlockBytes)
            texts_.push_back({pool(kBlockBytes).take(), kBlockBytes});
        else
            texts_.push_back({static_cast<char*>(::operator new(bytes)), bytes});
        offset = 0;
    }
    textUsed_ = offset + bytes;
    where = textPlace(texts_.size() - 1, offset);
    return texts_.back().data + offset;
}

const char* RowStore::textAt(qint64 where) const {
    return texts_[size_t(where >> 32)].data + size_t(where & 0xffffffff);
}

RowStore::Cell RowStore::utf16Cell(QStringView text) {
    qint64 where = 0;
    const size_t bytes = size_t(text.size()) * sizeof(char16_t);
    char* out = reserveText(bytes, alignof(char16_t), where);
    if (bytes) std::memcpy(out, text.utf16(), bytes);
    return {Kind::Utf16, std::uint32_t(text.size()), where};
}

void RowStore::appendUtf8(const char* text, qsizetype bytes) {
    qint64 where = 0;
    char* out = reserveText(size_t(bytes), 1, where);
    if (bytes) std::memcpy(out, text, size_t(bytes));
    push({Kind::Utf8, std::uint32_t(bytes), where});
}

void RowStore::appendText(QStringView text) { push(utf16Cell(text)); }

void RowStore::appendDateTime(qint64 julianDay, int msecsOfDay) {
    push({Kind::DateTime, 0, julianDay * kMsecsPerDay + msecsOfDay});
}

void RowStore::append(const QVariant& value) {
    push({Kind::Null, 0, 0});
    set(size_ - 1, value);
}

void RowStore::set(size_t index, const QVariant& value) {
    Cell c{Kind::Null, 0, 0};
    if (!value.isNull()) {
        switch (value.typeId()) {
            case QMetaType::Bool: c = {Kind::Bool, 0, value.toBool() ? 1 : 0}; break;
            case QMetaType::Int: c = {Kind::Int, 0, value.toInt()}; break;
            case QMetaType::LongLong: c = {Kind::LongLong, 0, value.toLongLong()}; break;
            case QMetaType::Double: {
                const double d = value.toDouble();
                c.kind = Kind::Double;
                std::memcpy(&c.value, &d, sizeof d);
                break;
            }
            case QMetaType::QString:
                // The text an edit replaces stays unused in its block; edits are few.
                c = utf16Cell(value.toString());
                break;
            case QMetaType::QDateTime: {
                const QDateTime dt = value.toDateTime();
                if (dt.isValid()) {
                    c = {Kind::DateTime, 0,
                         dt.date().toJulianDay() * kMsecsPerDay + dt.time().msecsSinceStartOfDay()};
                    break;
                }
                [[fallthrough]];
            }
            default:
                others_.push_back(value);
                c = {Kind::Other, 0, qint64(others_.size() - 1)};
                break;
        }
    }
    cell(index) = c;
}

QVariant RowStore::at(size_t index) const {
    const Cell& c = cell(index);
    switch (c.kind) {
        case Kind::Null: return {};
        case Kind::Bool: return QVariant(c.value != 0);
        case Kind::Int: return QVariant(int(c.value));
        case Kind::LongLong: return QVariant(qlonglong(c.value));
        case Kind::Double: {
            double d;
            std::memcpy(&d, &c.value, sizeof d);
            return QVariant(d);
        }
        case Kind::Utf8: return textVariant(QString::fromUtf8(textAt(c.value), qsizetype(c.length)));
        case Kind::Utf16:
            return textVariant(QString(reinterpret_cast<const QChar*>(textAt(c.value)), qsizetype(c.length)));
        case Kind::DateTime: return QVariant(localDateTime(c.value));
        case Kind::Other: return others_[size_t(c.value)];
    }
    return {};
}

QString RowStore::text(size_t index) const {
    const Cell& c = cell(index);
    switch (c.kind) {
        case Kind::Null: return {};
        case Kind::Utf8: return QString::fromUtf8(textAt(c.value), qsizetype(c.length));
        case Kind::Utf16:
            return QString(reinterpret_cast<const QChar*>(textAt(c.value)), qsizetype(c.length));
        default: {
            const QVariant v = at(index);
            return v.isNull() ? QString() : v.toString();
        }
    }
}

QDateTime RowStore::localDateTime(qint64 stored) const {
    if (!dates_) dates_ = std::make_unique<DateCache>(size_);
    const size_t slot = size_t((quint64(stored) * 0x9E3779B97F4A7C15ull) >> 40) & dates_->mask;
    if (dates_->keys[slot] != stored) {
        dates_->values[slot] = QDateTime(QDate::fromJulianDay(stored / kMsecsPerDay),
                                         QTime::fromMSecsSinceStartOfDay(int(stored % kMsecsPerDay)));
        dates_->keys[slot] = stored;
    }
    return dates_->values[slot];
}

void RowStore::erase(size_t first, size_t count) {
    for (size_t i = first; i + count < size_; ++i) cell(i) = cell(i + count);
    size_ -= count;
}

} // namespace ado
