/*
 * Tests for opening a KovoCore module from a workstation command: reading the --app address, its
 * base and its module, encoding form values, and AbrirModuloKovoCore, which posts the logged-in
 * connection and user values as a form to /api/qpx/auth-ticket under the base and then launches
 * the browser in app mode on /qpx/consume with the returned ticket. The fixture stores the test
 * authorities' file, sets the global connection and user values, fixes COMPUTERNAME, replaces the
 * station launcher with a recorder, and puts a fake browser first on PATH. Each test then answers
 * through an HTTPS test server or a replaced transport and checks what was sent, shown through
 * ui_, saved or launched.
 */
#include "online/ModKovoCore.h"

#include "config/Programa.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/http/Http.h"
#include "platform/http/HttpsTestServer.h"
#include "platform/station/Station.h"
#include "support/Entorno.h"
#include "support/ProgramDb.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <new>
#include <optional>

using namespace kv;
using testhttp::HttpsTestServer;
using testhttp::ReceivedRequest;
using testhttp::Reply;

namespace {

TEST(KovoCoreDirecciones, PartesDelComando) {
    struct Caso {
        const char* comando;
        const char* direccion;
        const char* base;
        const char* modulo;
    };
    // The cases show that the --app switch matches in any case, that single or double quotes are
    // removed and blanks inside them kept, and that an unclosed quote takes the rest of the text.
    // Without a path, the base is the whole address and the module is empty. Without a scheme, or
    // with only blanks after the switch, both are empty.
    const Caso casos[] = {
        {"msedge --app=https://kc.ejemplo.com:8443/ventas?directo=1",
         "https://kc.ejemplo.com:8443/ventas?directo=1", "https://kc.ejemplo.com:8443", "ventas"},
        {"msedge --APP='https://h:1/a/b?directo=1#x' --otra cosa", "https://h:1/a/b?directo=1#x",
         "https://h:1", "a/b"},
        {"msedge --app=\"https://h/a b?directo=1\"", "https://h/a b?directo=1", "https://h", "a b"},
        {"msedge --app=https://h?directo=1", "https://h?directo=1", "https://h?directo=1", ""},
        {"msedge --app=h/ventas", "h/ventas", "", ""},
        {"msedge ventas", "", "", ""},
        {"msedge --app=   ", "", "", ""},
        {"msedge --app=\"https://h/sin-cierre", "https://h/sin-cierre", "https://h", "sin-cierre"},
    };
    for (const Caso& c : casos) {
        const QString direccion = ExtraerUrlApp(QString::fromUtf8(c.comando));
        EXPECT_EQ(direccion, QString::fromUtf8(c.direccion)) << c.comando;
        EXPECT_EQ(BaseDeUrl(direccion), QString::fromUtf8(c.base)) << c.comando;
        EXPECT_EQ(ModuloDeUrl(direccion), QString::fromUtf8(c.modulo)) << c.comando;
    }
}

// Each code point becomes its UTF-8 bytes as uppercase %XX, and only letters, digits and "-._~"
// are left as they are. A space is %20, not '+'. The emoji, two UTF-16 units in a QString, gives
// one four-byte sequence.
TEST(KovoCoreDirecciones, UrlEncodeCodificaUtf8PorPuntoDeCodigo) {
    const std::pair<const char*, const char*> casos[] = {
        {"a b", "a%20b"},         {"+", "%2B"},       {"ñ", "%C3%B1"},       {"A-z.0_~", "A-z.0_~"},
        {"/=&?", "%2F%3D%26%3F"}, {"€", "%E2%82%AC"}, {"😀", "%F0%9F%98%80"}, {"", ""},
    };
    // An empty text encodes to an empty text.
    for (const auto& [texto, codificado] : casos)
        EXPECT_EQ(UrlEncode(QString::fromUtf8(texto)), QString::fromLatin1(codificado)) << texto;
}

// The fields of a form body, in order, decoded.
QList<QPair<QString, QString>> campos(const QByteArray& cuerpo) {
    // Pairs are kept in body order, so a comparison also checks the order of the fields.
    QList<QPair<QString, QString>> lista;
    for (const QByteArray& par : cuerpo.split('&')) {
        const qsizetype igual = par.indexOf('=');
        // The name is taken as is. fromPercentEncoding leaves a '+' as it is, which matches
        // UrlEncode writing a space as %20.
        lista.append({QString::fromLatin1(par.left(igual)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(par.mid(igual + 1)))});
    }
    return lista;
}

class KovoCoreTest : public testsupport::ProgramDb {
protected:
    // The stored authorities' file lets the program trust the HTTPS test server's certificate; a
    // server with another authority is still refused.
    void SetUp() override {
        guardar(QStringLiteral("HTTP_ARCHIVO_CA"), testhttp::Certificates::shared().caFile);
        valores();
        // The earlier COMPUTERNAME is kept so TearDown can put it back; a null value means it was
        // not set.
        equipo_ = qgetenv("COMPUTERNAME");
        qputenv("COMPUTERNAME", "PC-CAJA");
        // The recorder stores each launch as the program, a blank, and the arguments joined by
        // '|', and returns arranca_, so a test can make the launch fail.
        station::setLauncher([this](const QString& programa, const QStringList& argumentos) {
            lanzados_ << programa + u' ' + argumentos.join(u'|');
            return arranca_;
        });
        // The workstation's browser: the first one the finder looks for, ahead of any on the machine.
        navegador_ = carpetaNavegador_.filePath(QStringLiteral("microsoft-edge"));
        // The fake browser is an empty shell script that only its owner can run; the launch check
        // expects its full path, so the finder must pick it over any browser on the machine.
        QFile archivo(navegador_);
        ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
        archivo.write("#!/bin/sh\n");
        archivo.close();
        archivo.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // PATH is prefixed with the script's folder. It is held in an optional so it is set only
        // here and ended in TearDown.
        path_.emplace("PATH", carpetaNavegador_.path() + QDir::listSeparator() +
                                  QString::fromLocal8Bit(qgetenv("PATH")));
    }
    // The connection and user values of a logged-in run.
    static void valores() {
        gDB().gServidor = QStringLiteral("SRV1\\SQLEXPRESS");
        gDB().gDBName = QStringLiteral("EMPRESA");
        gDB().gUsuario = QStringLiteral("sa");
        gDB().gUserPassWord = QStringLiteral("clave sql&=");
        gUsuarioLogeado = QStringLiteral("ANA");
        gPassword = QStringLiteral("cláve😀");
    }
    // The launcher is cleared and COMPUTERNAME restored, or removed if it was not set, so later
    // tests see the machine as before.
    void TearDown() override {
        station::setLauncher({});
        path_.reset();
        if (equipo_.isNull())
            qunsetenv("COMPUTERNAME");
        else
            qputenv("COMPUTERNAME", equipo_);
    }

