#pragma once

// Rewrites a file all at once: the bytes go to a new file beside the target, are flushed and synced, and
// only then renamed over the target. A failure at any step leaves the target with its old bytes and is
// reported, so a full disk or a crash never leaves a shared file empty or half written. A symbolic link in
// the target's place is refused (SharedFile.h), neither written through nor replaced.

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

namespace core {

struct AtomicWriteOptions {
    // Permissions of the new file; empty keeps those of the target it replaces (or the defaults).
    QFileDevice::Permissions permissions{};
    // The shared folder the write goes down into: when set, the target must lie under it with no
    // symbolic link on the way (linkOnTheWay of SharedFile.h), or the write is refused.
    QString root{};
};

// True when written; false with a description of the step that failed in *error (when given).
bool writeFileAtomically(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options = {},
                         QString* error = nullptr);

// writeFileAtomically, unless the file already holds exactly these bytes: then nothing is written and
// nothing is synced (an unchanged settings file is not rewritten on every save).
bool writeFileIfChanged(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options = {},
                        QString* error = nullptr);

// Fault injection for tests: the hook is asked before each step ("write", "flush", "sync", "rename") and a
// non-empty answer makes that step fail with the given description.
using AtomicFaultHook = std::function<QString(const QString& step)>;
void setAtomicFaultHook(AtomicFaultHook hook);

} // namespace core
