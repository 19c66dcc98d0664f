#pragma once

// What every request of the online services shares: the four waits and the whole request's, the largest
// reply taken, the authorities the workstation trusts, and the settings that change them (configuration
// store, group "DATOS"):
//   "HTTP_ARCHIVO_CA"        a PEM file of certificate authorities to trust instead of the system's
//                             (a Windows path text); empty: the system's
//   "HTTP_ESPERA_RECEPCION"  the receive wait in milliseconds; 30000 when empty or not a positive number
//   "HTTP_ESPERA_TOTAL"      the longest a whole request may last, in milliseconds; 60000 when empty or
//                             not a positive number
//   "HTTP_MAXIMO_RESPUESTA"  the largest reply taken, in bytes; 4 MiB when empty or not a positive number

#include "platform/http/Http.h"

#include <QString>

namespace kv {

// A request to the address with the method, the settings above applied.
http::Request SolicitudWeb(const QByteArray& metodo, const QString& url);

// True for "localhost" and addresses of the loopback network (127.x.x.x, ::1).
bool EsHostLocal(const QString& host);

} // namespace kv
