#pragma once

// Small text helpers that every folder needs: the comparison that ignores case (the suite's keys, table
// and control names are the same whatever their case) and the line end of the texts the suite shows,
// writes and sends (messages, scripts, logs).

#include <QString>

namespace core {

inline const QString kCrLf = QStringLiteral("\r\n");

// True when the two texts are equal ignoring case.
inline bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace core