    // The default path carries the two-level module "ventas/caja" and directo=1, which
    // AbrirModuloKovoCore requires before it sends anything.
    QString comando(const HttpsTestServer& s,
                    const QString& ruta = QStringLiteral("/ventas/caja?directo=1")) const {
        return QStringLiteral("msedge --app=") + s.url() + ruta;
    }
    // "title | text" for each message, so a whole list can be compared at once.
    QStringList mensajes() const {
        QStringList t;
        for (const auto& m : ui_.messages()) t << m.title + QStringLiteral(" | ") + m.text;
        return t;
    }

    QByteArray equipo_;
    QTemporaryDir carpetaNavegador_;
    QString navegador_;
    std::optional<testsupport::Entorno> path_;
    QStringList lanzados_;
    // Set to false to make the recorded launch report a failure.
    bool arranca_ = true;
};

TEST_F(KovoCoreTest, PideElTicketYAbreElModuloEnModoApp) {
    // The ticket comes back padded with blanks and CRLF. It is trimmed to "TK+/1=" and then
    // encoded into t= as "TK%2B%2F1%3D".
    HttpsTestServer servidor([](const ReceivedRequest&) { return Reply{200, {}, "  TK+/1=  \r\n"}; });
    EXPECT_TRUE(AbrirModuloKovoCore(comando(servidor), true));

    ASSERT_EQ(servidor.requests().size(), 1);
    const ReceivedRequest pedido = servidor.requests().first();
    EXPECT_EQ(pedido.method, "POST");
    EXPECT_EQ(pedido.target, "/api/qpx/auth-ticket");
    EXPECT_EQ(pedido.header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(pedido.header("Accept"), "text/plain");
    // These are the eight fields in the order they are sent. The session name is the executable
    // name, the user and COMPUTERNAME, joined by '|'.
    const QList<QPair<QString, QString>> esperados = {
        {QStringLiteral("servidor"), QStringLiteral("SRV1\\SQLEXPRESS")},
        {QStringLiteral("baseDatos"), QStringLiteral("EMPRESA")},
        {QStringLiteral("usuarioSql"), QStringLiteral("sa")},
        {QStringLiteral("passwordSql"), QStringLiteral("clave sql&=")},
        {QStringLiteral("usuarioSistema"), QStringLiteral("ANA")},
        {QStringLiteral("passwordSistema"), QStringLiteral("cláve😀")},
        {QStringLiteral("modulo"), QStringLiteral("ventas/caja")},
        {QStringLiteral("nombreSesion"), NombreEjecutable() + QStringLiteral("|ANA|PC-CAJA")},
    };
    EXPECT_EQ(campos(pedido.body), esperados);
    // This checks the raw body: 'á' is sent as %C3%A1 and the emoji as four bytes, not as UTF-16
    // halves.
    EXPECT_TRUE(pedido.body.contains("passwordSistema=cl%C3%A1ve%F0%9F%98%80"));

    EXPECT_EQ(lanzados_, QStringList{navegador_ + QStringLiteral(" --app=") + servidor.url() +
                                     QStringLiteral("/qpx/consume?t=TK%2B%2F1%3D")});
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// Without COMPUTERNAME, the eighth field (index 7) ends with the host name from QSysInfo. The
// second check makes sure that name is not empty, so the comparison really tests something.
TEST_F(KovoCoreTest, SinComputernameElNombreDeSesionLlevaElNombreDelEquipo) {
    qunsetenv("COMPUTERNAME");
    HttpsTestServer servidor([](const ReceivedRequest&) { return Reply{200, {}, "T"}; });
    EXPECT_TRUE(AbrirModuloKovoCore(comando(servidor), true));
    ASSERT_EQ(servidor.requests().size(), 1);
    const auto enviados = campos(servidor.requests()[0].body);
    ASSERT_EQ(enviados.size(), 8);
    EXPECT_EQ(enviados[7].second, NombreEjecutable() + QStringLiteral("|ANA|") + QSysInfo::machineHostName());
    EXPECT_FALSE(QSysInfo::machineHostName().isEmpty());
}

// Three commands are ignored and return false: one without directo, one without the --app switch,
// and one without a module. directo is matched in any case, so only the last call sends, which
// gives a request count of one and no messages.
TEST_F(KovoCoreTest, UnComandoSinDirectoNoSeToca) {
    HttpsTestServer servidor([](const ReceivedRequest&) { return Reply{200, {}, "T"}; });
    EXPECT_FALSE(AbrirModuloKovoCore(comando(servidor, QStringLiteral("/ventas")), true));
    EXPECT_FALSE(AbrirModuloKovoCore(QStringLiteral("msedge https://h/ventas?directo=1"), true));
    EXPECT_FALSE(AbrirModuloKovoCore(comando(servidor, QStringLiteral("?directo=1")), true)); // no module
    EXPECT_TRUE(AbrirModuloKovoCore(comando(servidor, QStringLiteral("/v?DIRECTO=1")), true));
    EXPECT_EQ(servidor.requests().size(), 1);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// The first reply is 428. The program asks for the id once, trims " 7 " to 7, and repeats the
// request with idBaseCentral appended as the last field. The id is then saved as KOVOCORE_IDBASE
// in the DATOS group.
TEST_F(KovoCoreTest, Estado428PideElIdUnaVezYRepiteConEl) {
    int respuestas = 0;
    HttpsTestServer servidor([&](const ReceivedRequest&) {
        return ++respuestas == 1 ? Reply{428, {}, "falta id"} : Reply{200, {}, "T"};
    });
    ui_.queueInput(QStringLiteral(" 7 "));
    EXPECT_TRUE(AbrirModuloKovoCore(comando(servidor), true));

    ASSERT_EQ(ui_.inputs().size(), 1);
    EXPECT_EQ(ui_.inputs()[0].title, QStringLiteral("KovoCore - Falta un dato de configuracion"));
    ASSERT_EQ(servidor.requests().size(), 2);
    EXPECT_FALSE(servidor.requests()[0].body.contains("idBaseCentral"));
    EXPECT_TRUE(servidor.requests()[1].body.endsWith("&idBaseCentral=7"));
    EXPECT_EQ(
        filas(QStringLiteral("SELECT GRUPO, VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'KOVOCORE_IDBASE'")),
        QStringList{QStringLiteral("DATOS|7")});
    EXPECT_EQ(lanzados_.size(), 1);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// Every reply is 428. After the one question and one retry, the program shows a critical message
// ending in the configuration hint and launches nothing.
TEST_F(KovoCoreTest, Estado428RepetidoMuestraElMensajeSinVolverAPreguntar) {
    HttpsTestServer servidor([](const ReceivedRequest&) { return Reply{428, {}, {}}; });
    ui_.queueInput(QStringLiteral("12"));
    EXPECT_TRUE(AbrirModuloKovoCore(comando(servidor), true));
    EXPECT_EQ(ui_.inputs().size(), 1);
    EXPECT_EQ(servidor.requests().size(), 2);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("KovoCore"));
    EXPECT_EQ(ui_.messages()[0].flags, ui::kCritical);
    EXPECT_TRUE(ui_.messages()[0].text.endsWith(
        QStringLiteral("Pista: Falta configurar Cfg(\"KOVOCORE_IDBASE\") en este equipo (Id de la base en "
                       "KOVO_CENTRAL).")));
    EXPECT_TRUE(lanzados_.isEmpty());
}

// Each answer is refused before a retry, so only the first request reaches the server and one
// message is added. "99999999999" is above the 32-bit int limit of 2147483647, so the saving step
// reports an overflow. Nothing is saved in any case.
TEST_F(KovoCoreTest, IdDeBaseQueNoSirveNoRepiteElPedido) {
    const std::pair<const char*, const char*> casos[] = {
        {"0", "El Id de base no es valido."},
        {"-3", "El Id de base no es valido."},
        {"siete", "El Id de base tiene que ser un numero."},
        {"", "No se configuro el Id de base."},
        {"99999999999", "No se pudo guardar el Id de base.\r\nDesbordamiento"},
    };
    for (const auto& [respuesta, mensaje] : casos) {
        HttpsTestServer servidor([](const ReceivedRequest&) { return Reply{428, {}, {}}; });
        ui_.queueInput(QString::fromUtf8(respuesta));
        const qsizetype antes = ui_.messages().size();
        EXPECT_TRUE(AbrirModuloKovoCore(comando(servidor), false));
        EXPECT_EQ(servidor.requests().size(), 1) << respuesta;
        ASSERT_EQ(ui_.messages().size(), antes + 1) << respuesta;
        EXPECT_TRUE(ui_.messages().last().text.startsWith(QString::fromUtf8(mensaje))) << respuesta;
    }
    EXPECT_TRUE(filasConfig(QStringLiteral("KOVOCORE_IDBASE")).isEmpty());
}

// Every status gets the same report: status, called URL, base, module, SQL server and database,
// user, and a hint for that status. A 307 with a Location header is reported and not followed.
TEST_F(KovoCoreTest, EstadosDeFalloConSuPista) {
    const std::pair<int, const char*> casos[] = {
        {400, "La solicitud llego a KovoCore, pero algun dato enviado no es valido."},
        {401, "KovoCore rechazo las credenciales o permisos."},
        {403, "KovoCore rechazo las credenciales o permisos."},
        {404, "No existe el endpoint en esa URL."},
        {405, "El endpoint existe, pero no acepta POST."},
        {503, "KovoCore recibio la solicitud pero fallo del lado servidor."},
        {307, "Revisar respuesta HTTP y logs de KovoCore."}, // the ticket request follows no redirect
    };
    for (const auto& [status, pista] : casos) {
        HttpsTestServer servidor([status = status](const ReceivedRequest&) {
            return Reply{status, {{"Location", "/otra"}}, QByteArray(800, 'r')};
        });
        const qsizetype antes = ui_.messages().size();
        EXPECT_TRUE(AbrirModuloKovoCore(comando(servidor), true));
        EXPECT_EQ(servidor.requests().size(), 1);
        ASSERT_EQ(ui_.messages().size(), antes + 1);
        const QString texto = ui_.messages().last().text;
        const QString url = servidor.url() + QStringLiteral("/api/qpx/auth-ticket");
        EXPECT_TRUE(
            texto.startsWith(QStringLiteral("No se pudo obtener el ticket de KovoCore.\r\n\r\nHTTP: ") +
                             QString::number(status) + QStringLiteral("\r\nURL llamada: ") + url +
                             QStringLiteral("\r\nURL base: ") + servidor.url() +
                             QStringLiteral("\r\nModulo: ventas/caja\r\nServidor/Base SQL: "
                                            "SRV1\\SQLEXPRESS / EMPRESA\r\nUsuario sistema: ANA\r\n\r\n"
                                            "Pista: ") +
                             QString::fromUtf8(pista)))
            << texto.toStdString();
        // The 800-character body ends the message cut to its last 500 characters.
        EXPECT_TRUE(texto.endsWith(QStringLiteral("\r\n\r\nRespuesta KovoCore:\r\n") + QString(500, u'r')));
        // Neither password ever appears in the report.
        EXPECT_FALSE(texto.contains(QStringLiteral("clave sql")) || texto.contains(QStringLiteral("cláve")));
    }
    EXPECT_TRUE(ui_.inputs().isEmpty());
    EXPECT_TRUE(lanzados_.isEmpty());
}

TEST_F(KovoCoreTest, DatosFaltantesONoSegurosNoEnvianNada) {
    HttpsTestServer servidor([](const ReceivedRequest&) { return Reply{200, {}, "T"}; });
    struct Caso {
        QString comando;
        std::function<void()> preparar;
        QString mensaje;
    };
    const QString url = servidor.url();
    // The cases are a password of only blanks (taken as missing), an empty server, plain http to a
    // public name, a host with a blank inside quotes, user info before the host, and a scheme
    // other than https or http. Each message names the base.
    const std::vector<Caso> casos = {
        {comando(servidor), [] { gPassword = QStringLiteral("  "); },
         QStringLiteral("Falta clave del sistema.")},
        {comando(servidor), [] { gDB().gServidor.clear(); }, QStringLiteral("Falta servidor SQL.")},
        {QStringLiteral("msedge --app=http://kc.ejemplo.com/ventas?directo=1"), [] {},
         QStringLiteral(
             "KovoCore debe usarse por https para enviar las credenciales: http://kc.ejemplo.com")},
        {QStringLiteral("msedge --app=\"https://kc.ejemplo.com --x/ventas?directo=1\""), [] {},
         QStringLiteral("La direccion de KovoCore no es valida: https://kc.ejemplo.com --x")},
        {QStringLiteral("msedge --app=https://usuario@kc.ejemplo.com/ventas?directo=1"), [] {},
         QStringLiteral("La direccion de KovoCore no es valida: https://usuario@kc.ejemplo.com")},
        {QStringLiteral("msedge --app=ftp://kc.ejemplo.com/ventas?directo=1"), [] {},
         QStringLiteral("La direccion de KovoCore no es valida: ftp://kc.ejemplo.com")},
    };
    for (const Caso& c : casos) {
        valores();
        c.preparar();
        EXPECT_TRUE(AbrirModuloKovoCore(c.comando, true));
        ASSERT_FALSE(ui_.messages().isEmpty());
        EXPECT_EQ(ui_.messages().last().text, c.mensaje);
    }
    EXPECT_TRUE(servidor.requests().isEmpty());
}

TEST_F(KovoCoreTest, HttpSoloHaciaEsteEquipo) {
    QTcpServer cerrado;
    ASSERT_TRUE(cerrado.listen(QHostAddress::LocalHost, 0));
    const QString puerto = QString::number(cerrado.serverPort());
    cerrado.close();
    EXPECT_TRUE(AbrirModuloKovoCore(
        QStringLiteral("msedge --app=http://127.0.0.1:") + puerto + QStringLiteral("/ventas?directo=1"),
        true));
    ASSERT_EQ(ui_.messages().size(), 1);
    // Sent, and refused by the closed port.
    EXPECT_TRUE(ui_.messages()[0].text.startsWith(
        QStringLiteral("No se pudo solicitar el ticket a KovoCore.\r\nURL: http://127.0.0.1:") + puerto +
        QStringLiteral(
            "/api/qpx/auth-ticket\r\nModulo: ventas\r\nBase: SRV1\\SQLEXPRESS / EMPRESA\r\nDetalle: ")))
        << ui_.messages()[0].text.toStdString();
}

// Plain http carries the credentials only inside the installation's own network; https goes anywhere.
TEST_F(KovoCoreTest, HttpSoloEnLaRedPropia) {
    QStringList pedidos;
    // The transport is replaced so each address is recorded without any network, and answers 200
    // with ticket "T".
    http::setTransport([&pedidos](const http::Request& r) {
        pedidos << r.url;
        return http::Response{200, {}, "T", r.url};
    });
    // Allowed are single-label names, loopback, 10/8, 172.16 to 172.31, 192.168, 169.254,
    // fc00::/7, fe80::/10 and IPv4-mapped private addresses; bordering ranges such as 172.15,
    // 172.32, 192.169 and fe00:: are refused. Numeric forms are read as addresses first:
    // 3232235777 = 192·2^24 + 168·2^16 + 1·256 + 1, and 2056 = 8·256 + 8.
    const std::pair<const char*, bool> casos[] = {
        {"http://servidor:5000", true},
        {"http://localhost", true},
        {"http://127.0.0.1:8080", true},
        {"http://192.168.1.10:8080", true},
        {"http://10.20.30.40", true},
        {"http://172.16.0.1", true},
        {"http://172.31.255.254", true},
        {"http://169.254.10.20", true},
        {"http://[::1]:5000", true},
        {"http://[fd12:3456::1]", true},
        {"http://[fc00::5]", true},
        {"http://[fe80::1]", true},
        {"http://[::ffff:192.168.1.1]", true},
        {"http://3232235777", true}, // 192.168.1.1 written as one number
        {"https://kc.ejemplo.com", true},
        {"https://8.8.8.8", true},
        {"http://kc.ejemplo.com", false},
        {"http://servidor.empresa", false},
        {"http://8.8.8.8", false},
        {"http://172.15.255.254", false},
        {"http://172.32.0.1", false},
        {"http://192.169.0.1", false},
        {"http://11.0.0.1", false},
        {"http://[2001:db8::1]", false},
        {"http://[fe00::1]", false},
        {"http://[::ffff:8.8.8.8]", false},
        {"http://134744072", false},  // 8.8.8.8 written as one number
        {"http://0x08080808", false}, // and in hexadecimal
        {"http://8.8.2056", false},   // and in three parts
    };
    for (const auto& [base, envia] : casos) {
        pedidos.clear();
        lanzados_.clear();
        const qsizetype antes = ui_.messages().size();
        const QString direccion = QString::fromLatin1(base);
        EXPECT_TRUE(AbrirModuloKovoCore(
            QStringLiteral("msedge --app=") + direccion + QStringLiteral("/ventas?directo=1"), true));
        // An allowed address sends exactly one request and launches once with no message. A
        // refused one sends nothing and shows the https message with the base.
        if (envia) {
            EXPECT_EQ(pedidos, QStringList{direccion + QStringLiteral("/api/qpx/auth-ticket")}) << base;
            EXPECT_EQ(lanzados_.size(), 1) << base;
            EXPECT_EQ(ui_.messages().size(), antes) << base;
        } else {
            EXPECT_TRUE(pedidos.isEmpty()) << base;
            ASSERT_EQ(ui_.messages().size(), antes + 1) << base;
            EXPECT_EQ(
                ui_.messages().last().text,
                QStringLiteral("KovoCore debe usarse por https para enviar las credenciales: ") + direccion);
        }
    }
}

// The certificate comes from an authority other than the stored file, so the secure connection
// fails before any request is received. One message is shown and nothing is launched.
TEST_F(KovoCoreTest, UnServidorDeCertificadoDesconocidoNoRecibeCredenciales) {
    HttpsTestServer servidor(
        [](const ReceivedRequest&) {
            return Reply{200, {}, "T"};
        },
        HttpsTestServer::Identity::OtherAuthority);
    EXPECT_TRUE(AbrirModuloKovoCore(comando(servidor), true));
    EXPECT_TRUE(servidor.requests().isEmpty());
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(
        ui_.messages()[0].text.startsWith(QStringLiteral("No se pudo solicitar el ticket a KovoCore.")));
    EXPECT_TRUE(lanzados_.isEmpty());
}

// The address is shown without the ticket, which would let anyone who reads it in.
TEST_F(KovoCoreTest, SinNavegadorMuestraLaDireccionYElCodigo) {
    // With arranca_ false, the launcher reports failure. The message shows the address with the
    // ticket replaced by "****" in both the URL and the command, and code 2.
    HttpsTestServer servidor([](const ReceivedRequest&) { return Reply{200, {}, "TICKET-SECRETO"}; });
    arranca_ = false;
    EXPECT_TRUE(AbrirModuloKovoCore(comando(servidor), true));
    const QString direccion = servidor.url() + QStringLiteral("/qpx/consume?t=****");
    EXPECT_EQ(mensajes(),
              QStringList{QStringLiteral("KovoCore | No se pudo abrir KovoCore en modo app de Edge.\r\n"
                                         "URL: ") +
                          direccion + QStringLiteral("\r\nComando: msedge --app=") + direccion +
                          QStringLiteral("\r\nCodigo ShellExecute: 2")});
}

TEST_F(KovoCoreTest, UnTicketVacioEsUnFallo) {
    // A ticket of only blanks trims to empty and counts as a failure, so nothing is launched.
    HttpsTestServer servidor([](const ReceivedRequest&) { return Reply{200, {}, "   "}; });
    EXPECT_TRUE(AbrirModuloKovoCore(comando(servidor), true));
    EXPECT_EQ(mensajes(), QStringList{QStringLiteral("KovoCore | KovoCore no devolvio ticket.")});
    EXPECT_TRUE(lanzados_.isEmpty());
}

TEST_F(KovoCoreTest, UnaRespuestaSinFinOUnaFallaDeMemoriaSeMuestranSinAbrirNada) {
    // The endless reply never finishes, so the stored 64 KiB ceiling ends the read, and the
    // message names the URL and the limit.
    HttpsTestServer servidor([](const ReceivedRequest&) {
        Reply sinFin;
        sinFin.mode = Reply::Mode::Endless;
        return sinFin;
    });
    guardar(QStringLiteral("HTTP_MAXIMO_RESPUESTA"), QStringLiteral("65536"));
    EXPECT_TRUE(AbrirModuloKovoCore(comando(servidor), true));
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.messages()[0].text.endsWith(
        QStringLiteral("/api/qpx/auth-ticket supera el tamaño máximo permitido (65536 bytes).")))
        << ui_.messages()[0].text.toStdString();

    // A transport that throws std::bad_alloc is caught and reported as a memory failure instead of
    // ending the run; the server is not reached.
    http::setTransport([](const http::Request&) -> http::Response { throw std::bad_alloc(); });
    EXPECT_TRUE(AbrirModuloKovoCore(comando(servidor), true));
    ASSERT_EQ(ui_.messages().size(), 2);
    EXPECT_TRUE(ui_.messages()[1].text.endsWith(
        QStringLiteral("Detalle: No hay memoria suficiente para completar la operación.")))
        << ui_.messages()[1].text.toStdString();
    EXPECT_TRUE(lanzados_.isEmpty());
}

} // namespace
