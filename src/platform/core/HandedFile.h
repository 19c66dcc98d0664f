#pragma once

// Every file the operator hands the program (picked in a dialog, typed in a box, read from a setting) is
// opened through here. SQLite's locks on a database are POSIX locks: they belong to the process, and the
// first close() of any descriptor of the file in it drops them all, whoever opened that descriptor. A
// picture reader that opened the open database itself (or its -wal, -shm or -journal) and closed it again
// left the database unlocked under the running program: another program on the same file then took itself
// for the last user, deleted the log and the shared memory, and the two overwrote each other's commits.
// So a file that is one of an open database's own files is refused here before anything opens it, with a
// message that names it and says why; the existence test answers without opening anything at all.
//
// The data layer names a database's files as it opens the database and forgets them as it closes it
// (holdDatabaseFiles / releaseDatabaseFiles); files are compared by device and inode, so another path to
// the same file (a link, "..", another spelling) is refused too, and by their full names, so a file that
// does not exist yet (a journal) cannot be made under the database's feet.
//
// A library that would open a handed file itself (libcurl's trusted authorities, say) is handed the bytes
// read here instead of the name: its own open and close inside the process would drop the locks just the
// same, past this check.
//
// scripts/check-handlers refuses a read of a file (QFile, QImageReader, QImage/QPixmap loading, streams,
// fopen, QFile::copy), a file's name handed to a library (libcurl's file options, QLockFile, QTranslator…)
// and a file removed or renamed by its name outside this file and the few that use only the program's own
// fixed files or ask here first.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace core {

// The database `database` (a path as its owner opened it) holds `files` (its main file, -wal, -shm,
// -journal) until releaseDatabaseFiles(owner). One owner holds one database; holding again replaces.
void holdDatabaseFiles(const void* owner, const QString& database, const QStringList& files);
void releaseDatabaseFiles(const void* owner);

// True when the file at `path` (native) is one of an open database's own files: then `error` (when given)
// says, in the operator's words, which file it is, of which database, and why it is not opened. Nothing is
// opened to find out.
bool isHeldDatabaseFile(const QString& path, QString* error = nullptr);

// True when `path` (native) names a file (not a folder) that this user may read. Opens nothing.
bool handedFileExists(const QString& path);

// Opens the handed file for the mode, unless it is an open database's own file (refused before anything is
// opened) or a folder. False with the reason in error otherwise.
bool openHandedFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error = nullptr);

// The whole content of the handed file; false with the reason in error (refusal, missing, unreadable).
bool readHandedFile(const QString& path, QByteArray& bytes, QString* error = nullptr);

} // namespace core
