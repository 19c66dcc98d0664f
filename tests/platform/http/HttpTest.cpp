/*
 * Tests http::send against HttpsTestServer, a local server that records every request it receives
 * and answers with a scripted Reply. The server runs plain or over TLS, with a certificate from
 * the trusted test authority, from another authority, or for a wrong name. requestTo builds each
 * request so that it trusts only the test authority's file. failureOf turns the AppError that send
 * raises into its number, so tests compare it with the http::k constants. The tests cover what
 * reaches the server, which failures are raised and how their Spanish descriptions read, size and
 * time limits, redirects and header forwarding, the replaceable transport, and when libcurl is
 * loaded.
 */
#include "platform/http/Http.h"
#include "platform/http/HttpsTestServer.h"
#include "support/SinBiblioteca.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

using testhttp::Certificates;
using testhttp::HttpsTestServer;
using testhttp::ReceivedRequest;
using testhttp::Reply;

namespace {

// A reply that never ends: the client must stop at its own limit.
Reply endlessReply(const ReceivedRequest&) {
    Reply reply;
    // Endless mode keeps streaming until Reply::kEndlessCap. bytesSent stays under that cap only
    // if the client left first.
    reply.mode = Reply::Mode::Endless;
    return reply;
}

http::Request requestTo(const QString& url) {
    http::Request r;
    r.url = url;
    // Naming the test authority's file lets every Trusted server verify. Clearing caFile makes
    // send fall back to the system's store.
    r.caFile = Certificates::shared().caFile;
    return r;
}

// The number of the failure send() raises; 0 when it returns.
long failureOf(const http::Request& r, QString* description = nullptr) {
    // Only AppError is caught; anything else send throws leaves the test as an exception.
    try {
        http::send(r);
    } catch (const core::AppError& e) {
        if (description) *description = e.description();
        return e.number();
    }
    // 0 stands for success; the failure numbers the tests expect are the named http::k constants.
    return 0;
}

TEST(Http, GetSendsHeadersInOrderAndReadsTheReply) {
    HttpsTestServer server([](const ReceivedRequest&) {
        return Reply{200, {{"Content-Type", "application/json; charset=utf-8"}}, "{\"a\":\"ñ\"}"};
    });
    http::Request r = requestTo(server.url() + QStringLiteral("/point/integration-api/devices"));
    // The server records each header, and each value is checked by name below.
    r.headers = {{"Authorization", "Bearer T-1"}, {"Accept", "application/json"}};
    const http::Response reply = http::send(r);

    EXPECT_EQ(reply.status, 200);
    // text() must decode the body as UTF-8, so the ñ comes back as one character.
    EXPECT_EQ(reply.text(), QStringLiteral("{\"a\":\"ñ\"}"));
    ASSERT_EQ(server.requests().size(), 1);
    const ReceivedRequest got = server.requests().first();
    EXPECT_EQ(got.method, "GET");
    EXPECT_EQ(got.target, "/point/integration-api/devices");
    EXPECT_EQ(got.header("Authorization"), "Bearer T-1");
    EXPECT_EQ(got.header("Accept"), "application/json");
    EXPECT_TRUE(got.body.isEmpty());
}

TEST(Http, PostSendsTheBodyWholeWithoutAskingToContinue) {
    HttpsTestServer server([](const ReceivedRequest&) { return Reply{201, {}, "  ticket  "}; });
    http::Request r = requestTo(server.url() + QStringLiteral("/api"));
    r.method = "POST";
    r.body = QByteArray(5000, 'x'); // past the size where a client would wait for "100 Continue"
    r.headers = {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}};
    const http::Response reply = http::send(r);

    EXPECT_EQ(reply.status, 201);
    EXPECT_EQ(reply.body, "  ticket  ");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].body, QByteArray(5000, 'x'));
    // No Expect header shows the body went straight after the headers, without waiting for the
    // server's consent.
    EXPECT_FALSE(server.requests()[0].hasHeader("Expect"));
}

