#pragma once

// Going down from a shared folder to a folder below it one name at a time, by descriptors. Each folder on the
// way is opened relative to the one above it and never through a symbolic link, and the file is then made and
// renamed relative to the last one, so a folder that another user swaps for a link while the program writes
// cannot carry the write elsewhere: the swap makes the opening fail instead. Where the system has no such
// calls, the writers check the path with lstat before writing (clearOfLinks of SharedFile.h).

#include "platform/core/HandedFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace core {

// The names of path below root, both cleaned; false with the refusal (the path does not lie under
// root) otherwise.
bool namesBelow(const QString& root, const QString& path, QStringList& names, QString* error);

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Hands the descriptor over (to close it and see the answer).
    int release() { return std::exchange(fd_, -1); }
    // Writes all of bytes, going on after interruptions; false (errno set) when the system refused.
    bool writeAll(const QByteArray& bytes) const;
    // Syncs the file to the disk and closes it; false (errno set) when either was refused.
    bool syncAndClose();

private:
    int fd_;
};

#ifdef Q_OS_UNIX
// Opens the folder that holds the last of names (names as namesBelow gives them), going down from root:
// root as it is (the installation's choice, a link included), each folder below it with O_NOFOLLOW |
// O_DIRECTORY. False with the refusal of a linked folder, or with the reason it could not be opened.
bool openFolderOnTheWay(const QString& root, const QStringList& names, Descriptor& folder, QString* error);

// The path of the first `count` names below root, as the refusals name it.
QString walkedPath(const QString& root, const QStringList& names, qsizetype count);
#endif

// A folder held open, in which files are made, looked at, renamed and removed by their names relative to
// it: once open, a swap of the folder's path for a link cannot move them. Where the system has no such
// calls, the names are joined to the folder's path.
class OpenFolder {
public:
    // Opens folder: going down from root by descriptors when root is given (folder must lie under it),
    // as the path names it otherwise (the installation's or the operator's choice). False with the reason.
    bool open(const QString& root, const QString& folder, QString* error = nullptr);
    const QString& path() const { return path_; }

    // A new file (O_EXCL: nobody can have planted it) named `name`, a dot and six random letters, given
    // in temporary; kept open for writing in *file when given. mode < 0: the mode any new file gets (0666
    // less the umask); else exactly mode. The folder holds a descriptor of it for as long as it is open,
    // so that it knows the file again under whatever name (remove, replace).
    bool createUnique(const QString& name, int mode, QString& temporary, Descriptor* file = nullptr,
                      QString* error = nullptr);
    // Syncs the folder itself: a rename is durable once the folder's entry reached the disk.
    void sync() const;
    // The mode bits of the file named `name` (not followed when a link), or -1 when there is none; what
    // createUnique takes back as `mode` (where there are no descriptors, Qt's permissions).
    int modeOf(const QString& name) const;
    bool isLink(const QString& name) const;
    // The size of the regular file named `name`, or -1 when there is none.
    qint64 sizeOf(const QString& name) const;
    bool rename(const QString& from, const QString& to);
    // Removes `name` only while it holds a file this folder made (createUnique), looked at on the
    // descriptor held: another program that swapped names beside the writer never loses its file, nor the
    // operator the file that stood at the target. False when nothing was removed.
    bool remove(const QString& name);

    // Why a writer leaves what stands at `name` as it is (SharedFile.h: a link, no plain file, a file made
    // read-only or that this user may not write), naming it as `shown`; empty when nothing stands there or
    // it may be rewritten.
    QString writeRefusal(const QString& name, const QString& shown) const;
    // True when `name` is a plain file that holds exactly `bytes` (read without waiting on anything).
    bool holds(const QString& name, const QByteArray& bytes) const;
    // Which file stands at `name` now (a link is not followed).
    FileIdentity identityOf(const QString& name) const;
    // Puts the file `from` in the place of `to`, unless what stands at `to` is to be left as it is
    // (writeRefusal), or is not the file the caller looked at or read (`looked`, when given: nothing stood
    // there, and the name is taken only while nothing does): then nothing is replaced and the refusal is
    // given in error. What is looked at is the very file replaced: where the system can, the two names are
    // swapped in one step and the old file, looked at under the other name, is put back when refused, so
    // that nothing put at `to` meanwhile is ever lost. `from` is emptied when it no longer names the
    // caller's file; when another program moved `to` meanwhile, the refusal says where each thing ended.
    bool replace(QString& from, const QString& to, const QString& shown, QString* error = nullptr,
                 const FileIdentity* looked = nullptr);
    // replace, keeping what stood at `to` instead of removing it: on success `from` names it (the earlier
    // file, under the writer's own name), or is empty when nothing stood there. Several files then take
    // their names together or not at all: once all are in place, the earlier ones go (removeKept); should
    // one fail, those already in place are undone (undoReplace).
    bool replaceKeeping(QString& from, const QString& to, const QString& shown, QString* error = nullptr,
                        const FileIdentity* looked = nullptr);
    // Removes the earlier file a replaceKeeping left under `kept`, only while that name still holds it.
    bool removeKept(QString& kept);
    // Undoes a replaceKeeping: the earlier file `kept` (empty: none stood there) goes back to `to` and the
    // writer's file put there goes. False when another program moved either meanwhile: then error says
    // where each ended (`shown` names `to`).
    bool undoReplace(QString& kept, const QString& to, const QString& shown, QString* error = nullptr);

private:
#ifdef Q_OS_UNIX
    // A file this folder made, by the name it was last given, and a descriptor of it.
    struct Made {
        QByteArray name;
        Descriptor file;
    };
    std::vector<Made> made_;
    Made* made(const QByteArray& name);
    // True when `name` stands for the very file `file` (same disc and node; a link is not followed).
    bool names(const QByteArray& name, const Descriptor& file) const;
    // The made file once called `from` is now called `to`.
    void renamed(const QByteArray& from, const QByteArray& to);
    // The earlier files replaceKeeping left under the writer's names, by name, as they stood at `to`.
    std::vector<std::pair<QByteArray, FileIdentity>> kept_;
    enum class Back { Ours, TakenAway, Stuck };
    // `kept` holds what stood at `target` and `target` the made file `ours`: the two are swapped back until
    // the made file is under `kept` again (Ours), or the name is found empty and what was kept goes back
    // by a rename that replaces nothing, the made file being wherever another program took it (TakenAway),
    // or something else stays under `kept` (Stuck).
    Back swapBack(const QByteArray& kept, const QByteArray& target, Made* ours);
    bool replaceSteps(QString& from, const QString& to, const QString& shown, QString* error,
                      const FileIdentity* looked, bool keep);
#endif
    QString path_;
    Descriptor fd_;
};

} // namespace core
