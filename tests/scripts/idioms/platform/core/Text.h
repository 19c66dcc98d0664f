// The one place of the line end and the comparison ignoring case: nothing here is refused.
// The layout is part of each case: the marks name the lines.
// clang-format off
#pragma once
#include <QString>

inline const QString kCrLf = QStringLiteral("\r\n");
inline bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
