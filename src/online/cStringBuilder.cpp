/*
 * Keeps text in a QString padded with blanks, whose size is the capacity, with usado_ marking how
 * much is content. Every growing edit first makes room in whole chunks through hacerLugar, then
 * overwrites in place with replace, so the QString grows only by appending chunks.
 */
#include "online/cStringBuilder.h"

#include "platform/core/AppError.h"
#include "platform/core/Text.h"

namespace kv {

namespace {

// Every index error raises code 9 with "cStringBuilder" as the source.
[[noreturn]] void fueraDeRango() {
    throw core::AppError(9, QStringLiteral("El subíndice está fuera del intervalo"),
                         QStringLiteral("cStringBuilder"));
}

} // namespace

void cStringBuilder::hacerLugar(int n) {
    const int falta = usado_ + n - Capacity();
    if (falta <= 0) return;
    // A chunk size of zero or less is treated as 1.
    const int paso = qMax(chunk_, 1);
    // Rounds up to whole chunks: with no capacity, 8192-character chunks and n of 10000, falta is
    // 10000 and 2 chunks (16384 blanks) are appended.
    const int trozos = (falta + paso - 1) / paso;
    buffer_.append(QString(qsizetype(trozos) * paso, u' '));
}

void cStringBuilder::setTheString(const QString& sThis) {
    if (sThis.isEmpty()) {
        Clear();
        return;
    }
    while (Capacity() < sThis.size()) buffer_.append(QString(qMax(chunk_, 1), u' '));
    buffer_.replace(0, sThis.size(), sThis);
    usado_ = int(sThis.size());
}

void cStringBuilder::Clear() {
    buffer_.clear();
    usado_ = 0;
}

void cStringBuilder::Append(const QString& sThis) {
    const int n = int(sThis.size());
    hacerLugar(n);
    buffer_.replace(usado_, n, sThis);
    usado_ += n;
}

void cStringBuilder::AppendNL(const QString& sThis) {
    Append(sThis);
    Append(core::kCrLf);
}

void cStringBuilder::Insert(int iIndex, const QString& sThis) {
    if (iIndex < 0 || iIndex > usado_) fueraDeRango();
    const int n = int(sThis.size());
    hacerLugar(n);
    // The tail is copied out with mid before it is written n places to the right, into the room
    // hacerLugar has just made.
    buffer_.replace(iIndex + n, usado_ - iIndex, buffer_.mid(iIndex, usado_ - iIndex));
    buffer_.replace(iIndex, n, sThis);
    usado_ += n;
}

void cStringBuilder::Remove(int iIndex, int lLen) {
    if (iIndex < 0 || lLen < 0 || iIndex > usado_ || iIndex + lLen > usado_) fueraDeRango();
    // Shifts the tail left over the removed stretch; the next line blanks the lLen places it
    // leaves at the end.
    buffer_.replace(iIndex, usado_ - iIndex - lLen, buffer_.mid(iIndex + lLen, usado_ - iIndex - lLen));
    buffer_.replace(usado_ - lLen, lLen, QString(lLen, u' '));
    usado_ -= lLen;
}

int cStringBuilder::Find(const QString& sToFind, int lStartIndex, Qt::CaseSensitivity compare) const {
    // Turns the 1-based start into a 0-based one; a start past the content gives 0. In "abcb",
    // Find("b", 3) searches from index 2 and returns 4.
    const int desde = lStartIndex <= 0 ? 0 : lStartIndex - 1;
    if (desde >= usado_) return 0;
    const qsizetype at = QStringView(buffer_).left(usado_).indexOf(sToFind, desde, compare);
    return at < 0 ? 0 : int(at) + 1;
}

void cStringBuilder::HeapMinimize() {
    const int paso = qMax(chunk_, 1);
    int capacidad = Capacity();
    while (capacidad - usado_ > paso) capacidad -= paso;
    buffer_.truncate(capacidad);
}

} // namespace kv
