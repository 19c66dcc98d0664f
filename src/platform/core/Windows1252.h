#pragma once

// Windows-1252, the encoding of the files the suite's programs share (the
// workstation INI, "BASES.TXT", "consultas.qzx", the budget texts, logs).
// Characters outside it are written as "?".

#include <QByteArray>
#include <QString>

namespace core {

QString fromWindows1252(const QByteArray& bytes);
QByteArray toWindows1252(const QString& text);

} // namespace core
