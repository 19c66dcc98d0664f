#pragma once

// The addresses of the tax authority's two web services (authentication WSAA and electronic invoicing
// WSFEv1) in production and test mode, and the mode a stored authentication address belongs to. The
// electronic-invoicing form and the setup wizard share this one table.

#include <QString>

namespace kv::efactura {

enum class ModoServicio { Produccion = 0, Prueba = 1 };

struct DireccionesServicio {
    QString wsaa; // WSAA_URL
    QString wsfe; // WSFE_URL
};

// The address pair of a mode.
DireccionesServicio DireccionesDelModo(ModoServicio modo);

// The mode of a stored WSAA_URL: test when it holds "homo" in any letter case, production otherwise
// (an empty address included).
ModoServicio ModoDeDireccion(const QString& wsaaUrl);

} // namespace kv::efactura
