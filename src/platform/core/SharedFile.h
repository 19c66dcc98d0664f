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

// What a writer says of a file it leaves as it is: one that is not a plain file (`mode`: the system's
// st_mode; named as every reader names it, HandedFile.h), one the operator made read-only (nobody may write
// it), one this user may not write.
QString notPlainFileWriteRefusal(const QString& path, unsigned mode);
QString readOnlyRefusal(const QString& path);
QString noWritePermissionRefusal(const QString& path);

#ifdef Q_OS_UNIX
// Which of the refusals above (or the link's) the file the system describes (its st_mode, st_uid, st_gid;
// not followed when a link) takes; empty when this user may rewrite it. A file whose bits let nobody write it
// is read-only whoever runs the program, an administrator included; one that only others may write (its
// owner, group and bits say so) is not this user's to write.
QString writeRefusal(const QString& path, unsigned mode, unsigned owner, unsigned group);
#endif

// True when path lies under root with no symbolic link among its components below root: the folders on
// the way and the path's last name (root itself, and what lies above it, are the installation's choice
// and are not looked at). False with the refusal of the first link, or of a path outside root, in error.
// A check only: the writers below go down by descriptors, which no swap between check and write fools.
bool clearOfLinks(const QString& root, const QString& path, QString* error = nullptr);

// Creates the folder path, one level (its parent must exist), under root, going down to its parent by
// descriptors (FolderWalk.h), so no link on the way can place it elsewhere. True when it was made;
// false with the reason in error otherwise (an existing folder included). It gets the mode any new
// folder gets (0777 less the umask), or `mode` when given (key material's folder: 0700).
bool createFolderUnder(const QString& root, const QString& path, QString* error = nullptr, int mode = -1);

// Removes the file path under root, going down by descriptors as createFolderUnder does; only a file
// (never a link or a folder) is removed. True when it was; false with the reason in error otherwise.
bool removeFileUnder(const QString& root, const QString& path, QString* error = nullptr);

// Opens the file for the mode (created when missing, when the mode writes, with the mode any new file gets:
// 0666 less the umask, as the suite's other users read these files) unless a symbolic link stands
// in its place. False with the reason in error (the refusal above for a link) when it cannot be opened.
// The file is opened by its handle: keep the path, file.fileName() may be empty.
bool openSharedFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error = nullptr);

} // namespace core
