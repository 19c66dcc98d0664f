#include "platform/core/AtomicFile.h"

#include "platform/core/AppError.h"
#include "platform/core/FolderWalk.h"
#include "platform/core/HandedFile.h"
#include "platform/core/SharedFile.h"
#include "platform/core/SystemError.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace core {
namespace {

AtomicFaultHook& faultHook() {
    static AtomicFaultHook hook;
    return hook;
}

QString injected(const char* step) {
    const AtomicFaultHook& hook = faultHook();
    return hook ? hook(QString::fromLatin1(step)) : QString();
}

#ifdef Q_OS_UNIX
QString systemError() { return lastSystemErrorText(); }
#endif

} // namespace

void setAtomicFaultHook(AtomicFaultHook hook) { faultHook() = std::move(hook); }

namespace {

#ifdef Q_OS_UNIX

// The mode bits of Qt's owner, group and other permissions.
mode_t modeOf(QFileDevice::Permissions p) {
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto& [flag, bit] : bits)
        if (p.testFlag(flag)) mode |= bit;
    return mode;
}

// The steps of writeFileAtomically: the temporary file is made, written, synced and put in the target's
// place relative to the target's folder held open, so no link swapped in on the path meanwhile can move
// them. What stands at the target is looked at before a byte is written (a refusal costs nothing), and the
// file actually replaced once more as it is replaced (OpenFolder::replace), so that a pipe, a device or a
// read-only file put there in between is left as it is too. `ifChanged`: a target that already holds the
// bytes is left alone.
QString writeSteps(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options,
                   bool ifChanged) {
    QString error;
    QStringList names;
    if (!options.root.isEmpty() && !namesBelow(options.root, path, names, &error)) return error;
    const QFileInfo target(path);
    OpenFolder folder;
    // Without a shared folder to go down from, the target's folder is the installation's choice.
    const QString folderPath = options.root.isEmpty()
                                   ? target.absolutePath()
                                   : QFileInfo(QDir::cleanPath(QDir::fromNativeSeparators(path))).path();
    if (!folder.open(options.root, folderPath, &error)) return error;
    const QString name = target.fileName();
    if (error = injected("look"); !error.isEmpty())
        return QStringLiteral("No se pudo escribir %1: %2").arg(path, error);
    // What is replaced is what was looked at here (or read by the caller), or nothing: another program's file
    // put at the name meanwhile is never taken for it.
    const FileIdentity looked = options.replaces ? *options.replaces : folder.identityOf(name);
    if (folder.isLink(name)) return symbolicLinkRefusal(path);
    if (ifChanged && folder.holds(name, bytes)) return {};
    if (QString refusal = folder.writeRefusal(name, path); !refusal.isEmpty()) return refusal;
    // A new file gets the mode any new file gets; a rewritten one keeps the mode it had (only its mode
    // bits); the caller may ask for another (key material is its owner's alone).
    const int mode = options.permissions != QFileDevice::Permissions{} ? int(modeOf(options.permissions))
                                                                       : folder.modeOf(name);
    QString temporary;
    Descriptor file;
    if (!folder.createUnique(name, mode, temporary, &file, &error)) return error;
    const auto cleanUp = qScopeGuard([&] {
        if (!temporary.isEmpty()) folder.remove(temporary);
    });

    error = injected("write");
    if (error.isEmpty() && !file.writeAll(bytes)) error = systemError();
    if (error.isEmpty()) error = injected("flush");
    if (error.isEmpty()) error = injected("sync");
    if (error.isEmpty() && ::fsync(file.get()) != 0) error = systemError();
    if (error.isEmpty() && ::close(file.release()) != 0) error = systemError();
    if (!error.isEmpty()) return QStringLiteral("No se pudo escribir %1: %2").arg(path, error);

    error = injected("rename");
    if (!error.isEmpty()) return QStringLiteral("No se pudo reemplazar %1: %2").arg(path, error);
    if (!folder.replace(temporary, name, path, &error, &looked)) return error;
    folder.sync();
    return {};
}

#else

// Where the system has no descriptor-relative calls: the path is checked, then written by its name.
QString writeSteps(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options,
                   bool ifChanged) {
    if (isSymbolicLink(path)) return symbolicLinkRefusal(path);
    if (QString refusal; !options.root.isEmpty() && !clearOfLinks(options.root, path, &refusal))
        return refusal;
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (ifChanged) {
        QFile actual(path);
        if (target.isFile() && actual.size() == bytes.size() && actual.open(QIODevice::ReadOnly) &&
            actual.readAll() == bytes)
            return {};
    }
    if (target.exists() && !target.isFile()) return notPlainFileWriteRefusal(path, 0);
    if (target.exists() && !target.isWritable()) return readOnlyRefusal(path);
    QTemporaryFile temp(QDir(folder).filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!temp.open())
        return QStringLiteral("No se pudo crear un archivo temporal en %1: %2")
            .arg(folder, temp.errorString());
    QFileDevice::Permissions permissions = options.permissions;
    if (permissions == QFileDevice::Permissions{} && target.exists())
        permissions = QFile(path).permissions() &
                      ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    if (permissions != QFileDevice::Permissions{} && !temp.setPermissions(permissions))
        return QStringLiteral("No se pudieron fijar los permisos de %1: %2").arg(path, temp.errorString());
    QString error = injected("write");
    if (error.isEmpty() && temp.write(bytes) != bytes.size()) error = temp.errorString();
    if (error.isEmpty()) error = injected("flush");
    if (error.isEmpty() && !temp.flush()) error = temp.errorString();
    if (!error.isEmpty()) return QStringLiteral("No se pudo escribir %1: %2").arg(path, error);
    temp.close();
    if (temp.error() != QFileDevice::NoError)
        return QStringLiteral("No se pudo escribir %1: %2").arg(path, temp.errorString());
    error = injected("rename");
    if (error.isEmpty()) {
        QFile::remove(path);
        if (!QFile::rename(temp.fileName(), path)) error = QStringLiteral("no se pudo renombrar");
    }
    if (!error.isEmpty()) return QStringLiteral("No se pudo reemplazar %1: %2").arg(path, error);
    temp.setAutoRemove(false);
    return {};
}

#endif

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options,
                         QString* error) {
    // Renamed over, an open database would be replaced under the connection that holds it.
    if (QString refusal; isHeldDatabaseFile(path, &refusal)) return failWith(error, refusal);
    const QString failure = writeSteps(path, bytes, options, false);
    return failure.isEmpty() || failWith(error, failure);
}

bool writeFileIfChanged(const QString& path, const QByteArray& bytes, const AtomicWriteOptions& options,
                        QString* error) {
    if (QString refusal; isHeldDatabaseFile(path, &refusal)) return failWith(error, refusal);
    const QString failure = writeSteps(path, bytes, options, true);
    return failure.isEmpty() || failWith(error, failure);
}

} // namespace core
