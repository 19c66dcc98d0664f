/*
 * Runs a loopback HTTP or HTTPS server for tests on a thread of its own. The first use of
 * Certificates::shared runs the openssl command to make authorities and server certificates in a
 * temporary folder that lives for the whole process. The constructor starts the thread, which
 * listens on a port the system picks, hands that port back through a promise, and serves accepted
 * descriptors one after another. For each connection, serve optionally runs the TLS handshake for
 * identity_, reads one request, stores it under mutex_, asks handler_ for a Reply and writes it in
 * the reply's mode. Setting stop_ from the destructor ends the accept loop and every wait inside
 * serve.
 */
#include "platform/http/HttpsTestServer.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace testhttp {
namespace {

// Waits up to 120 s. A timeout, crash or nonzero exit adds a non-fatal test failure that quotes
// openssl's stderr and returns false, so callers can chain steps with &&.
bool runOpenssl(const QStringList& args, const QString& folder) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << args.join(u' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// A certificate authority "<name>-ca.pem" with its key, and a server certificate "<name>-server.pem"
// for 127.0.0.1 and localhost that it issued.
bool makeAuthority(const QString& folder, const QString& name,
                   const QString& altNames = QStringLiteral("IP:127.0.0.1,DNS:localhost"),
                   const QString& serverName = QStringLiteral("server")) {
    // For example, name "prueba" with the default serverName gives "prueba-ca" and
    // "prueba-server", and files such as prueba-ca.pem, prueba-server.key and
    // prueba-server-ext.cnf in folder.
    const QString ca = name + QStringLiteral("-ca");
    const QString server = name + u'-' + serverName;
    const QString extensions = folder + u'/' + server + QStringLiteral("-ext.cnf");
    // The extension file is written before any openssl run because the final signing step reads it
    // through -extfile; if it cannot be opened, nothing is generated.
    QFile ext(extensions);
    if (!ext.open(QIODevice::WriteOnly)) return false;
    ext.write("subjectAltName=" + altNames.toUtf8() +
              "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n");
    ext.close();
    // A second call with the same name finds the existing CA and skips making it, thanks to the
    // short-circuit of ||. This is how the wrong-name certificate gets signed by the trusted
    // "prueba" authority instead of a new one.
    const bool caMade = QFile::exists(folder + u'/' + ca + QStringLiteral(".pem"));
    // A P-256 EC key written without a passphrase (-nodes); startTls loads it as QSsl::Ec.
    const QStringList ecKey = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                               QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    return (caMade ||
            runOpenssl(
                QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey +
                    QStringList{
                        QStringLiteral("-keyout"), ca + QStringLiteral(".key"), QStringLiteral("-out"),
                        ca + QStringLiteral(".pem"), QStringLiteral("-days"), QStringLiteral("2"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=Autoridad de prueba ") + name,
                        QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                        QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                folder)) &&
           runOpenssl(QStringList{QStringLiteral("req")} + ecKey +
                          QStringList{QStringLiteral("-keyout"), server + QStringLiteral(".key"),
                                      QStringLiteral("-out"), server + QStringLiteral(".csr"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
                      folder) &&
           runOpenssl(
               {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                server + QStringLiteral(".csr"), QStringLiteral("-CA"), ca + QStringLiteral(".pem"),
                QStringLiteral("-CAkey"), ca + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"),
                QStringLiteral("-out"), server + QStringLiteral(".pem"), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-extfile"), extensions},
               folder);
}

// Hands accepted sockets over as descriptors, so they can become TLS sockets.
class DescriptorServer : public QTcpServer {
public:
    // Filled by incomingConnection and drained by the server thread's loop; both run on that
    // thread.
    QList<qintptr> pending;

protected:
    // Keeps the raw descriptor instead of letting QTcpServer wrap it, so serve can give it to a
    // QSslSocket.
    void incomingConnection(qintptr descriptor) override { pending.append(descriptor); }
};

// Any status not listed gets the generic phrase, so 403 is sent as "HTTP/1.1 403 Status".
QByteArray reasonOf(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 401: return "Unauthorized";
        case 404: return "Not Found";
        case 428: return "Precondition Required";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

} // namespace

// Function-local statics are initialised once, so openssl runs only on the first call, and the
// folder with its files lives until the program exits. If any step fails, the lambda returns with
// every path empty.
const Certificates& Certificates::shared() {
    static QTemporaryDir folder;
    static Certificates made = [] {
        Certificates c;
        const QString f = folder.path();
        // "prueba" must come before the third call, which reuses its CA; "otra" makes an authority
        // of its own.
        if (!folder.isValid() || !makeAuthority(f, QStringLiteral("prueba")) ||
            !makeAuthority(f, QStringLiteral("otra")) ||
            !makeAuthority(f, QStringLiteral("prueba"), QStringLiteral("DNS:otro.ejemplo"),
                           QStringLiteral("wrongname")))
            return c;
        c.caFile = f + QStringLiteral("/prueba-ca.pem");
        c.serverCert = f + QStringLiteral("/prueba-server.pem");
        c.serverKey = f + QStringLiteral("/prueba-server.key");
        c.otherCaFile = f + QStringLiteral("/otra-ca.pem");
        c.otherCert = f + QStringLiteral("/otra-server.pem");
        c.otherKey = f + QStringLiteral("/otra-server.key");
        c.wrongNameCert = f + QStringLiteral("/prueba-wrongname.pem");
        c.wrongNameKey = f + QStringLiteral("/prueba-wrongname.key");
        return c;
    }();
    // This is checked on every call, so after a failed generation every test that needs
    // certificates fails, not only the first.
    EXPECT_FALSE(made.caFile.isEmpty()) << "the test certificates could not be made";
    return made;
}

// Linear scan with a case-insensitive name match that returns the first match. An absent header
// and an empty value both give an empty array; hasHeader tells them apart.
QByteArray ReceivedRequest::header(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    }
    return {};
}

bool ReceivedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// port.get() blocks until the thread has called listen and set the promise, so port() and url()
// are usable as soon as the constructor returns.
HttpsTestServer::HttpsTestServer(Handler handler, Identity identity)
    : handler_(std::move(handler)), identity_(identity) {
    // Makes the certificates on the calling thread before serving starts, so a client's first
    // handshake does not wait on openssl.
    Certificates::shared();
    std::promise<quint16> listening;
    std::future<quint16> port = listening.get_future();
    thread_ = std::thread([this, &listening] {
        DescriptorServer server;
        // Port 0 lets the system choose. On failure, 0 is handed back so the check after
        // port.get() fails, and the thread ends.
        const bool ok = server.listen(QHostAddress::LocalHost, 0);
        listening.set_value(ok ? server.serverPort() : 0);
        if (!ok) return;
        // Polls in 50 ms steps so stop_ is noticed quickly. Connections are served one at a time,
        // so a Silent, Trickle or Endless reply holds later clients until it ends.
        while (!stop_) {
            if (server.pending.isEmpty() && !server.waitForNewConnection(50)) continue;
            while (!server.pending.isEmpty()) serve(server.pending.takeFirst());
        }
    });
    port_ = port.get();
    EXPECT_NE(port_, 0) << "the test server could not listen";
}

// stop_ breaks every 50 ms wait loop in the thread, and joining before the members are destroyed
// keeps handler_ and mutex_ alive while the thread uses them.
HttpsTestServer::~HttpsTestServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

QString HttpsTestServer::url(const QString& host) const {
    return (identity_ == Identity::Plain ? QStringLiteral("http://") : QStringLiteral("https://")) + host +
           u':' + QString::number(port_);
}

// Returns a copy taken under the lock, because serve appends from the server thread.
QList<ReceivedRequest> HttpsTestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// OtherAuthority uses the otra files and WrongName the prueba-wrongname files; Trusted (and Plain,
// which never gets here) uses prueba-server. If the key file is missing, false is returned and
// serve drops the connection.
bool HttpsTestServer::startTls(QSslSocket& socket) const {
    const Certificates& c = Certificates::shared();
    const QString cert = identity_ == Identity::OtherAuthority ? c.otherCert
                         : identity_ == Identity::WrongName    ? c.wrongNameCert
                                                               : c.serverCert;
    const QString key = identity_ == Identity::OtherAuthority ? c.otherKey
                        : identity_ == Identity::WrongName    ? c.wrongNameKey
                                                              : c.serverKey;
    QFile keyFile(key);
    if (!keyFile.open(QIODevice::ReadOnly)) return false;
    socket.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
    socket.setLocalCertificate(cert);
    socket.setPeerVerifyMode(QSslSocket::VerifyNone); // no client certificates are asked for
    socket.startServerEncryption();
    // Waits up to 5 s for the handshake to finish.
    return socket.waitForEncrypted(5000); // false: the client refused the certificate, say
}

void HttpsTestServer::serve(qintptr descriptor) {
    // Serves exactly one request on this connection and then closes it.
    QSslSocket socket; // without encryption started, a plain socket
    if (!socket.setSocketDescriptor(descriptor)) return;
    if (identity_ != Identity::Plain && !startTls(socket)) return;

    // The head, then as much body as Content-Length says.
    QByteArray data;
    // A single 10 s deadline, counted from accept, covers reading the head and the body.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Appends what has arrived and waits up to 50 ms for more. It returns false when stopped, past
    // the deadline or disconnected, but bytes read in that call are still kept.
    auto readMore = [&] {
        data += socket.readAll();
        if (socket.waitForReadyRead(50)) data += socket.readAll();
        return !stop_ && std::chrono::steady_clock::now() < deadline &&
               socket.state() == QAbstractSocket::ConnectedState;
    };
    // If the blank line never arrives, the connection is dropped without recording a request.
    while (!data.contains("\r\n\r\n")) {
        if (!readMore()) return;
    }
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    // Splitting on '\n' and trimming each line accepts both CRLF and bare LF heads.
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    ReceivedRequest request;
    // "GET /a?b=1 HTTP/1.1" gives method "GET" and target "/a?b=1"; missing words become empty
    // through value().
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0) request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // A missing or non-numeric Content-Length converts to 0, so no body is awaited.
    const qsizetype length = request.header("Content-Length").toLongLong();
    // The +4 skips the blank line. If reading stops early, the body holds only what arrived, and
    // the request is still recorded.
    while (data.size() - headEnd - 4 < length) {
        if (!readMore()) break;
    }
    // Bytes past the announced length are dropped. With headEnd 40 and length 5, the body is bytes
    // 44 to 48.
    request.body = data.mid(headEnd + 4, length);
    {
        // The request is recorded before the handler runs, so requests() shows it even for Silent
        // replies.
        std::lock_guard lock(mutex_);
        requests_.append(request);
    }

    // With no handler, the default Reply is sent: 200, no headers, empty body, Complete.
    const Reply reply = handler_ ? handler_(request) : Reply{};
    // Silent only waits without answering, until the client closes or the server stops.
    if (reply.mode == Reply::Mode::Silent) {
        while (!stop_ && socket.state() == QAbstractSocket::ConnectedState) socket.waitForReadyRead(50);
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonOf(reply.status) + "\r\n";
    for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
    // Endless omits the length, so together with Connection: close the client can only see the end
    // when the connection closes.
    if (reply.mode != Reply::Mode::Endless)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    const auto connected = [&] { return !stop_ && socket.state() == QAbstractSocket::ConnectedState; };
    // Hands bytes to the socket and waits until they left it (or the client did).
    const auto push = [&](const QByteArray& bytes) {
        socket.write(bytes);
        // Counts both unencrypted bytes still queued and encrypted bytes not yet handed to the
        // kernel, so a write counts as finished only when both are empty.
        const auto pending = [&] { return socket.bytesToWrite() + socket.encryptedBytesToWrite(); };
        while (connected() && pending() > 0) socket.waitForBytesWritten(50);
        // A write cut off by a disconnect is not added to sent_.
        if (pending() == 0) sent_ += bytes.size();
        return connected();
    };
    switch (reply.mode) {
        case Reply::Mode::Endless: {
            // An empty body streams 64 KiB chunks of 'x'. sent_ accumulates across every reply of
            // this server, head bytes included, so once 256 MiB have gone out in total, later
            // Endless replies send only their head.
            const QByteArray chunk = reply.body.isEmpty() ? QByteArray(64 * 1024, 'x') : reply.body;
            if (!push(out)) return;
            while (sent_ < Reply::kEndlessCap && push(chunk)) {}
            break;
        }
        case Reply::Mode::Trickle: {
            if (!push(out)) return;
            // After each byte it waits trickleMilliseconds in 50 ms steps; the default 1000 gives
            // 20 waits, so a 3-byte body takes about 3 s.
            for (const char byte : reply.body) {
                if (!push(QByteArray(1, byte))) return;
                for (int waited = 0; waited < reply.trickleMilliseconds && connected(); waited += 50)
                    socket.waitForReadyRead(50);
                if (!connected()) return;
            }
            break;
        }
        default:
            // Truncated sends half the body rounded down, so a 5-byte body sends 2 bytes while
            // Content-Length says 5.
            push(out + (reply.mode == Reply::Mode::Truncated ? reply.body.left(reply.body.size() / 2)
                                                             : reply.body));
    }
    // Waits up to 1 s for the close to finish before the socket is destroyed.
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.waitForDisconnected(1000);
}

} // namespace testhttp
