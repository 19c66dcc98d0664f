#pragma once

// Small text helpers that every folder needs: the comparison that ignores case (the suite's keys, table
// and control names are the same whatever their case) and the line end of the texts the suite shows,
// writes and sends (messages, scripts, logs, and the shared files kept as bytes). scripts/check-idioms
// names any line that writes either of them out again.

#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringView>

namespace core {

inline const QString kCrLf = QStringLiteral("\r\n");
inline const QByteArray kCrLfBytes = QByteArrayLiteral("\r\n");

// True when the two texts are equal ignoring case.
inline bool sameText(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
inline bool sameText(QStringView a, QLatin1String b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
// A literal of the source is UTF-8, as QString reads it.
inline bool sameText(QStringView a, const char* b) {
    return a.compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}
// Bytes compared as Latin-1 text (header names, the shared files' keys).
inline bool sameText(const QByteArray& a, const QByteArray& b) {
    return QLatin1String(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace core
