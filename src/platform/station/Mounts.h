#pragma once

// Whether a folder lives on a network share mounted on this workstation (CIFS/SMB or NFS), read from the
// kernel's list of this process's mounts, and the identifier of the file system that holds a path. On
// Windows, where shares are reached by UNC paths, no folder counts as mounted from the network.

#include <QString>

namespace station {

// True when the deepest mount that holds the path (a native path; symbolic links are followed where the
// path exists) is of type cifs, smb3, smbfs, nfs or nfs4.
bool isOnNetworkMount(const QString& nativePath);

// The identifier the system gives the file system holding the path (statfs' f_fsid, the first of its two
// words, as `stat -f` prints it first): the volume's serial number where Windows would give one. 0 when
// the path cannot be read or on Windows.
quint32 fileSystemId(const QString& nativePath);

// Tests read another mount list in /proc/self/mountinfo's format; an empty path restores the real one.
void setMountInfoFile(const QString& path);

} // namespace station
