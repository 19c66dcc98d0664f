#pragma once

// A growable text buffer that grows in chunks, so that building a long text does not cost one
// reallocation per piece. The buffer beyond the used length holds blanks.

#include <QString>

namespace kv {

class cStringBuilder {
public:
    int Length() const { return usado_; }
    int Capacity() const { return int(buffer_.size()); }
    int ChunkSize() const { return chunk_; }
    void setChunkSize(int iChunkSize) { chunk_ = iChunkSize; }

    // The first Length() characters.
    QString toString() const { return buffer_.left(usado_); }
    // Replaces the content; an empty text empties the buffer as Clear() does.
    void setTheString(const QString& sThis);
    // Empties the buffer: no content, no capacity.
    void Clear();

    void Append(const QString& sThis);
    void AppendByVal(QString sThis) { Append(sThis); }
    // Append of the text, then of CR LF.
    void AppendNL(const QString& sThis);
    // Inserts before the 0-based index; an index past Length() throws error 9.
    void Insert(int iIndex, const QString& sThis);
    void InsertByVal(int iIndex, QString sThis) { Insert(iIndex, sThis); }
    // Removes lLen characters from the 0-based index; a stretch past Length() throws error 9.
    void Remove(int iIndex, int lLen);
    // 1-based position of the first occurrence from lStartIndex (from the start when 0 or less) among the
    // used characters, 0 when none.
    int Find(const QString& sToFind, int lStartIndex = 0,
             Qt::CaseSensitivity compare = Qt::CaseSensitive) const;
    // Gives back free room in whole chunks, keeping at most one chunk free.
    void HeapMinimize();

private:
    // Grows by the fewest whole chunks that make room for n more characters.
    void hacerLugar(int n);

    QString buffer_;
    int usado_ = 0;
    int chunk_ = 8192;
};

} // namespace kv
