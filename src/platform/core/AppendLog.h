#pragma once

// Appends to a log file that other programs and users may share (such as "QZERR.LOG"): the file is opened
// for appending only and created when missing; a symbolic link in its place is refused (SharedFile.h), so
// nobody can point the log at another of the user's files. Every error log of the program writes through
// here.

#include <QByteArray>
#include <QString>

namespace core {

// Appends bytes (none: only makes sure the file exists). False when the file could not be opened or
// written, with the reason in `error` (Spanish, naming the file).
bool appendToLog(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace core
