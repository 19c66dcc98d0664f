#pragma once

// Whether a folder lives on a network share mounted on this workstation (CIFS/SMB or NFS), read from the
// kernel's list of this process's mounts. On Windows, where shares are reached by UNC paths, no folder
// counts as mounted from the network.

#include <QString>

namespace station {

// True when the deepest mount that holds the path (a native path; symbolic links are followed where the
// path exists) is of type cifs, smb3, smbfs, nfs or nfs4.
bool isOnNetworkMount(const QString& nativePath);

// Tests read another mount list in /proc/self/mountinfo's format; an empty path restores the real one.
void setMountInfoFile(const QString& path);

} // namespace station
