// Every place of the program that hands a file, a folder or an address to the desktop (its opener, or the
// browser in application mode) says so when it could not be shown: where the file is, or the address
// with its credentials masked. The places are taken from the code itself: each call, in src/, of a
// function that takes the origin of a hand-over (a station::Origin parameter) and does not pass on
// an origin of its own starts one. Each is driven here as the operator reaches it, with a desktop that
// shows nothing, and must be reached and must say so: when nothing could start, at once; when the opener
// or the browser started and says only later that it could not show it, when it says so (the test lets
// it go after the hand-over has returned), and nothing before.

#include "app/Lanzador.h"
#include "app/frmAcceso.h"
#include "config/Escritorio.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "einvoice/ClavePrivada.h"
#include "einvoice/FrmSegundaPcFCE.h"
#include "maintenance/EjecutarScript.h"
#include "online/ModKovoCore.h"
#include "platform/http/HttpsTestServer.h"
#include "platform/qinw/QinWReporte.h"
#include "platform/station/Desktop.h"
#include "platform/station/Station.h"
#include "support/Compuerta.h"
#include "support/Entorno.h"
#include "support/Guardias.h"
#include "support/ProgramDb.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

using namespace kv;

namespace {

// A place in src/: the file, from the source folder, and the line.
struct Sitio {
    QString archivo;
    int linea = 0;
    bool operator==(const Sitio&) const = default;
};

QString desdeLaFuente(const QString& ruta) {
    const qsizetype src = ruta.lastIndexOf(QStringLiteral("/src/"));
    return src < 0 ? ruta : ruta.mid(src + 1);
}

QStringList archivosDeLaFuente() {
    QStringList archivos;
    QDirIterator it(qEnvironmentVariable("KV_SOURCE_DIR") + QStringLiteral("/src"),
                    {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) archivos << it.next();
    archivos.sort();
    return archivos;
}

QString leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Every place where a hand-over starts, read from the code.
QList<Sitio> sitiosDelCodigo() {
    const QStringList archivos = archivosDeLaFuente();
    // The functions that take an origin: their declarations name station::Origin among the parameters.
    static const QRegularExpression declaracion(
        QStringLiteral("\\b(\\w+)\\s*\\((?:[^;{}()]|\\([^()]*\\))*(?:station::)?Origin\\b"));
    QStringList nombres;
    for (const QString& archivo : archivos) {
        for (const QRegularExpressionMatch& m : declaracion.globalMatch(leer(archivo)))
            if (m.captured(1) != QStringLiteral("here") && !nombres.contains(m.captured(1)))
                nombres << m.captured(1);
    }
    EXPECT_TRUE(nombres.contains(QStringLiteral("showWith"))) << nombres.join(u' ').toStdString();
    const QRegularExpression llamada(QStringLiteral("\\b(") + nombres.join(u'|') +
                                     QStringLiteral(")\\s*\\("));
    static const QRegularExpression pasaSuOrigen(QStringLiteral("\\borig(?:en|in)\\b"));
    QList<Sitio> sitios;
    for (const QString& archivo : archivos) {
        const QString texto = leer(archivo);
        for (const QRegularExpressionMatch& m : llamada.globalMatch(texto)) {
            const qsizetype inicioDeLinea = texto.lastIndexOf(u'\n', m.capturedStart()) + 1;
            if (texto.mid(inicioDeLinea, m.capturedStart() - inicioDeLinea).trimmed().startsWith(u'/'))
                continue; // a comment
            // The arguments, up to the closing parenthesis.
            qsizetype fin = m.capturedEnd();
            for (int abiertos = 1; fin < texto.size() && abiertos > 0; ++fin)
                abiertos += texto[fin] == u'(' ? 1 : texto[fin] == u')' ? -1 : 0;
            const QString argumentos = texto.mid(m.capturedEnd(), fin - m.capturedEnd());
            if (argumentos.contains(QStringLiteral("Origin")) || argumentos.contains(pasaSuOrigen))
                continue; // the function itself, or one that passes its caller's origin on
            sitios.append({desdeLaFuente(archivo), int(texto.left(m.capturedStart()).count(u'\n')) + 1});
        }
    }
    return sitios;
}

// A hand-over as the desktop saw it (its verdict), with the messages shown from that verdict up to the
// next one; and the messages shown between the hand-over and its verdict.
struct Entrega {
    station::HandOver entrega;
    qsizetype primerMensaje = 0;
    qsizetype finDeMensajes = 0;
    qsizetype alEntregar = 0;
};

using Recorrido = std::pair<const char*, std::function<void()>>;

class EntregasAlEscritorio : public testsupport::ProgramDb {
protected:
    void SetUp() override {
        // The desktop shows nothing: every program handed something says it could not.
        station::setLauncher([](const QString&, const QStringList&) { return false; });
        station::setHandOverWatch([this](const station::HandOver& h) {
            if (!entregas_.isEmpty()) entregas_.last().finDeMensajes = ui_.messages().size();
            entregas_.append({h, ui_.messages().size(), -1, ui_.messages().size()});
        });
        // The program's own timed box closes as soon as it shows.
        ui::connect(&cajas_, &QTimer::timeout, &cajas_, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("FrmMsgBox") && w->isVisible())
                    static_cast<QDialog*>(w)->accept();
        });
        cajas_.start(0);
        ASSERT_TRUE(herramientas_.isValid());
        ASSERT_TRUE(temporal_.isValid());
        ASSERT_TRUE(sinOpenssl_.isValid());
    }
    void TearDown() override {
        station::setLauncher({});
        station::setHandOverWatch({});
        setAbrirModuloWeb({});
        efactura::setTiempoLimiteOpenssl(60000);
    }