TEST(Http, AnyStatusIsAReplyNotAFailure) {
    // Error statuses come back as an ordinary Response with their body; only failures of the
    // transfer itself raise.
    for (const int status : {401, 404, 428, 500}) {
        HttpsTestServer server([status](const ReceivedRequest&) { return Reply{status, {}, "detalle"}; });
        const http::Response reply = http::send(requestTo(server.url() + QStringLiteral("/x")));
        EXPECT_EQ(reply.status, status);
        EXPECT_EQ(reply.body, "detalle");
    }
}

TEST(Http, ACertificateOfAnUnknownAuthorityIsRefused) {
    HttpsTestServer server([](const ReceivedRequest&) { return Reply{}; },
                           HttpsTestServer::Identity::OtherAuthority);
    // The certificate comes from another authority than the one in caFile, so the handshake fails
    // and the server records nothing.
    EXPECT_EQ(failureOf(requestTo(server.url() + QStringLiteral("/x"))), http::kSecureFailure);
    // Nor does the system's store know the test authority.
    http::Request systemStore = requestTo(server.url() + QStringLiteral("/x"));
    // An empty caFile means the system's authorities are used.
    systemStore.caFile.clear();
    EXPECT_EQ(failureOf(systemStore), http::kSecureFailure);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(Http, TheHostNameMustMatchTheCertificate) {
    // Issued by the trusted authority, but for another name.
    HttpsTestServer server([](const ReceivedRequest&) { return Reply{}; },
                           HttpsTestServer::Identity::WrongName);
    EXPECT_EQ(failureOf(requestTo(server.url() + QStringLiteral("/x"))), http::kSecureFailure);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(Http, ATruncatedReplyIsAFailure) {
    HttpsTestServer server([](const ReceivedRequest&) {
        Reply reply{200, {}, QByteArray(4000, 'a')};
        reply.mode = Reply::Mode::Truncated;
        return reply;
    });
    // Truncated mode closes before the announced 4000 bytes arrive; a short body must raise
    // kConnectionError, not pass as a reply.
    EXPECT_EQ(failureOf(requestTo(server.url() + QStringLiteral("/x"))), http::kConnectionError);
}

TEST(Http, AServerThatNeverAnswersEndsWithTheReceiveTimeout) {
    HttpsTestServer server([](const ReceivedRequest&) {
        Reply reply;
        reply.mode = Reply::Mode::Silent;
        return reply;
    });
    http::Request r = requestTo(server.url() + QStringLiteral("/x"));
    // Elapsed milliseconds are compared with the default receive wait, so this wait of 300 must
    // end the request well before that default.
    r.timeouts.receive = 300;
    QElapsedTimer clock;
    clock.start();
    QString description;
    EXPECT_EQ(failureOf(r, &description), http::kTimeout);
    // Ended by the wait it was given, not by the default one, however loaded the machine is.
    EXPECT_LT(clock.elapsed(), http::Timeouts{}.receive);
    EXPECT_TRUE(description.contains(QStringLiteral("respuesta"))) << description.toStdString();
    // The request did arrive (the server's thread may record it a moment after the client gave up).
    QElapsedTimer wait;
    wait.start();
    while (server.requests().isEmpty() && wait.elapsed() < 60000) QThread::msleep(10);
    EXPECT_EQ(server.requests().size(), 1);
}

// Plain and TLS: the transfer stops at the limit, whatever the server still has to send.
class HttpLimits : public ::testing::TestWithParam<HttpsTestServer::Identity> {};

TEST_P(HttpLimits, AnEndlessReplyStopsAtTheSizeLimit) {
    // GetParam picks Plain or Trusted, so each limit is checked both without and with TLS.
    HttpsTestServer server(endlessReply, GetParam());
    http::Request r = requestTo(server.url());
    // 1024 × 1024 = 1048576, the number the description must quote.
    r.maxResponseBytes = 1024 * 1024;
    QString description;
    EXPECT_EQ(failureOf(r, &description), http::kResponseTooLarge);
    EXPECT_TRUE(description.contains(QStringLiteral("1048576 bytes"))) << description.toStdString();
    // The client took no more than the limit: what went out past it is what the sockets' buffers held
    // when it left, nowhere near the server's whole stream.
    EXPECT_LT(server.bytesSent(), r.maxResponseBytes + 32 * 1024 * 1024);
    EXPECT_LT(server.bytesSent(), Reply::kEndlessCap);

    // A length announced past the limit, and a reply that fits exactly.
    HttpsTestServer announced(
        [](const ReceivedRequest&) {
            return Reply{200, {}, QByteArray(5000, 'a')};
        },
        GetParam());
    http::Request small = requestTo(announced.url());
    small.maxResponseBytes = 4000;
    // The body is 5000 bytes: a limit of 4000 refuses it and 10000 accepts it whole. This shows
    // that the size announced ahead is checked as well as the bytes counted.
    EXPECT_EQ(failureOf(small), http::kResponseTooLarge);
    small.maxResponseBytes = 10000;
    EXPECT_EQ(http::send(small).body, QByteArray(5000, 'a'));
}

TEST_P(HttpLimits, ASlowReplyStopsAtTheTotalTimeLimit) {
    HttpsTestServer server(
        [](const ReceivedRequest&) {
            Reply reply{200, {}, QByteArray(100, 'a')};
            reply.mode = Reply::Mode::Trickle; // one byte a second: never idle for the receive wait
            return reply;
        },
        GetParam());
    http::Request r = requestTo(server.url());
    // At one byte a second, 100 bytes would take 100 s. The total limit of 1500 ms ends the
    // request while the receive wait never runs out.
    r.timeouts.total = 1500;
    QString description;
    EXPECT_EQ(failureOf(r, &description), http::kTimeout);
    EXPECT_TRUE(description.startsWith(QStringLiteral("Se superó el tiempo máximo de la solicitud")))
        << description.toStdString();
    // Some bytes went out, so the limit stopped a transfer already under way and not the
    // connection.
    EXPECT_GT(server.bytesSent(), 0);
}

TEST_P(HttpLimits, ALimitPastTheCeilingIsTakenAsTheCeiling) {
    HttpsTestServer server(endlessReply, GetParam());
    http::Request r = requestTo(server.url());
    r.maxResponseBytes = 8LL * 1024 * 1024 * 1024; // a typo's 8 GiB
    QString description;
    EXPECT_EQ(failureOf(r, &description), http::kResponseTooLarge);
    // 67108864 is 64 × 1024 × 1024. The description quotes this ceiling, not the 8 GiB asked for,
    // so a larger limit is cut down to the ceiling.
    EXPECT_TRUE(description.contains(QStringLiteral("(67108864 bytes)"))) << description.toStdString();
    EXPECT_LT(server.bytesSent(), http::kMaxResponseBytesCeiling + 32 * 1024 * 1024);
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, HttpLimits,
                         ::testing::Values(HttpsTestServer::Identity::Plain,
                                           HttpsTestServer::Identity::Trusted));

// Every failure the operator may read is told in Spanish: none of the transfer library's English
// details reaches the description.
TEST(Http, FailuresAreDescribedInSpanish) {
    QTcpServer probe;
    // Listening on port 0 gets a free port from the system. Closing it again leaves a URL where
    // nothing listens.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QString closed = QStringLiteral("https://127.0.0.1:") + QString::number(probe.serverPort());
    probe.close();
    HttpsTestServer unknown([](const ReceivedRequest&) { return Reply{}; },
                            HttpsTestServer::Identity::OtherAuthority);
    HttpsTestServer wrongName([](const ReceivedRequest&) { return Reply{}; },
                              HttpsTestServer::Identity::WrongName);
    HttpsTestServer truncated([](const ReceivedRequest&) {
        Reply reply{200, {}, QByteArray(4000, 'a')};
        reply.mode = Reply::Mode::Truncated;
        return reply;
    });
    // One header line past the size the transfer takes, well inside the size limit of the reply.
    HttpsTestServer bigHeader([](const ReceivedRequest&) {
        // 200 × 1024 bytes in one header exceeds the 102400-byte header limit quoted in the
        // expected description.
        return Reply{200, {{"X-Relleno", QByteArray(200 * 1024, 'h')}}, "x"};
    });

    const QString secure = QStringLiteral("No se pudo establecer una conexión segura con el servidor: ");
    struct Case {
        QString url;
        QString caFile;
        long number;
        QString description;
    };
    const QString ca = Certificates::shared().caFile;
    // Each case fixes both the number and the full Spanish description, so any English text from
    // the library would fail the exact match.
    const std::vector<Case> cases = {
        {unknown.url(), ca, http::kSecureFailure,
         secure + QStringLiteral("el certificado del servidor no fue emitido por una autoridad de "
                                 "certificación de confianza.")},
        {wrongName.url(), ca, http::kSecureFailure,
         secure + QStringLiteral("el certificado del servidor no corresponde al nombre 127.0.0.1.")},
        {unknown.url(), QStringLiteral("/no/existe/ca.pem"), http::kSecureFailure,
         secure + QStringLiteral("no se pudieron leer las autoridades de certificación. No existe el archivo "
                                 "/no/existe/ca.pem.")},
        {closed, ca, http::kCannotConnect,
         QStringLiteral("No se pudo conectar con el servidor de ") + closed +
             QStringLiteral(": rechazó la conexión o no está disponible.")},
        {truncated.url(), ca, http::kConnectionError,
         QStringLiteral("Se interrumpió la conexión con el servidor: la respuesta llegó incompleta.")},
        {bigHeader.url(), ca, http::kResponseTooLarge,
         QStringLiteral("Un encabezado de la respuesta de ") + bigHeader.url() +
             QStringLiteral(" supera el tamaño máximo permitido (102400 bytes).")},
    };
    for (const Case& c : cases) {
        http::Request r = requestTo(c.url);
        r.caFile = c.caFile;
        QString description;
        EXPECT_EQ(failureOf(r, &description), c.number) << c.description.toStdString();
        EXPECT_EQ(description, c.description);
    }
}

TEST(Http, ATransportSetForTestsTakesTheRequests) {
    // The function given replaces the real transfer: its replies are returned and its exceptions,
    // such as bad_alloc, pass through unchanged.
    http::setTransport([](const http::Request& r) {
        if (r.url.endsWith(u'x')) throw std::bad_alloc();
        return http::Response{204, {}, {}, r.url};
    });
    EXPECT_EQ(http::send(requestTo(QStringLiteral("https://127.0.0.1:1/a"))).status, 204);
    EXPECT_THROW(http::send(requestTo(QStringLiteral("https://127.0.0.1:1/x"))), std::bad_alloc);
    // An empty function brings back the real transfer, shown by the ftp address being refused as
    // kInvalidUrl.
    http::setTransport({});
    EXPECT_EQ(failureOf(requestTo(QStringLiteral("ftp://127.0.0.1/x"))), http::kInvalidUrl);
}

TEST(Http, AClosedPortCannotBeConnected) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    // The port was free and is closed again, so the connection is refused.
    const quint16 port = probe.serverPort();
    probe.close();
    EXPECT_EQ(failureOf(requestTo(QStringLiteral("https://127.0.0.1:") + QString::number(port))),
              http::kCannotConnect);
}

TEST(Http, AddressesThatAreNotHttpAreRefusedBeforeAnythingIsSent) {
    // No server is needed: other schemes, an address without a host and plain text are all refused
    // before any connection.
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "https://", "no es una direccion"})
        EXPECT_EQ(failureOf(requestTo(QString::fromLatin1(url))), http::kInvalidUrl) << url;
}

