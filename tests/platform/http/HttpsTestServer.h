#pragma once

// A small HTTPS (or plain HTTP) server on 127.0.0.1 for the tests of everything that talks HTTP. It runs on a
// thread of its own (the client under test blocks its caller), answers each request with what the test's
// handler returns, and keeps every request it read. Its certificate is issued at test time by a certificate
// authority that Debian's openssl makes for the run; clients trust that authority through its CA file.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class QSslSocket;

namespace testhttp {

// Files made once per test run in a private temporary folder.
struct Certificates {
    QString caFile;     // the authority that issued the server's certificate
    QString serverCert; // for 127.0.0.1 and localhost
    QString serverKey;
    QString otherCaFile; // an authority that issued nothing the server shows
    QString otherCert;   // a server certificate of that other authority
    QString otherKey;
    QString wrongNameCert; // issued by the trusted authority for "otro.ejemplo" only
    QString wrongNameKey;

    // Made on first use; fails the test (and the ones after it) when openssl cannot make them.
    static const Certificates& shared();
};

struct ReceivedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The first header of that name (any case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

struct Reply {
    enum class Mode {
        Complete,  // the whole reply, then the connection closes
        Truncated, // Content-Length announces the whole body, half of it is sent, then it closes
        Silent,    // nothing is answered; the connection stays open until the server stops
        Endless,   // no length; the body repeats without end, as fast as the client takes it, until the
                   // client leaves or kEndlessCap bytes went out
        Trickle,   // the whole length announced, then one byte of the body per trickleMilliseconds
    };
    static constexpr qint64 kEndlessCap = 256LL * 1024 * 1024;
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Mode mode = Mode::Complete;
    int trickleMilliseconds = 1000;
};

class HttpsTestServer {
public:
    using Handler = std::function<Reply(const ReceivedRequest&)>;

    // The certificate the server shows; Plain: none, the server speaks plain HTTP.
    enum class Identity { Trusted, OtherAuthority, WrongName, Plain };

    // Listens at once on 127.0.0.1 with a port of the system's choosing.
    explicit HttpsTestServer(Handler handler, Identity identity = Identity::Trusted);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    quint16 port() const { return port_; }
    // "https://127.0.0.1:<port>" ("http://" for a plain server); another host name for the same server.
    QString url(const QString& host = QStringLiteral("127.0.0.1")) const;
    QList<ReceivedRequest> requests() const;
    // Bytes of replies the socket took so far (head and body), whether or not the client read them.
    qint64 bytesSent() const { return sent_; }

private:
    void serve(qintptr descriptor);
    bool startTls(QSslSocket& socket) const;

    Handler handler_;
    Identity identity_;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<qint64> sent_{0};
    mutable std::mutex mutex_;
    QList<ReceivedRequest> requests_;
    std::thread thread_;
};

} // namespace testhttp