    // A workstation browser that the finder takes: with the launcher set only its presence counts.
    QString conNavegador() {
        return testsupport::guion(herramientas_.path(), QStringLiteral("chromium"), navegador_);
    }

    // The operator's session on the server whose pages and modules are opened.
    static void sesion() {
        gDB().gServidor = QStringLiteral("SRV1");
        gDB().gDBName = QStringLiteral("EMPRESA");
        gDB().gUsuario = QStringLiteral("sa");
        gDB().gUserPassWord = QStringLiteral("clave");
        gUsuarioLogeado = QStringLiteral("ANA");
        gPassword = QStringLiteral("clave");
    }

    // Every way the operator reaches a hand-over to the desktop.
    std::vector<Recorrido> recorridos(const testsupport::CarpetaPrograma& programa);

    // Runs each way, then `despues` (which brings the verdicts that are still to come), and checks that
    // every hand-over said what it could not show, and that every place in the code was reached.
    void recorrerYComprobar(const std::function<void()>& despues);

    QTimer cajas_;
    const testsupport::Contestador propios_; // the timed boxes are cajas_'s to answer
    QTemporaryDir herramientas_;
    QTemporaryDir temporal_;
    QTemporaryDir sinOpenssl_; // a PATH without the tool
    QList<Entrega> entregas_;
    QList<qsizetype> entregasPendientes_; // the messages shown when each hand-over still waiting started
    QByteArray navegador_;
};

constexpr const char* kSecreto = "SECRETO";

