#pragma once

// Choosing the two folders every workstation must share: the server folder that holds the program's
// update files and the shared folder of the system's documents. Each routine explains what is asked for,
// opens the folder picker and warns when the chosen folder is not on the network: neither a UNC text
// ("\\SERVIDOR\CARPETA") nor a folder under a CIFS/SMB or NFS mount of this workstation. They only
// choose; storing the folder is the caller's business.

#include <QString>

namespace settings {

// True when a folder was chosen and accepted; `ruta` then holds it with a final separator ("\" after a
// UNC text or a Windows path, "/" after a POSIX path). False leaves `ruta` unchanged: the picker was
// cancelled, the warning answered No, or an error was shown.
bool ElegirServidorActualizacion(QString& ruta);
bool ElegirCarpetaDocumentos(QString& ruta);

// A folder that other workstations reach as well: a UNC text or a folder on a network mount.
bool EsCarpetaDeRed(const QString& ruta);

} // namespace settings
