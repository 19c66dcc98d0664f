/*
 * Sends one HTTP request through libcurl, or through an installed Transport when one is set, and
 * returns its status, headers and body. send validates the headers, reads the certificate
 * authorities once, fixes one overall deadline and then calls perform once per redirect hop,
 * rewriting the method, body and headers between hops. perform drives a single easy handle inside
 * a multi handle and polls it, checking separate resolve, connect, send and receive timeouts
 * against libcurl's own stage timers. Exchange gathers the reply through the body and header
 * callbacks and enforces the byte limit. Every failure leaves as a core::AppError carrying a
 * Spanish message and one of the numbered kinds.
 */
#include "platform/http/Http.h"

#include "platform/core/HandedFile.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"

#include <QUrl>

#include "platform/http/CurlLibrary.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace http {
namespace {

using Clock = std::chrono::steady_clock;

// How often the wait looks at the clock while nothing happens on the connection.
constexpr int kPollMilliseconds = 20;
// Ten redirects are followed. A redirect returned by the eleventh request fails with
// kRedirectFailed, because hop counts from 0.
constexpr int kMaxRedirects = 10;

// The authorities' file as the operator named it.
QString caFileShown(const Request& request) {
    // Messages name the file as the operator typed it. caFile is the path that is actually read.
    return request.caFileAsGiven.isEmpty() ? request.caFile : request.caFileAsGiven;
}

// The library, once send() has loaded it.
const CurlApi& curl() { return *curlApi(nullptr); }

// Every error raised in this file goes through here, tagged with the source "http".
[[noreturn]] void fail(long number, const QString& description) {
    throw core::AppError(number, description, QStringLiteral("http"));
}

qint64 millisecondsSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// The function-local static is empty until setTransport stores a callable. send checks it before
// touching libcurl.
Transport& transport() {
    static Transport installed;
    return installed;
}

// What the transfer callbacks gather.
struct Exchange {
    // Holds only the final reply's body. Bytes are appended only after take accepted their count.
    QByteArray body;
    // The list is cleared at each status line, so only the last reply's headers are returned.
    QList<Header> headers;
    // Updated on every callback, whether head or body. The receive timeout measures idleness from
    // here.
    Clock::time_point lastReceived;
    qint64 received = 0; // head and body
    // perform replaces this with the request's limit, clamped to 0..kMaxResponseBytesCeiling.
    qint64 limit = kDefaultMaxResponseBytes;
    // Returning a short count from a callback makes libcurl end with a write error. This flag lets
    // perform report the real cause as an oversized reply.
    bool tooLarge = false;
    bool headEnded = false; // the blank line after the headers of the final reply came

