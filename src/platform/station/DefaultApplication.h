#pragma once

// The program this desktop opens a file with: the default application of the file's MIME type, as
// xdg-mime tells it (the freedesktop associations in the user's and the system's mimeapps.list), taken
// to the program its desktop entry runs.

#include <QString>

namespace station {

// The program's absolute path, links resolved; empty when the file does not exist, its type has no
// default application, or the entry's program cannot be found.
QString defaultApplication(const QString& nativePath);

} // namespace station
