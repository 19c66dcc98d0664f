#pragma once

// The workstation as the program's procedures name it, over platform/station.

#include "platform/station/Desktop.h"

#include <QString>

namespace qinw {

class QinWEstacion {
public:
    QString NombrePC() const;        // the computer name
    QString UsuarioWindows() const;  // the logged-in user's name
    QString CarpetaTemporal() const; // the temporary folder
    // Opens a document, folder or address with the desktop's opener. A
    // Windows path text is mapped to a native path first unless it is an
    // address ("http:", "mailto:"...). When it could not be shown, the
    // operator reads so, with the file's path or the address (its credentials
    // masked) and why: at once, with false, when no opener could start;
    // otherwise whenever the opener ends saying so (the result is then true:
    // handed over).
    bool EjecutarShell(const QString& target, station::Origin origen = station::Origin::here()) const;
};

// The program's shared instance, created on first use.
QinWEstacion& estacion();

} // namespace qinw
