#pragma once

// Rewrites a file all at once: the bytes go to a new file beside the target, are flushed and synced, and
// only then renamed over the target. A failure at any step leaves the target with its old bytes and is
// reported, so a full disk or a crash never leaves a shared file empty or half written. A symbolic link in
// the target's place is refused (SharedFile.h), neither written through nor replaced. The new file is made
// and renamed relative to its folder's descriptor (FolderWalk.h). Modes: a rewritten file keeps the mode
// it had; a new one gets the mode any new file gets (0666 less the umask), since the suite's other users
// read these files; a caller asks for another only for what is private (key material).

#include "platform/core/HandedFile.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

namespace core {

struct AtomicWriteOptions {
    // Permissions of the file, new or rewritten; empty keeps those of the target it replaces (or gives a new
    // one 0666 less the umask).
    QFileDevice::Permissions permissions{};
    // The shared folder the write goes down into: when set, the target must lie under it, and the write
    // goes down to the target's folder by descriptors, refused at any symbolic link on the way.
    QString root{};
    // The file the bytes were made from, as read (HandedRead::identity): only that very file is replaced,
    // and only while the name still names it; when nothing stood there, the name is taken only while nothing
    // does. Unset: the file the writer looks at before writing is the one replaced, or nothing.
    std::optional<FileIdentity> replaces{};
};

// True when written; false with a description of the step that failed in *error (when given).
bool writeFileAtomically(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options = {},
                         QString* error = nullptr);

// writeFileAtomically, unless the file already holds exactly these bytes: then nothing is written and
// nothing is synced (an unchanged settings file is not rewritten on every save).
bool writeFileIfChanged(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options = {},
                        QString* error = nullptr);

// Fault injection for tests: the hook is asked before each step ("look", at what stands at the target,
// "write", "flush", "sync", "rename") and a non-empty answer makes that step fail with the given
// description.
using AtomicFaultHook = std::function<QString(const QString& step)>;
void setAtomicFaultHook(AtomicFaultHook hook);

} // namespace core