    // Counts the bytes in; false (and the transfer stops) once they pass the limit, before any is kept.
    bool take(size_t bytes) {
        lastReceived = Clock::now();
        // The test is written as limit minus received, so a large chunk cannot overflow the sum.
        // For example, with limit 1000 and 900 received, a 200-byte chunk fails and received stays
        // at 900.
        if (qint64(bytes) > limit - received) {
            tooLarge = true;
            return false;
        }
        received += qint64(bytes);
        return true;
    }
};

// A count other than the one handed in makes the transfer stop.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    // The whole chunk is refused, so body never holds a byte past the limit.
    if (!exchange->take(size * count)) return 0;
    exchange->body.append(data, qsizetype(size * count));
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    if (!exchange->take(size * count)) return 0;
    // Trimming drops the CR LF that ends each header line, so the blank separator line becomes
    // empty.
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    // A status line starts a new reply. Headers of an interim reply are discarded so they do not
    // mix with the final one.
    if (line.startsWith("HTTP/")) {
        exchange->headers.clear(); // an interim reply ("100 Continue") went before
        exchange->headEnded = false;
    } else if (line.isEmpty()) {
        // Reaching the blank line is what headerTooLarge relies on to tell a header overflow from
        // a later memory failure.
        exchange->headEnded = true;
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        exchange->headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

// These deleters let unique_ptr free each libcurl object through the loaded API. curl() is valid
// here only because send loaded the library first.
struct EasyDeleter {
    void operator()(CURL* e) const { curl().curl_easy_cleanup(e); }
};
struct MultiDeleter {
    void operator()(CURLM* m) const { curl().curl_multi_cleanup(m); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl().curl_slist_free_all(l); }
};

// The transfer library's own texts are English; the operator reads these instead.
QString transferFailure(CURLcode code) {
    // Codes not listed fall back to their number, e.g. "falla de la transferencia número 56.".
    switch (code) {
        case CURLE_PARTIAL_FILE: return QStringLiteral("la respuesta llegó incompleta.");
        case CURLE_GOT_NOTHING: return QStringLiteral("el servidor cerró la conexión sin responder.");
        case CURLE_RECV_ERROR: return QStringLiteral("se cortó la recepción de la respuesta.");
        case CURLE_SEND_ERROR: return QStringLiteral("se cortó el envío de la solicitud.");
        case CURLE_WEIRD_SERVER_REPLY: return QStringLiteral("el servidor no respondió en HTTP.");
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return QStringLiteral("falló el protocolo HTTP/2 con el servidor.");
        case CURLE_BAD_CONTENT_ENCODING:
            return QStringLiteral("la respuesta viene comprimida de una forma que no se conoce.");
        case CURLE_OUT_OF_MEMORY: return QStringLiteral("no hay memoria suficiente para la respuesta.");
        default: return QStringLiteral("falla de la transferencia número %1.").arg(int(code));
    }
}

// Why the server's certificate was not accepted, from the verification's own result.
QString certificateFailure(CURL* e, CURLcode code, const char* errorBuffer, const QString& host,
                           const QString& caFile) {
    // A bad authorities file is reported before the verification result is read, since no chain
    // check took place.
    if (code == CURLE_SSL_CACERT_BADFILE)
        return QStringLiteral("el archivo de autoridades de certificación ") + caFile +
               QStringLiteral(" no contiene certificados que se puedan leer.");
    // verify stays 0 if the library has no verification result, for example when the handshake
    // failed before any certificate was checked.
    long verify = 0;
    curl().curl_easy_getinfo(e, CURLINFO_SSL_VERIFYRESULT, &verify);
    // The library checks the name itself after a chain that verified, and says so only in its English
    // detail, which is read here and never shown.
    const QByteArray detail(errorBuffer);
    // With CURLE_PEER_FAILED_VERIFICATION, a chain result of 0 means the chain itself passed. The
    // failure is then taken to be the host name check, as is any English detail mentioning the
    // name.
    const bool wrongName = verify == 62 || // X509_V_ERR_HOSTNAME_MISMATCH
                           (code == CURLE_PEER_FAILED_VERIFICATION &&
                            (verify == 0 || detail.contains("host name") || detail.contains("subject name")));
    if (wrongName)
        return QStringLiteral("el certificado del servidor no corresponde al nombre ") + host + u'.';
    // The numbers are OpenSSL's X509_V_ERR_* values.
    switch (verify) {
        // Reached when no verification result exists and the name test did not apply, e.g.
        // CURLE_SSL_CONNECT_ERROR with verify still 0.
        case 0: return QStringLiteral("falló la negociación segura (TLS) con el servidor.");
        // These five verification results all share the untrusted-issuer text.
        case 2:
        case 18:
        case 19:
        case 20:
        case 21:
            return QStringLiteral(
                "el certificado del servidor no fue emitido por una autoridad de certificación de "
                "confianza.");
        case 9: return QStringLiteral("el certificado del servidor todavía no es válido.");
        case 10: return QStringLiteral("el certificado del servidor está vencido.");
        case 23: return QStringLiteral("el certificado del servidor fue revocado.");
        default:
            return QStringLiteral("el certificado del servidor no es válido (verificación número %1).")
                .arg(verify);
    }
}

// A header line past the size the transfer takes: the library refuses it as memory it will not grant,
// while the head of the reply is still coming.
bool headerTooLarge(CURLcode code, const Exchange& exchange) {
#if LIBCURL_VERSION_NUM >= 0x080600
    // Newer libcurl reports an oversized header with its own code, so this check is compiled only
    // for version 8.6.0 and later.
    if (code == CURLE_TOO_LARGE) return true;
#endif
    // Older libcurl reports an oversized header as out of memory. Out of memory before the blank
    // line counts as a header overflow; after it, the code falls through to the general transfer
    // failure text.
    return code == CURLE_OUT_OF_MEMORY && !exchange.headEnded;
}

[[noreturn]] void failWith(CURLcode code, CURL* e, const char* errorBuffer, const QString& url,
                           const QString& host, const QString& caFile) {
    // failWith is called only with a code other than CURLE_OK, and every branch throws, because
    // fail never returns.
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        // Both codes share the invalid-address message. No break is needed since fail does not
        // return.
        case CURLE_URL_MALFORMAT: fail(kInvalidUrl, QStringLiteral("La dirección no es válida: ") + url);
        case CURLE_COULDNT_RESOLVE_HOST:
            fail(kNameNotResolved, QStringLiteral("No se encontró el servidor de ") + url);
        case CURLE_COULDNT_CONNECT:
            fail(kCannotConnect, QStringLiteral("No se pudo conectar con el servidor de ") + url +
                                     QStringLiteral(": rechazó la conexión o no está disponible."));
        case CURLE_OPERATION_TIMEDOUT:
            fail(kTimeout, QStringLiteral("Se agotó el tiempo para conectar con el servidor de ") + url);
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            fail(kSecureFailure,
                 QStringLiteral("No se pudo establecer una conexión segura con el servidor: ") +
                     certificateFailure(e, code, errorBuffer, host, caFile));
        default:
            fail(kConnectionError,
                 QStringLiteral("Se interrumpió la conexión con el servidor: ") + transferFailure(code));
    }
}

// The message shows the clamped limit that was enforced, not the value the request asked for.
[[noreturn]] void failTooLarge(const QString& url, qint64 limit) {
    fail(kResponseTooLarge, QStringLiteral("La respuesta de %1 supera el tamaño máximo permitido (%2 bytes).")
                                .arg(url)
                                .arg(limit));
}

// One exchange with one address: no redirect is followed here. The request as a whole must end by the
// deadline.
Response perform(const Request& request, const QByteArray& authorities, const QString& url,
                 const QByteArray& method, const QByteArray& body, const QList<Header>& headers,
                 Clock::time_point deadline) {
    // Each hop's address is checked here, including redirect targets. Only absolute http or https
    // addresses with a host get past.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || (scheme != u"http" && scheme != u"https") || parsed.host().isEmpty())
        fail(kInvalidUrl, QStringLiteral("La dirección no es válida: ") + url);

    std::unique_ptr<CURL, EasyDeleter> easy(curl().curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl().curl_multi_init());
    // If either handle is null, the other is still freed by its unique_ptr when the throw unwinds.
    if (!easy || !multi) fail(kConnectionError, QStringLiteral("No se pudo preparar la solicitud HTTP."));
    CURL* e = easy.get();

    // libcurl writes its English detail into this buffer during the transfer. certificateFailure
    // reads it only to classify the error.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Exchange exchange;
    // A negative request limit becomes 0, so the first header line already exceeds it. For
    // example, -5 becomes 0, and the first 17-byte status line fails take.
    exchange.limit = std::clamp<qint64>(request.maxResponseBytes, 0, kMaxResponseBytesCeiling);
    const QByteArray urlBytes = parsed.toEncoded();

    curl_slist* rawList = nullptr;
    // Each header is passed as one "name: value" line. send has already refused names and values
    // that would split a line.
    for (const Header& h : headers)
        rawList = curl().curl_slist_append(rawList, (h.first + ": " + h.second).constData());
    // No "100-continue" handshake: the body goes with the request, as a Windows request object sends it.
    rawList = curl().curl_slist_append(rawList, "Expect:");
    // The list must outlive the transfer, because libcurl keeps the pointer set with
    // CURLOPT_HTTPHEADER instead of copying the list.
    std::unique_ptr<curl_slist, ListDeleter> list(rawList);

    curl().curl_easy_setopt(e, CURLOPT_URL, urlBytes.constData());
    curl().curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are left to send, which rechecks scheme and origin and strips headers for each
    // hop.
    curl().curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // libcurl then avoids signals for its own timeouts, since the loop below applies them itself.
    curl().curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // An empty proxy string makes libcurl connect directly, ignoring any proxy set in the
    // environment.
    curl().curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl().curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl().curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without caFile, libcurl's built-in authorities are used.
    if (!request.caFile.isEmpty()) {
        // The authorities' bytes, never their file's name: the library would open and close that file
        // itself, past the check that keeps an open database's own files shut.
        curl_blob blob{const_cast<char*>(authorities.constData()), size_t(authorities.size()),
                       CURL_BLOB_COPY};
        // The file was refused past the library's size limit before it was read: what is left to fail here
        // is a library too old to know the option, or one short of memory.
        if (const CURLcode set = curl().curl_easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob); set != CURLE_OK)
            fail(kSecureFailure,
                 QStringLiteral("No se pudo establecer una conexión segura con el servidor: la biblioteca de "
                                "transferencias HTTP (libcurl) de este equipo no acepta las autoridades de "
                                "certificación de ") +
                     caFileShown(request) +
                     (set == CURLE_UNKNOWN_OPTION || set == CURLE_NOT_BUILT_IN
                          ? QStringLiteral("; se necesita la versión 7.77 o posterior.")
                          : QStringLiteral(": ") + transferFailure(set)));
        // Clearing the default file and directory leaves the blob's certificates as the only
        // trusted authorities.
        curl().curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
        curl().curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    curl().curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorBuffer);
    curl().curl_easy_setopt(e, CURLOPT_HTTPHEADER, list.get());
    // libcurl's connect timeout also covers name resolution, so the two budgets are added; for
    // example, 5000 + 10000 gives 15000 ms.
    curl().curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                            long(request.timeouts.resolve) + long(request.timeouts.connect));
    // A length announced past the limit is refused before the body comes.
    curl().curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(exchange.limit));
    curl().curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    curl().curl_easy_setopt(e, CURLOPT_WRITEDATA, &exchange);
    curl().curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    curl().curl_easy_setopt(e, CURLOPT_HEADERDATA, &exchange);
    if (method == "GET") {
        curl().curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl().curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
        if (method != "POST") curl().curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.constData());
        curl().curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl().curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        // libcurl keeps this pointer without copying the data. body is the caller's reference,
        // which stays alive until perform returns.
        curl().curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.constData());
    }

    curl().curl_multi_add_handle(multi.get(), e);
    // Detach is declared after easy and multi, so it is destroyed first. The handle is therefore
    // removed from the multi before either is cleaned up, whether perform returns or throws.
    struct Detach {
        CURLM* m;
        CURL* e;
        ~Detach() { curl().curl_multi_remove_handle(m, e); }
    } detach{multi.get(), e};
    const Clock::time_point start = Clock::now();
    // lastSent stays unset until the connection is up. It then marks the last time the upload
    // count moved.
    std::optional<Clock::time_point> lastSent;
    curl_off_t uploaded = 0;
    bool requestSent = false;
    Clock::time_point sentAt;

    for (;;) {
        int running = 0;
        // running drops to 0 when the transfer ends, whether it succeeded or failed. The result is
        // read after the loop.
        curl().curl_multi_perform(multi.get(), &running);
        if (running == 0) break;

        // Which wait are we in? The transfer's own clocks say what has been done.
        curl_off_t resolved = 0, connected = 0, ready = 0, up = 0;
        // These timers are in microseconds from the start and stay 0 until their stage is done.
        // That is how the loop tells which wait is under way.
        curl().curl_easy_getinfo(e, CURLINFO_NAMELOOKUP_TIME_T, &resolved);
        curl().curl_easy_getinfo(e, CURLINFO_CONNECT_TIME_T, &connected);
        curl().curl_easy_getinfo(e, CURLINFO_PRETRANSFER_TIME_T, &ready);
        curl().curl_easy_getinfo(e, CURLINFO_SIZE_UPLOAD_T, &up);
        const qint64 elapsed = millisecondsSince(start);
        // The deadline spans all hops, so time spent on earlier redirects is counted here too.
        if (Clock::now() > deadline)
            fail(kTimeout, QStringLiteral("Se superó el tiempo máximo de la solicitud a ") + url);
        if (resolved == 0 && connected == 0) {
            if (elapsed > request.timeouts.resolve)
                fail(kTimeout, QStringLiteral("Se agotó el tiempo para encontrar el servidor de ") + url);
        } else if (connected == 0) {
            // The connect budget counts from the end of the lookup. For example, resolved 300000
            // µs is 300 ms, so at elapsed 5300 ms the connection has taken 5000 ms.
            if (elapsed - resolved / 1000 > request.timeouts.connect)
                fail(kTimeout, QStringLiteral("Se agotó el tiempo para conectar con el servidor de ") + url);
        } else if (!requestSent) {
            // The send timeout restarts each time the upload count moves, so it limits a stall
            // rather than the whole upload.
            if (!lastSent || up != uploaded) {
                uploaded = up;
                lastSent = Clock::now();
            }
            // For a bodiless GET, the request counts as sent as soon as the pretransfer time is
            // set.
            if (ready != 0 && uploaded >= body.size()) {
                requestSent = true;
                sentAt = Clock::now();
            } else if (millisecondsSince(*lastSent) > request.timeouts.send) {
                fail(kTimeout, QStringLiteral("Se agotó el tiempo para enviar la solicitud a ") + url);
            }
        } else {
            // Receiving is timed from the later of the send completion and the last byte in.
            // lastReceived starts at the clock's epoch, so before any data arrives sentAt is used.
            const Clock::time_point last = std::max(sentAt, exchange.lastReceived);
            if (millisecondsSince(last) > request.timeouts.receive)
                fail(kTimeout, QStringLiteral("Se agotó el tiempo de espera de la respuesta de ") + url);
        }
        // Waits up to 20 ms or until the connection has activity, so the timeouts above are
        // checked at least that often.
        curl().curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
    }

    CURLcode result = CURLE_OK;
    int left = 0;
    // Only one handle is attached, so at most one done message carries the transfer's result.
    while (CURLMsg* message = curl().curl_multi_info_read(multi.get(), &left)) {
        if (message->msg == CURLMSG_DONE) result = message->data.result;
    }
    // This is checked before the generic code, because a refusal by take surfaces from libcurl as
    // a write error.
    if (exchange.tooLarge || result == CURLE_FILESIZE_EXCEEDED) failTooLarge(url, exchange.limit);
    if (headerTooLarge(result, exchange))
        fail(kResponseTooLarge,
             QStringLiteral(
                 "Un encabezado de la respuesta de %1 supera el tamaño máximo permitido (%2 bytes).")
                 .arg(url)
                 .arg(CURL_MAX_HTTP_HEADER));
    // Past this point the transfer succeeded at the transport level. Any HTTP status, including
    // 4xx and 5xx, is returned rather than thrown.
    if (result != CURLE_OK) failWith(result, e, errorBuffer, url, parsed.host(), caFileShown(request));

    Response response;
    long status = 0;
    curl().curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    response.headers = std::move(exchange.headers);
    response.body = std::move(exchange.body);
    // The URL of this hop, so after redirects the caller sees where the reply actually came from.
    response.url = url;
    return response;
}