TEST(Http, AHeaderCannotCarryALineBreak) {
    HttpsTestServer server([](const ReceivedRequest&) { return Reply{}; });
    for (const QByteArray& value :
         {QByteArray("Bearer a\r\nX-Otro: 1"), QByteArray("a\nb"), QByteArray("a\0b", 3)}) {
        http::Request r = requestTo(server.url() + QStringLiteral("/x"));
        r.headers = {{"Authorization", value}};
        EXPECT_EQ(failureOf(r), http::kInvalidHeader);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(Http, OnlyHeadersMarkedAsForwardableFollowARedirectToAnotherOrigin) {
    // Another host name for the same server (localhost for 127.0.0.1), and another port.
    HttpsTestServer other([](const ReceivedRequest&) { return Reply{200, {}, "otro"}; });
    for (const bool otherHost : {true, false}) {
        HttpsTestServer first([&](const ReceivedRequest& req) {
            // /inicio leads to /mismo on the same origin, then /mismo leads to /fin either on
            // localhost at the same port or on the other server.
            if (req.target == "/inicio") return Reply{302, {{"Location", "/mismo"}}, {}};
            if (req.target == "/fin") return Reply{200, {}, "otro"};
            const QString next = otherHost ? first.url(QStringLiteral("localhost")) : other.url();
            return Reply{302, {{"Location", (next + QStringLiteral("/fin")).toUtf8()}}, {}};
        });
        const qsizetype before = other.requests().size();
        http::Request r = requestTo(first.url() + QStringLiteral("/inicio"));
        r.headers = {{"Authorization", "Bearer secreto"},
                     {"X-Api-Key", "clave"},
                     {"Accept", "application/json"},
                     {"x-sin-secreto", "1"}};
        // The names differ in case from the headers set, so the marked names must match without
        // regard to case.
        r.forwardedHeaders = {"accept", "X-Sin-Secreto"};
        const http::Response reply = http::send(r);

        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "otro");
        const QList<ReceivedRequest> got = first.requests();
        // The same origin keeps every header.
        ASSERT_GE(got.size(), 2);
        EXPECT_EQ(got[1].target, "/mismo");
        EXPECT_EQ(got[1].header("Authorization"), "Bearer secreto");
        EXPECT_EQ(got[1].header("X-Api-Key"), "clave");
        // The other server keeps its requests across both turns, so its new request sits at the
        // count taken before this turn.
        const ReceivedRequest last = otherHost ? got.value(2) : other.requests().value(before);
        EXPECT_EQ(last.target, "/fin");
        EXPECT_FALSE(last.hasHeader("Authorization")) << otherHost;
        EXPECT_FALSE(last.hasHeader("X-Api-Key")) << otherHost;
        EXPECT_EQ(last.header("Accept"), "application/json") << otherHost;
        EXPECT_EQ(last.header("X-Sin-Secreto"), "1") << otherHost;
    }
    // Marked as nothing, nothing of the caller's goes.
    HttpsTestServer server([&](const ReceivedRequest& req) {
        if (req.target == "/fin") return Reply{200, {}, {}};
        return Reply{307, {{"Location", (server.url(QStringLiteral("localhost")) + "/fin").toUtf8()}}, {}};
    });
    http::Request r = requestTo(server.url() + QStringLiteral("/inicio"));
    r.headers = {{"X-Api-Key", "clave"}, {"Accept", "application/json"}};
    EXPECT_EQ(http::send(r).status, 200);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_FALSE(server.requests()[1].hasHeader("X-Api-Key"));
    // NE, not absence: the client may send an Accept of its own after the caller's is dropped.
    EXPECT_NE(server.requests()[1].header("Accept"), "application/json");
}

TEST(Http, ARequestThatFollowsNoRedirectGetsTheRedirectItself) {
    HttpsTestServer server([](const ReceivedRequest&) { return Reply{307, {{"Location", "/otra"}}, {}}; });
    http::Request r = requestTo(server.url() + QStringLiteral("/api"));
    r.method = "POST";
    r.body = "a=1";
    // With redirects off, the 307 itself is the reply and only one request reaches the server.
    r.followRedirects = false;
    const http::Response reply = http::send(r);
    EXPECT_EQ(reply.status, 307);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(Http, ARedirectFromHttpsToHttpIsNotFollowed) {
    HttpsTestServer server([](const ReceivedRequest&) {
        // Moving from https to plain http is not followed, so the 301 comes back and port 1 is
        // never tried.
        return Reply{301, {{"Location", "http://127.0.0.1:1/claro"}}, {}};
    });
    EXPECT_EQ(http::send(requestTo(server.url() + QStringLiteral("/x"))).status, 301);
}

TEST(Http, Origin) {
    // The host is lowercased and the scheme's default port is added; a relative address has no
    // origin and gives an empty string.
    EXPECT_EQ(http::origin(QStringLiteral("https://Ejemplo.com/x")),
              QStringLiteral("https://ejemplo.com:443"));
    EXPECT_EQ(http::origin(QStringLiteral("http://ejemplo.com:8080")),
              QStringLiteral("http://ejemplo.com:8080"));
    EXPECT_EQ(http::origin(QStringLiteral("/relativa")), QString());
}

bool curlMapped() {
    // /proc/self/maps lists every file mapped into the process, so finding libcurl there means it
    // has been loaded.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcurl");
}

// libcurl is loaded at the first request, not with the program: the same test runs three times. Here it
// starts itself again twice: in a fresh process, where nothing maps libcurl until send() (KV_PRUEBA_CURL
// "fresco"), and where libcurl's file cannot be loaded ("sin"), where a request fails with a description
// that says what to install.
TEST(Http, LibcurlIsLoadedAtTheFirstRequestAndItsAbsenceIsDescribed) {
    // Empty in the normal run, which starts this same test again in the two modes below.
    const QString modo = qEnvironmentVariable("KV_PRUEBA_CURL");
    const QString prueba =
        QStringLiteral("--gtest_filter=Http.LibcurlIsLoadedAtTheFirstRequestAndItsAbsenceIsDescribed");
    if (modo == u"fresco") {
        EXPECT_FALSE(curlMapped()) << "mapped before any request";
        // The address is refused, yet libcurl must be mapped afterwards, so even a refused request
        // loads it.
        EXPECT_EQ(failureOf(requestTo(QStringLiteral("http://"))), http::kInvalidUrl);
        EXPECT_TRUE(curlMapped()) << "not mapped after a request";
        return;
    }
    if (modo == u"sin") {
        QString descripcion;
        // No server is needed at port 9: with libcurl unable to load, send fails as
        // kConnectionError before any connection.
        EXPECT_EQ(failureOf(requestTo(QStringLiteral("https://127.0.0.1:9/")), &descripcion),
                  http::kConnectionError);
        EXPECT_TRUE(descripcion.contains(QStringLiteral("Instale libcurl"))) << descripcion.toStdString();
        return;
    }
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* m : {"fresco", "sin"}) {
        entorno.insert(QStringLiteral("KV_PRUEBA_CURL"), QString::fromLatin1(m));
        testsupport::Corrida corrida;
        if (std::string(m) == "fresco") {
            QProcess proceso;
            proceso.setProcessEnvironment(entorno);
            // The filter runs only this test in the child, with the mode in its environment.
            proceso.start(QCoreApplication::applicationFilePath(), {prueba});
            ASSERT_TRUE(proceso.waitForFinished(300000));
            // A crash counts as -1, so it cannot pass for exit code 0.
            corrida.codigo = proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
            corrida.salida = QString::fromLocal8Bit(proceso.readAllStandardOutput());
        } else {
            // When correrSinBiblioteca cannot run the program with this file unloadable, it
            // returns false with a reason, and the mode is skipped with a printed note.
            const QString biblioteca = testsupport::archivoDeBiblioteca(QStringLiteral("curl"), 4);
            ASSERT_FALSE(biblioteca.isEmpty()) << "libcurl is not installed";
            QString motivo;
            if (!testsupport::correrSinBiblioteca(biblioteca, QCoreApplication::applicationFilePath(),
                                                  {prueba}, entorno, &corrida, &motivo)) {
                std::printf("without libcurl not run: %s\n", qPrintable(motivo));
                continue;
            }
        }
        EXPECT_EQ(corrida.codigo, 0) << m << corrida.salida.toStdString() << corrida.errores.toStdString();
        // Exactly one passed test shows the filter matched and the child's branch for that mode
        // ran.
        EXPECT_TRUE(corrida.salida.contains(QStringLiteral("[  PASSED  ] 1 test")))
            << m << corrida.salida.toStdString();
    }
}

} // namespace
