#pragma once

// What every request of the online services shares: the four waits and the whole request's, the largest
// reply taken, the authorities the workstation trusts, and the settings that change them (configuration
// store, group "DATOS"):
//   "HTTP_ARCHIVO_CA"        a PEM file of certificate authorities to trust instead of the system's
//                             (a Windows path text); empty: the system's
//   "HTTP_ESPERA_RECEPCION"  the receive wait in milliseconds; 30000 when empty or not a positive number
//   "HTTP_ESPERA_TOTAL"      the longest a whole request may last, in milliseconds; 60000 when empty or
//                             not a positive number, at most http::kMaxTotalMilliseconds (10 minutes)
//   "HTTP_MAXIMO_RESPUESTA"  the largest reply taken, in bytes; 4 MiB when empty or not a positive number,
//                             at most http::kMaxResponseBytesCeiling (64 MiB)
// A value past its ceiling is taken as the ceiling, and the error log "QZERR.LOG" says so, so that a typo
// cannot let one reply fill the memory or one request hold the program for days.

#include "platform/http/Http.h"

#include <QString>

namespace kv {

// A request to the address with the method, the settings above applied.
http::Request SolicitudWeb(const QByteArray& metodo, const QString& url);

// True for a host of the installation's own network, where the back-end may be reached over plain http:
// the loopback (127/8, ::1), the private ranges (10/8, 172.16/12, 192.168/16, fc00::/7), link-local
// addresses (169.254/16, fe80::/10) and host names of one label ("servidor", "localhost"). Any other
// address or name is public and needs https. An address written as one number ("3232235777") is an
// address, not a name.
bool EsHostDeRedLocal(const QString& host);

} // namespace kv