// Only these five statuses are followed. 300 and 304 are returned as they are.
bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// The first match wins, compared without regard to case. A missing header and an empty value both
// come back empty.
QByteArray Response::header(const QByteArray& name) const {
    for (const Header& h : headers) {
        if (core::sameText(h.first, name)) return h.second;
    }
    return {};
}

// The body is read as UTF-8 unless a charset from the Latin-1 family is recognised.
QString Response::text() const {
    const QByteArray type = header("Content-Type").toLower();
    const qsizetype at = type.indexOf("charset=");
    if (at >= 0) {
        QByteArray charset = type.mid(at + 8);
        charset = charset.left(charset.indexOf(';')).trimmed();
        if (charset.startsWith('"')) charset = charset.mid(1, charset.size() - 2);
        // All three names decode through the Windows-1252 table.
        if (charset == "iso-8859-1" || charset == "latin1" || charset == "windows-1252")
            return core::fromWindows1252(body);
    }
    return QString::fromUtf8(body);
}

QString origin(const QString& url) {
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || scheme.isEmpty() || parsed.host().isEmpty()) return {};
    const int port = parsed.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
    return scheme + QStringLiteral("://") + parsed.host().toLower() + u':' + QString::number(port);
}

// An empty Transport restores the libcurl path.
void setTransport(Transport t) { transport() = std::move(t); }

