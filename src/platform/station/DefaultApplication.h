#pragma once

// The program this desktop opens a file with: the default application of the file's MIME type, as
// xdg-mime tells it (the freedesktop associations in the user's and the system's mimeapps.list), taken
// to the program its desktop entry runs.

#include <QString>

namespace station {

// The program's absolute path, links resolved; empty when the file does not exist, its type has no
// default application, or the entry's program cannot be found.
QString defaultApplication(const QString& nativePath);

// The program a desktop entry's text runs: the first word of the Exec key of its [Desktop Entry] group
// (a quoted word keeps its blanks, a backslash inside quotes takes the next character as it is); empty
// when there is none.
QString desktopEntryProgram(const QByteArray& entry);

} // namespace station
