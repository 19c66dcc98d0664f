/*
 * Loads the system libcurl on first use through a function-local static, resolves the listed entry
 * points and runs curl_global_init once. Later calls reuse that single result, success or failure,
 * and only copy a failure into the caller's message.
 */
#include "platform/http/CurlLibrary.h"

#include "platform/core/OnDemandLibrary.h"

namespace http {

const CurlApi* curlApi(QString* error) {
    struct Loaded {
        CurlApi api;
        bool ok = false;
        QString reason;
    };
    // Thread-safe: the first request of any thread loads it, once.
    static const Loaded loaded = [] {
        Loaded l;
#ifdef Q_OS_WIN
        l.ok = KV_RESOLVE_LIBRARY(KV_CURL_FUNCTIONS, QStringLiteral("libcurl"), -1, l.api, &l.reason);
#else
        l.ok = KV_RESOLVE_LIBRARY(KV_CURL_FUNCTIONS, QStringLiteral("curl"), 4, l.api, &l.reason);
#endif
        if (l.ok) l.api.curl_global_init(CURL_GLOBAL_DEFAULT);
        return l;
    }();
    // A failed load is kept as it is and never retried for the life of the process.
    if (loaded.ok) return &loaded.api;
    if (error)
        *error = QStringLiteral(
                     "No se pudo cargar la biblioteca de transferencias HTTP (libcurl), sin la cual no se "
                     "conecta con los servicios en línea. Instale libcurl en este equipo (en Debian y "
                     "Ubuntu, el paquete libcurl4). Detalle: %1")
                     .arg(loaded.reason);
    return nullptr;
}

} // namespace http