Response send(const Request& request) {
    // An installed transport receives the request untouched. No header, authorities or redirect
    // handling below runs for it.
    if (const Transport& t = transport()) return t(request);
    QString missing;
    // The library is loaded here, before perform and the deleters rely on curl() returning a
    // loaded API.
    if (!curlApi(&missing)) fail(kConnectionError, missing);
    // A line break in a header would let a value add headers or a body of its own.
    for (const Header& h : request.headers) {
        // A name containing a colon is refused because onHeader splits header lines at the first
        // colon.
        if (h.first.isEmpty() || h.first.contains(':') || (h.first + h.second).contains('\r') ||
            (h.first + h.second).contains('\n') || (h.first + h.second).contains('\0'))
            fail(kInvalidHeader, QStringLiteral("Un encabezado de la solicitud no es válido."));
    }
    // Read once for every address of the request, through the one place that opens handed-in files: one
    // of an open database's own files is refused there, unopened.
    QByteArray authorities;
    // The authorities are read once, capped at kMaxAuthoritiesBytes, and reused for every hop.
    if (QString refusal; !request.caFile.isEmpty() &&
                         !core::readHandedFile(request.caFile, authorities,
                                               {kMaxAuthoritiesBytes, caFileShown(request)}, &refusal)) {
        // For one of the open database's own files, the refusal text is shown on its own, without
        // the connection prefix.
        if (core::isHeldDatabaseFile(request.caFile)) fail(kSecureFailure, refusal);
        fail(kSecureFailure,
             QStringLiteral("No se pudo establecer una conexión segura con el servidor: no se "
                            "pudieron leer las autoridades de certificación. ") +
                 refusal);
    }
    QString url = request.url;
    QByteArray method = request.method;
    QByteArray body = request.body;
    QList<Header> headers = request.headers;
    // Every hop is compared with this first origin, not with the previous hop's.
    const QString first = origin(url);
    // A negative total counts as 0, and a total above kMaxTotalMilliseconds is capped at that
    // ceiling.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::clamp(
                                                          request.timeouts.total, 0, kMaxTotalMilliseconds));

    for (int hop = 0;; ++hop) {
        Response response = perform(request, authorities, url, method, body, headers, deadline);
        // With followRedirects off, the redirect reply itself is returned to the caller.
        if (!request.followRedirects || !isRedirect(response.status)) return response;
        const QByteArray location = response.header("Location");
        if (location.isEmpty()) return response;

        const QUrl next = QUrl(url).resolved(QUrl::fromEncoded(location));
        const QString scheme = next.scheme().toLower();
        const bool downgrade = QUrl(url).scheme().toLower() == u"https" && scheme == u"http";
        // A redirect that leaves http(s), or drops TLS, is not followed: the caller gets the reply itself.
        if ((scheme != u"http" && scheme != u"https") || downgrade) return response;
        // This check comes after the scheme test, so a refused scheme still returns the reply even
        // on the last allowed hop.
        if (hop >= kMaxRedirects)
            fail(kRedirectFailed, QStringLiteral("Demasiadas redirecciones desde ") + request.url);

        // Once a hop leaves the first origin, only headers named in forwardedHeaders survive. The
        // removal is permanent for all later hops, even one that returns to the first origin.
        if (origin(next.toString()) != first) {
            headers.removeIf([&](const Header& h) {
                return std::none_of(request.forwardedHeaders.begin(), request.forwardedHeaders.end(),
                                    [&](const QByteArray& name) { return core::sameText(h.first, name); });
            });
        }
        // 303 always switches to GET without a body, and 301 or 302 do so only after a POST. 307
        // and 308 resend the same method and body.
        if (response.status == 303 ||
            ((response.status == 301 || response.status == 302) && method == "POST")) {
            method = "GET";
            body.clear();
        }
        // The encoded form is stored, so the next perform parses it in strict mode.
        url = QString::fromUtf8(next.toEncoded());
    }
}

} // namespace http
