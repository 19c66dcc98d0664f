#pragma once

// Files the program writes in folders other users share (the program folder, its logs): a symbolic link
// in a file's place, dangling or not, is refused, never followed nor replaced, so nobody can point one of
// the program's writes at another of the user's files. Every write of such a file goes through here or
// through the writers built on it (the atomic rewrite, the log append), and every refusal reads the same.
// A writer that goes down into folders of a shared folder (the picture folders and their miniatures)
// names that shared folder as its root: then no folder on the way may be a link either, so a linked
// folder cannot carry the writes elsewhere.

#include <QFile>
#include <QString>

namespace core {

// True when the path's last component is a symbolic link (the link itself is looked at).
bool isSymbolicLink(const QString& path);

// What a refusal says, for every file alike.
QString symbolicLinkRefusal(const QString& path);
// What a refusal of a linked folder (a link on the way, or one that leads to a folder) says.
QString symbolicLinkFolderRefusal(const QString& path);

// The refusal for the first symbolic link among the components of path below root: the folders on the
// way and the path's last name (root itself, and what lies above it, are the installation's choice and
// are not looked at). A path that does not lie under root is refused too. Empty when the path is clear.
QString linkOnTheWay(const QString& root, const QString& path);

// Creates the folder path, one level (its parent must exist), under root, unless linkOnTheWay refuses
// it. True when it was made; false with the reason in error otherwise (an existing folder included).
bool createFolderUnder(const QString& root, const QString& path, QString* error = nullptr);

// Opens the file for the mode (created when missing, when the mode writes) unless a symbolic link stands
// in its place. False with the reason in error (the refusal above for a link) when it cannot be opened.
// The file is opened by its handle: keep the path, file.fileName() may be empty.
bool openSharedFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error = nullptr);

} // namespace core