std::vector<Recorrido> EntregasAlEscritorio::recorridos(const testsupport::CarpetaPrograma& programa) {
    return {
        {"la guía en línea del certificado", [] { FrmSegundaPcFCE().LblAyudaOnLine_Click(0); }},
        {"la guía, tras generar la clave",
         [&] {
             guardar(QStringLiteral("WSFE_CUIT"), QStringLiteral("30-71234567-1"));
             guardar(QStringLiteral("WSAA_URL"), QStringLiteral("https://wsaahomo.afip.gov.ar/ws/LoginCms"));
             guardar(QStringLiteral("WSFE_URL"), QStringLiteral("https://wswhomo.afip.gov.ar/wsfev1/s.asmx"));
             ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/openssl"),
                                     herramientas_.filePath(QStringLiteral("openssl"))));
             testsupport::Entorno path("PATH", herramientas_.path());
             QDir().mkpath(programa.ruta(QStringLiteral("OpenSSL")));
             FrmSegundaPcFCE f;
             ui_.queueMessageAnswer(6); // see the guide
             f.LblAyudaOnLine_Click(1);
             QFile::remove(herramientas_.filePath(QStringLiteral("openssl")));
         }},
        {"la descarga de OpenSSL",
         [&] {
             testsupport::Entorno path("PATH", sinOpenssl_.path());
             FrmSegundaPcFCE f;
             ui_.queueMessageAnswer(7); // not installed: download it
             f.LblAyudaOnLine_Click(1);
         }},
        {"el sitio web del acceso", [] { frmAcceso().Label8_Click(); }},
        {"el registro de errores de un script",
         [&] {
             const QString ruta = QDir(programa.ruta(QString())).filePath(QStringLiteral("falla.sql"));
             QFile f(ruta);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("SELECT * FROM\r\nGO\r\n");
             f.close();
             QString filtro;
             bool borrado = false;
             Ejecutar(ruta, nullptr, filtro, borrado, false);
         }},
        {"la tarjeta de la clave de cancelación",
         [] {
             qinw::reporte().ImprimirReporte(QStringLiteral("ETIQUETAS_CAJA.RPT"), {QString()}, QString(),
                                             QString(), QStringLiteral("cbar='1'"));
         }},
        {"una página del servicio local",
         [] {
             QString comando =
                 QStringLiteral("shell:http://localhost:5055/informe?token=") + QLatin1String(kSecreto);
             QString adicional;
             long resultado = 0;
             MenuExes(comando, adicional, resultado);
         }},
        {"un módulo web en el navegador",
         [&] {
             conNavegador();
             testsupport::Entorno path("PATH", herramientas_.path());
             setAbrirModuloWeb([](const QString&, bool) { return false; });
             QString comando =
                 QStringLiteral("msedge --app=https://kc.example.com/ventas?t=") + QLatin1String(kSecreto);
             QString adicional;
             long resultado = 0;
             MenuExes(comando, adicional, resultado);
             setAbrirModuloWeb({});
         }},
        {"un módulo de KovoCore con su ticket",
         [&] {
             // The test's certificates are made with the machine's tool, before the PATH leaves it out.
             guardar(QStringLiteral("HTTP_ARCHIVO_CA"), testhttp::Certificates::shared().caFile);
             conNavegador();
             testsupport::Entorno path("PATH", herramientas_.path());
             testhttp::HttpsTestServer servidor([](const testhttp::ReceivedRequest&) {
                 return testhttp::Reply{200, {}, QByteArray(kSecreto)};
             });
             AbrirModuloKovoCore(
                 QStringLiteral("msedge --app=") + servidor.url() + QStringLiteral("/ventas?directo=1"),
                 true);
         }},
    };
}

