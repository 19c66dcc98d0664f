#pragma once

// Settings files in the Windows private-profile layout, read and written as
// Windows does: sections and keys compared ignoring case, Windows-1252 text,
// CR LF line ends.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ini {

// The value of key in section, or defaultValue when the file, the section or
// the key is missing. Blanks around the value and one pair of surrounding
// quotation marks, double or single, are removed. The first matching section
// and key win.
QString readKey(const QString& path, const QString& section, const QString& key, const QString& defaultValue);

// Sets key in section, keeping every other line of the file as it was. The
// key is replaced in place, appended at the end of its section, or appended
// with a new section at the end of the file; the file is created when
// missing. Returns false, leaving the file untouched, when the write fails or
// a name cannot be stored (a section holding "]", a key holding "=", line
// breaks anywhere).
bool writeKey(const QString& path, const QString& section, const QString& key, const QString& value);

// Sets several keys of one section as writeKey would one after another, with one write of the file:
// the keys are applied in order up to the first that cannot be stored. Returns how many were written
// (all of them on success); 0, leaving the file untouched, when the write fails.
int writeKeys(const QString& path, const QString& section,
              const QList<QPair<QString, QString>>& keysAndValues);

// The names of the file's sections in file order (empty when it is missing).
QStringList sections(const QString& path);

} // namespace ini
