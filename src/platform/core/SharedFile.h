#pragma once

// Files the program writes in folders other users share (the program folder, its logs): a symbolic link
// in a file's place, dangling or not, is refused, never followed nor replaced, so nobody can point one of
// the program's writes at another of the user's files. Every write of such a file goes through here or
// through the writers built on it (the atomic rewrite, the log append), and every refusal reads the same.

#include <QFile>
#include <QString>

namespace core {

// True when the path's last component is a symbolic link (the link itself is looked at).
bool isSymbolicLink(const QString& path);

// What a refusal says, for every file alike.
QString symbolicLinkRefusal(const QString& path);

// Opens the file for the mode (created when missing, when the mode writes) unless a symbolic link stands
// in its place. False with the reason in error (the refusal above for a link) when it cannot be opened.
// The file is opened by its handle: keep the path, file.fileName() may be empty.
bool openSharedFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error = nullptr);

} // namespace core
