#pragma once

// Windows-1252, the encoding of the files the suite's programs share (the
// workstation INI, "BASES.TXT", "consultas.qzx", the budget texts, logs).
// Characters outside it are written as "?".

#include <QByteArray>
#include <QString>

namespace core {

QString fromWindows1252(const QByteArray& bytes);
// The bytes decoded into `out`, which has room for one character per byte (a file read a piece at a time
// into memory of the reader's own); the number of characters written, which is the number of bytes.
qsizetype decodeWindows1252(QByteArrayView bytes, char16_t* out);
QByteArray toWindows1252(const QString& text);

} // namespace core