void EntregasAlEscritorio::recorrerYComprobar(const std::function<void()>& despues) {
    QList<QPair<QString, qsizetype>> porRecorrido;
    testsupport::CarpetaPrograma programa;
    for (const auto& [nombre, recorrer] : recorridos(programa)) {
        const qsizetype antes = entregas_.size();
        recorrer();
        despues();
        porRecorrido.append({QString::fromUtf8(nombre), entregas_.size() - antes});
    }
    if (!entregas_.isEmpty()) entregas_.last().finDeMensajes = ui_.messages().size();

    // Each hand-over said so, with the target as a message may show it, and no secret anywhere.
    QList<Sitio> alcanzados;
    int dichas = 0;
    for (const Entrega& e : entregas_) {
        const Sitio sitio{desdeLaFuente(e.entrega.file), e.entrega.line};
        if (!alcanzados.contains(sitio)) alcanzados.append(sitio);
        EXPECT_FALSE(e.entrega.shown.opened);
        const QString mostrado = station::maskedTarget(e.entrega.args.value(e.entrega.args.size() - 1));
        bool dicha = false;
        for (qsizetype i = e.primerMensaje; i < e.finDeMensajes; ++i)
            dicha = dicha || ui_.messages()[i].text.contains(mostrado);
        dichas += dicha;
        EXPECT_TRUE(dicha) << sitio.archivo.toStdString() << ":" << sitio.linea << " handed "
                           << mostrado.toStdString() << " and said nothing of it";
        // Before the verdict, nothing was said of it.
        for (qsizetype i = e.alEntregar; i < e.primerMensaje; ++i)
            EXPECT_FALSE(ui_.messages()[i].text.contains(mostrado))
                << sitio.archivo.toStdString() << ":" << sitio.linea << " said it before its verdict";
    }
    for (const ui::MessageShown& m : ui_.messages())
        EXPECT_FALSE(m.text.contains(QLatin1String(kSecreto))) << m.text.toStdString();
    for (const auto& [nombre, cuantas] : porRecorrido)
        EXPECT_GT(cuantas, 0) << nombre.toStdString() << ": nothing was handed to the desktop";

    // Every place in the code was reached, and nothing was reached from elsewhere.
    const QList<Sitio> sitios = sitiosDelCodigo();
    for (const Sitio& s : sitios)
        EXPECT_TRUE(alcanzados.contains(s))
            << s.archivo.toStdString() << ":" << s.linea << " was not reached";
    for (const Sitio& s : alcanzados)
        EXPECT_TRUE(sitios.contains(s))
            << s.archivo.toStdString() << ":" << s.linea << " hands over without being found in the code";
    std::printf(
        "entregas al escritorio: %lld lugares en el código, %lld alcanzados, %lld entregas fallidas, "
        "%d dichas\n",
        static_cast<long long>(sitios.size()), static_cast<long long>(alcanzados.size()),
        static_cast<long long>(entregas_.size()), dichas);
}

TEST_F(EntregasAlEscritorio, CadaLugarDelCodigoDiceLoQueNoSePudoMostrar) {
    testsupport::Entorno temp("TEMP", temporal_.path());
    testsupport::Entorno tmp("TMP", temporal_.path());
    sesion();
    recorrerYComprobar([] {});
}

// The opener and the browser start, and say that they could not show it only after the hand-over has
// returned: each place says so then, through the program's messages, with what and where.
TEST_F(EntregasAlEscritorio, CadaLugarLoDiceCuandoElAbridorLoDiceTarde) {
    // The test's certificates are made with the machine's tool, before the PATH leaves it out.
    testhttp::Certificates::shared();
    const testsupport::Compuerta compuerta;
    station::setLauncher({});
    station::setHandOverWatch([this](const station::HandOver& h) {
        if (!h.shown.ended) {
            entregasPendientes_.append(ui_.messages().size());
            return;
        }
        if (!entregas_.isEmpty()) entregas_.last().finDeMensajes = ui_.messages().size();
        const qsizetype alEntregar = h.shown.started && !entregasPendientes_.isEmpty()
                                         ? entregasPendientes_.takeFirst()
                                         : ui_.messages().size();
        entregas_.append({h, ui_.messages().size(), -1, alEntregar});
    });
    // The desktop's opener and the browser: both start, and fail once the test lets them go.
    navegador_ = compuerta.esperar() + "exit 1\n";
    for (const QString& carpeta : {herramientas_.path(), sinOpenssl_.path()})
        testsupport::guion(carpeta, QStringLiteral("xdg-open"), compuerta.esperar() + "exit 4\n");
    testsupport::Entorno path("PATH", herramientas_.path());
    testsupport::Entorno temp("TEMP", temporal_.path());
    testsupport::Entorno tmp("TMP", temporal_.path());
    sesion();
    qsizetype entregadas = 0;
    recorrerYComprobar([&] {
        // Each hand-over returned at once, with no verdict yet: the opener is let go now.
        EXPECT_FALSE(entregasPendientes_.isEmpty()) << "nothing waits at the gate";
        entregadas += entregasPendientes_.size();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                compuerta.soltar();
                return entregasPendientes_.isEmpty();
            },
            60000))
            << "the verdict never came";
    });
    for (const Entrega& e : entregas_) EXPECT_TRUE(e.entrega.shown.started);
    EXPECT_EQ(entregadas, entregas_.size());
}

} // namespace
