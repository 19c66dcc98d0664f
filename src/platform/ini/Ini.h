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
// breaks anywhere). A file that could not be read is never written, nor one
// that is no plain file or that the operator made read-only; then error (when
// given) says why.
bool writeKey(const QString& path, const QString& section, const QString& key, const QString& value,
              QString* error = nullptr);

// Sets several keys of one section as writeKey would one after another, with one write of the file:
// the keys are applied in order up to the first that cannot be stored. Returns how many were written
// (all of them on success); 0, leaving the file untouched, when the write fails (why in error, as above).
int writeKeys(const QString& path, const QString& section,
              const QList<QPair<QString, QString>>& keysAndValues, QString* error = nullptr);

// The names of the file's sections in file order (empty when it is missing).
QStringList sections(const QString& path);

// While an object of this class lives (on this thread), each file is read once: later reads of it get the
// lines of that read, and what this program writes to it through writeKey and writeKeys, without opening
// it again (and the path of a name, through path()). What another program writes meanwhile is seen only after
// the scope; a write alone reads the file afresh, since it replaces the very file it read or nothing. The
// program's start reads the workstation's file tens of times within a fraction of a second; that is the scope
// it is for.
class ReadOnce {
public:
    ReadOnce();
    ~ReadOnce();
    ReadOnce(const ReadOnce&) = delete;
    ReadOnce& operator=(const ReadOnce&) = delete;

    // Within a scope, the path a file's name stands for is found once (finding a name ignoring case
    // looks at the disk): resolve(name) the first time, what it gave then afterwards. Outside a scope,
    // resolve(name) every time.
    static QString path(const QString& name, QString (*resolve)(const QString&));
};

} // namespace ini
