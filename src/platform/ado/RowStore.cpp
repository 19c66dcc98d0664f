#include "platform/ado/RowStore.h"

#include <QDateTime>

#include <climits>
#include <cstring>

namespace ado {

namespace {

constexpr qint64 kMsecsPerDay = 86400000;

// A text cell's value: the block in the high half, the offset in the low.
qint64 textPlace(size_t block, qsizetype offset) { return qint64(block) << 32 | qint64(offset); }

} // namespace

void RowStore::appendInt(qint64 v) {
    push({v >= INT_MIN && v <= INT_MAX ? Kind::Int : Kind::LongLong, 0, v});
}

void RowStore::appendDouble(double v) {
    Cell c{Kind::Double, 0, 0};
    std::memcpy(&c.value, &v, sizeof v);
    push(c);
}

char16_t* RowStore::reserveText(qsizetype units, qint64& where) {
    if (texts_.empty() || textUsed_ + units > texts_.back().capacity) {
        const qsizetype capacity = qMax(units, kTextBlock);
        texts_.push_back({std::unique_ptr<char16_t[]>(new char16_t[size_t(capacity)]), capacity});
        textUsed_ = 0;
    }
    where = textPlace(texts_.size() - 1, textUsed_);
    return texts_.back().data.get() + textUsed_;
}

RowStore::Cell RowStore::textCell(QStringView text) {
    qint64 where = 0;
    char16_t* out = reserveText(text.size(), where);
    if (!text.isEmpty()) std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    textUsed_ += text.size();
    return {Kind::Text, std::uint32_t(text.size()), where};
}

void RowStore::appendUtf8(const char* text, qsizetype bytes) {
    // UTF-8 never takes fewer bytes than UTF-16 units.
    qint64 where = 0;
    QChar* out = reinterpret_cast<QChar*>(reserveText(bytes, where));
    const qsizetype units = utf8_.appendToBuffer(out, QByteArrayView(text, bytes)) - out;
    textUsed_ += units;
    push({Kind::Text, std::uint32_t(units), where});
}

void RowStore::appendText(QStringView text) { push(textCell(text)); }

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
            c = textCell(value.toString());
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
    case Kind::Text: {
        const char16_t* block = texts_[size_t(c.value >> 32)].data.get();
        return QVariant(
            QString(reinterpret_cast<const QChar*>(block + (c.value & 0xffffffff)), qsizetype(c.length)));
    }
    case Kind::DateTime:
        return QVariant(QDateTime(QDate::fromJulianDay(c.value / kMsecsPerDay),
                                  QTime::fromMSecsSinceStartOfDay(int(c.value % kMsecsPerDay))));
    case Kind::Other: return others_[size_t(c.value)];
    }
    return {};
}

void RowStore::erase(size_t first, size_t count) {
    for (size_t i = first; i + count < size_; ++i) cell(i) = cell(i + count);
    size_ -= count;
}

} // namespace ado
