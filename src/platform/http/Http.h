#pragma once

// Synchronous HTTP requests with the four waits of a Windows HTTP request object: name resolution,
// connection, sending and receiving, each with its own time limit. The caller's thread blocks until the
// reply or a time-out.
//
// Always on, whatever the caller asks: TLS certificate and host-name verification (against the system's
// authorities, or only those of caFile when it is given), a ceiling on the size of a reply and on the whole
// time of a request, so that no server can hold the caller or fill its memory. Never: proxies, or a header
// the caller did not mark as forwardable carried to another scheme, host or port by a redirect. Redirects
// from https to http are not followed.

#include "platform/core/AppError.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace http {

// Time limits in milliseconds. Sending and receiving count from the last byte that moved, as a
// Windows request object's do.
struct Timeouts {
    int resolve = 5000;
    int connect = 5000;
    int send = 10000;
    int receive = 30000;
    // The whole request, redirects included, however steadily the bytes move: a server that trickles its
    // reply still lets the caller go. At most kMaxTotalMilliseconds.
    int total = 60000;
};

// The largest reply taken (head and body of one exchange); the replies the program asks for are kilobytes.
constexpr qint64 kDefaultMaxResponseBytes = 4 * 1024 * 1024;
// Ceilings no request can lift: a larger maxResponseBytes or timeouts.total is taken as these.
constexpr qint64 kMaxResponseBytesCeiling = 64 * 1024 * 1024;
constexpr int kMaxTotalMilliseconds = 10 * 60 * 1000;
// The largest authorities' file taken: the transfer library accepts no larger blob of them (libcurl's
// limit on any text or blob an option is handed, 8,000,000 bytes).
constexpr qint64 kMaxAuthoritiesBytes = 8000000;

using Header = QPair<QByteArray, QByteArray>;

struct Request {
    QByteArray method = "GET";
    QString url;
    QList<Header> headers; // sent in this order
    // Names (any case) of the headers that may follow a redirect to another origin; every other header
    // stays with the origin it was meant for.
    QList<QByteArray> forwardedHeaders;
    QByteArray body; // sent as is (POST and the like)
    bool followRedirects = true;
    Timeouts timeouts;
    // Past it the transfer stops with kResponseTooLarge; at most kMaxResponseBytesCeiling.
    qint64 maxResponseBytes = kDefaultMaxResponseBytes;
    // PEM file of the authorities to trust (native path); empty: the system's. Read as any file the
    // operator hands in (core/HandedFile.h), at most kMaxAuthoritiesBytes, and only its bytes reach the
    // transfer library.
    QString caFile;
    // The name of caFile as the operator gave it (a setting's text, before it was taken from the program
    // folder), which the messages name; empty: caFile.
    QString caFileAsGiven;
};

struct Response {
    int status = 0;
    QList<Header> headers; // of the last reply, names as the server wrote them
    QByteArray body;
    QString url; // the address that gave this reply (after redirects)

    // The first header of that name (any case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    // The body as text: in the charset of the Content-Type (ISO-8859-1 and Windows-1252 are read as
    // Windows-1252), UTF-8 otherwise.
    QString text() const;
};

// Error numbers of the failures send() raises, those of a Windows request object.
enum ErrorNumber : long {
    kTimeout = 12002,
    kInvalidUrl = 12005,
    kNameNotResolved = 12007,
    kCannotConnect = 12029,
    kConnectionError = 12030,
    kInvalidHeader = 12153,
    kResponseTooLarge = 12184, // the request object's "response drain overflow"
    kRedirectFailed = 12156,
    kSecureFailure = 12175,
};

// Sends the request and waits for the whole reply. Any reply, whatever its status, is returned; a
// failure to get one (bad address, a header name or value holding a line break, name not found, refused
// connection, time-out, certificate not trusted, a reply cut short or too large, a header past the size
// the transfer takes) throws core::AppError with one of the numbers above and a description for a person
// in Spanish, source "http".
Response send(const Request& request);

// Test seam: while a transport is set, send() hands every request to it instead of the network, and
// whatever it returns or throws is send()'s. An empty function goes back to the network.
using Transport = std::function<Response(const Request&)>;
void setTransport(Transport transport);

// The scheme, host and port of an address, lower-cased, with the scheme's default port filled in
// ("https://Ejemplo.com/x" -> "https://ejemplo.com:443"). Empty for an address that has none.
QString origin(const QString& url);

} // namespace http
