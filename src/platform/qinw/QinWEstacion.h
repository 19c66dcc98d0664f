#pragma once

// The workstation as the program's procedures name it, over platform/station.

#include <QString>

namespace qinw {

class QinWEstacion {
public:
    QString NombrePC() const;        // the computer name
    QString UsuarioWindows() const;  // the logged-in user's name
    QString CarpetaTemporal() const; // the temporary folder
    // Opens a document, program or address with the desktop's opener. A
    // Windows path text is mapped to a native path first unless it is an
    // address ("http:", "mailto:"...). False when it could not be started.
    bool Ejecutar(const QString& target) const;
};

// The program's shared instance, created on first use.
QinWEstacion& estacion();

} // namespace qinw
