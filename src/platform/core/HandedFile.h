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
// Only a plain file is read, and only as much of it as its use takes. A name the operator gives may name a
// named pipe (FIFO), a socket, a device or a folder: opening a pipe waits for a writer that may never come,
// and /dev/zero or /dev/urandom never end. So the kind of file is asked of the system before anything is
// opened, and asked again of the descriptor once it is open (that answer counts: a pipe put in the file's
// place in between is refused too), the descriptor is opened without waiting, and a file larger than its
// reader's limit is refused by the size the system gives before a byte is read; a file that grows while
// it is read (or that reports no size, as /proc's do) stops one byte past the limit. Each refusal says what
// the file is and why, naming the file as the operator gave it.
//
// scripts/check-handlers refuses a read of a file (QFile, QImageReader, QImage/QPixmap loading, streams,
// fopen, QFile::copy), a file's name handed to a library (libcurl's file options, QLockFile, QTranslator…)
// and a file removed or renamed by its name outside this file and the few that use only the program's own
// fixed files or ask here first.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>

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

// True when nothing at all stands at `path` (native): not even a link that leads nowhere or to itself. A
// read's failure is then a file not found; otherwise the read's refusal says what is there. Opens nothing.
bool nothingAtPath(const QString& path);

// What one use of a handed file takes: the most bytes it reads, and the name the operator gave the file
// (typed, picked, or the setting's text before it was taken from the program folder), which the messages
// name; empty: the path itself.
// Which file stood at a name when it was looked at or read: its disc and node, or nothing at all.
struct FileIdentity {
    bool exists = false;
    quint64 device = 0;
    quint64 node = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct HandedRead {
    qint64 limit;
    QString shownAs = {};
    // When given, set to the file the bytes came from (the descriptor read, whatever its name names by
    // then): a writer replaces that very file or nothing (OpenFolder::replace).
    FileIdentity* identity = nullptr;
};

// The sizes of the program's uses, for the readers that share one. A reader with a limit of its own (the
// trusted authorities: what the transfer library accepts) says it where it reads.
// Pictures and icons: the picture loader decodes no more than 256 MB (QImageReader's allocation limit), and
// a picture file is never larger than the picture it holds.
constexpr qint64 kPictureBytes = qint64(256) * 1024 * 1024;
// The program's text files: workstation INI, registered connections, lookup definitions, command files.
constexpr qint64 kTextFileBytes = qint64(16) * 1024 * 1024;
// SQL script files run statement by statement.
constexpr qint64 kScriptBytes = qint64(256) * 1024 * 1024;
// A private key or a certificate (a few kilobytes in PEM).
constexpr qint64 kKeyBytes = qint64(1024) * 1024;

// What a file that is not a plain one is, from the system's mode (st_mode), as every refusal of such a file
// says it, readers' and writers' alike ("es una tubería con nombre (FIFO), no un archivo común"); empty for a
// plain file.
QString notPlainFileKind(unsigned mode);

// Why the file at `path` (native) would not be read as a plain file: empty when it is one (or does not
// exist: the reader says that); otherwise the refusal, naming it as `shownAs` (empty: the path), of a
// folder, a named pipe, a socket or a device. Opens nothing.
QString notPlainFileRefusal(const QString& path, const QString& shownAs = {});
// The same of a file already open (the answer that counts after a check by name), named as `shown`.
QString notPlainFileRefusal(int descriptor, const QString& shown);

// Opens the handed file for the mode, unless it is an open database's own file (refused before anything is
// opened) or not a plain file (checked before opening and again on the opened descriptor, which is opened
// without waiting). False with the reason in error otherwise.
bool openHandedFile(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error = nullptr);

// The whole content of the handed file, at most use.limit bytes; false with the reason in error (an open
// database's file, not a plain file, larger than the limit, missing, unreadable), the file named as
// use.shownAs.
bool readHandedFile(const QString& path, QByteArray& bytes, const HandedRead& use, QString* error = nullptr);

// The handed file read with the checks and refusals of readHandedFile, but handed to `piece` a part at a
// time (at most `pieceBytes` each, in order) instead of kept whole, so a reader that works on a part at a
// time holds no more than that. False with the reason in error; what was handed before a failure (a read
// error, or a file that grew past the limit) stays handed: the reader drops it.
bool readHandedFileInPieces(const QString& path, const HandedRead& use, qsizetype pieceBytes,
                            const std::function<void(QByteArrayView)>& piece, QString* error = nullptr);

// A file of the program's own, with no name, in `folder`: readable and writable by this user only, opened by
// no one else, and gone when it is closed or the program ends. For a copy a reader works through piece by
// piece, which must stay as it was read whatever happens to the file it came from.
bool openScratchFile(QFile& file, const QString& folder, QString* error = nullptr);
// Fault injection for tests: the hook is called with the path between the check of a name and the open of
// it (here and in openSharedFile), where another program could put something else in the file's place.
using HandedOpenHook = std::function<void(const QString& path)>;
void setHandedOpenHook(HandedOpenHook hook);
// Calls the hook, when one is set (the openers of this folder, at that moment).
void atHandedOpen(const QString& path);

} // namespace core
