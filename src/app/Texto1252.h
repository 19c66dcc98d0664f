#pragma once

// Windows-1252 text, the encoding of the files the suite's programs share
// ("BASES.TXT", "consultas.qzx"). Characters outside it become "?".

#include <QByteArray>
#include <QString>

namespace kv {

QString deWindows1252(const QByteArray& bytes);
QByteArray aWindows1252(const QString& texto);

}  // namespace kv
