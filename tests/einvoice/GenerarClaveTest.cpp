/*
 * These tests cover the generation of a private key and a signing request started by
 * FrmSegundaPcFCE's LblAyudaOnLine_Click(1). They use the real /usr/bin/openssl or a shell script
 * named openssl, placed in a temporary folder that the fixture makes the PATH. The fixture stores
 * the CUIT and service URLs in the configuration table and records launched programs instead of
 * opening them. The tests then check the messages shown, the files and their permission bits, and
 * the stored settings. Other tests call the efactura helpers directly: GeneracionClave, the tool
 * search, the subject parts and an atomic rewrite's error text.
 */
#include "einvoice/ClavePrivada.h"
#include "einvoice/FrmSegundaPcFCE.h"

#include "data/DB_Dll.h"
#include "images/FrmDir.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/SharedFile.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"
#include "platform/station/Station.h"
#include "support/Entorno.h"
#include "support/Intercambio.h"
#include "support/ProgramDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kv;

namespace {

// Reads as Latin-1. A file that cannot be opened reads as an empty string, so a missing file
// compares equal to an empty one.
QString leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Truncates any earlier content. ASSERT_TRUE returns only from this helper, so the calling test
// records the failure and keeps running.
void escribir(const QString& ruta, const QByteArray& bytes, bool ejecutable = false) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    // The executable mode gives the owner read, write and execute bits and clears every other bit.
    if (ejecutable)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// What Debian's tool says of a file.
QString openssl(const QStringList& argumentos) {
    // Only standard output is read, trimmed, so an error from the tool reads as an empty string.
    // The wait is bounded at 120000 ms.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/openssl"), argumentos);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Each test gets a program folder, a separate folder for the tool, a PATH pointing at that tool
// folder, and a launcher that records instead of opening anything.
class GenerarClaveTest : public testsupport::ProgramDb {
protected:
    // The order matters: the settings and user are stored before any form is built, so a
    // FrmSegundaPcFCE made in a test loads them.
    void SetUp() override {
        // This is the same value TearDown restores, so a test that shortens the limit does not
        // carry it into the next test.
        efactura::setTiempoLimiteOpenssl(60000);
        // The launcher returns true, so the form treats the page as opened. Each call is kept as
        // "program arg arg" for later comparison.
        station::setLauncher([this](const QString& programa, const QStringList& argumentos) {
            lanzados_ << programa + u' ' + argumentos.join(u' ');
            return true;
        });
        // Stored with dashes. The successful runs check that it is stored again as 30712345671.
        guardar(QStringLiteral("WSFE_CUIT"), QStringLiteral("30-71234567-1"));
        guardar(QStringLiteral("WSAA_URL"),
                QStringLiteral("https://wsaahomo.afip.gov.ar/ws/services/LoginCms?wsdl"));
        guardar(QStringLiteral("WSFE_URL"),
                QStringLiteral("https://wswhomo.afip.gov.ar/wsfev1/service.asmx?WSDL"));
        // This user becomes the subject's CN, which is why the expected subjects read CN=sa.
        gDB().gUsuario = QStringLiteral("sa");
        // It is kept in an optional so that a test can drop this environment and set another PATH.
        path_.emplace("PATH", herramienta_.path());
        // The tests expect the key, request and .cmd records in this folder whenever the tool is
        // found on the PATH.
        QDir().mkpath(carpeta());
    }
    // Clears the hooks installed by the tests so that no lambda capturing a finished test's locals
    // stays registered.
    void TearDown() override {
        images::setPresentadorFrmDir({});
        station::setLauncher({});
        efactura::setTiempoLimiteOpenssl(60000);
    }

    // The real tool, reached through the test's own folder so its outputs land there.
    void conOpensslReal() {
        // A symbolic link rather than a copy. The first test checks that the folder still holds
        // only this entry afterwards, so nothing the tool writes lands beside it.
        ASSERT_TRUE(QFile::link(QStringLiteral("/usr/bin/openssl"),
                                herramienta_.filePath(QStringLiteral("openssl"))));
    }
    // A stand-in for the tool: a shell script with the given body.
    void conOpensslFalso(const QByteArray& cuerpo) {
        // The body follows a /bin/sh shebang line. The file is owner-executable so the tool search
        // accepts it.
        escribir(herramienta_.filePath(QStringLiteral("openssl")), "#!/bin/sh\n" + cuerpo + "\n", true);
    }
    // The run's files: the program folder's "OpenSSL" when the tool is found on the PATH.
    QString carpeta() const { return programa_.ruta(QStringLiteral("OpenSSL")); }
    // Joins a file name onto the run's folder.
    QString en(const QString& nombre) const { return QDir(carpeta()).filePath(nombre); }
    // Matches the key case-insensitively. A missing row gives "<ninguna>", so "never stored"
    // differs from "stored empty".
    QString valor(const QString& clave) {
        const QStringList f =
            filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE UPPER(CLAVE) = UPPER('") + clave +
                  QStringLiteral("')"));
        // When several rows match, only the first is returned.
        return f.isEmpty() ? QStringLiteral("<ninguna>") : f.first();
    }
    // The folder picker, when it shows, moves to the folder and is accepted.
    static void elegirEnElSelector(const QString& carpeta) {
        // The presenter runs when the form shows the picker. The path is cleaned first so the
        // folder set matches what the tests compare against.
        images::setPresentadorFrmDir([carpeta](images::FrmDir& selector) {
            selector.setCarpetaActual(QDir::cleanPath(carpeta));
            selector.CmdAceptar_Click();
        });
    }
    // The handler's run; the answer to the success question is No.
    void generar(FrmSegundaPcFCE& f) {
        // Queued before the click because the success message asks a question. Without an answer
        // in the queue the run would have no reply to read.
        ui_.queueMessageAnswer(7);
        f.LblAyudaOnLine_Click(1);
    }

    // Holds the program folder; carpeta() and the link in the swap test are built from it.
    testsupport::CarpetaPrograma programa_;
    // The folder that PATH points at and where the tool or the script lives.
    QTemporaryDir herramienta_;
    // Resetting it before emplacing a new value lets the earlier environment restore itself first.
    std::optional<testsupport::Entorno> path_;
    // Filled only by the launcher set in SetUp.
    QStringList lanzados_;
};

// End to end with the real tool. The company name "Tienda Sur S.A." is 15 characters, so it passes
// whole with spaces turned to underscores.
TEST_F(GenerarClaveTest, LaClaveYLaSolicitudSeGeneranConElOpensslRealYLaRutaSeGuarda) {
    conOpensslReal();
    guardar(QStringLiteral("NOMBRE"), QStringLiteral("Tienda Sur S.A."));
    FrmSegundaPcFCE f;
    generar(f);
    // Exactly one message, the success notice. On failure every text is printed.
    ASSERT_EQ(textos().size(), 1) << textos().join(u'|').toStdString();
    EXPECT_TRUE(
        textos()[0].startsWith(QStringLiteral("Se han generado los archivos CLAVE.CSR Y PRIVADA.KEY\r\n")));
    EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Aviso al operador"));

    const QString clave = en(QStringLiteral("privada.key"));
    // Owner read and write only; the User flags mirror the owner's on this platform.
    EXPECT_EQ(QFileInfo(clave).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The key is a 2048-bit RSA key, matching the "genrsa ... 2048" record.
    EXPECT_TRUE(openssl({QStringLiteral("rsa"), QStringLiteral("-in"), clave, QStringLiteral("-noout"),
                         QStringLiteral("-text")})
                    .contains(QStringLiteral("2048 bit")));
    // The subject combines C=AR, the organization from NOMBRE, the user as CN and the CUIT without
    // dashes as serialNumber.
    EXPECT_EQ(openssl({QStringLiteral("req"), QStringLiteral("-noout"), QStringLiteral("-subject"),
                       QStringLiteral("-nameopt"), QStringLiteral("utf8,sep_comma_plus"),
                       QStringLiteral("-in"), en(QStringLiteral("clave.csr"))}),
              QStringLiteral("subject=C=AR,O=Tienda_Sur_S.A.,CN=sa,serialNumber=CUIT 30712345671"));
    // The key's path is stored and shown; the CUIT lost its dashes.
    EXPECT_EQ(valor(QStringLiteral("RUTA_ARCHIVOPRIVADA")), clave);
    // The form's own field shows the same path that was stored.
    EXPECT_EQ(f.campo(QStringLiteral("RUTA_ARCHIVOPRIVADA"))->text(), clave);
    EXPECT_EQ(valor(QStringLiteral("WSFE_CUIT")), QStringLiteral("30712345671"));
    // The records of the two commands, CR LF; no temporary key is left behind.
    EXPECT_EQ(
        leer(en(QStringLiteral("GeneraKey.cmd"))),
        QStringLiteral("cd ") + carpeta() + QStringLiteral("\r\nopenssl genrsa -out privada.key 2048\r\n"));
    // Temporary files named after the key, such as privada.key.something, must all be gone after a
    // success.
    EXPECT_EQ(QDir(carpeta()).entryList({QStringLiteral("privada.key.*")}, QDir::Files), QStringList());
    // The mask keeps the owner, group and other bits and skips the User bits. The run's folder
    // must be rwx for its owner and closed to everyone else.
    EXPECT_EQ(QFileInfo(carpeta()).permissions() & 0x7077,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Nothing lands beside the tool.
    EXPECT_EQ(QDir(herramienta_.path()).entryList(QDir::Files), QStringList{QStringLiteral("openssl")});
    // A successful run opens no page.
    EXPECT_TRUE(lanzados_.isEmpty());
}

// The name carries a quote, an ampersand, a redirection, a semicolon and the subject separators.
// It is 11 characters, so nothing is cut.
TEST_F(GenerarClaveTest, UnNombreConComillasYAmpersandDaElSujetoJustoYNoEjecutaNada) {
    conOpensslReal();
    // The value is stored through the configuration table like any other setting.
    guardar(QStringLiteral("NOMBRE"), QStringLiteral("Q\"&>Z;/=+\\ó"));
    FrmSegundaPcFCE f;
    generar(f);
    // One message means the run succeeded despite the characters.
    ASSERT_EQ(textos().size(), 1) << textos().join(u'|').toStdString();
    EXPECT_EQ(openssl({QStringLiteral("req"), QStringLiteral("-noout"), QStringLiteral("-subject"),
                       QStringLiteral("-nameopt"), QStringLiteral("utf8,sep_comma_plus"),
                       QStringLiteral("-in"), en(QStringLiteral("clave.csr"))}),
              QStringLiteral("subject=C=AR,O=Q\"&>Z;/=+\\ó,CN=sa,serialNumber=CUIT 30712345671"));
    // If a shell had read ">Z", a file named Z would exist in the run's folder.
    EXPECT_FALSE(QFileInfo::exists(en(QStringLiteral("Z"))));
    // The record quotes the subject as a Windows command line reads it back, in Windows-1252.
    QFile registro(en(QStringLiteral("GeneraCSR.cmd")));
    // The record is read as raw bytes and decoded from Windows-1252 so that "ó" is compared as one
    // character.
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    // In the record, "/", "=", "+" and "\" are escaped for the subject syntax. The quote is
    // written as \" so the whole -subj argument stays one quoted word.
    EXPECT_EQ(
        core::fromWindows1252(registro.readAll()),
        QStringLiteral("cd ") + carpeta() +
            QStringLiteral("\r\nopenssl req -new -key privada.key -subj \"/C=AR/O=Q\\\"&>Z;\\/\\=\\+\\\\ó"
                           "/CN=sa/serialNumber=CUIT 30712345671\" -out clave.csr\r\n"));
}

// In each failure the earlier key and request, whose bytes no tool would write, must come out byte
// for byte unchanged with their mode, and no path is stored.
TEST_F(GenerarClaveTest, UnaFallaDejaLaClaveYLaSolicitudAnterioresComoEstabanYLoDice) {
    const QString conservadas =
        QStringLiteral("\r\nLa clave privada.key y la solicitud clave.csr anteriores quedaron sin cambios.");
    // The first three rows use scripts. "sin salida" exits 0 yet fails because it wrote nothing.
    // "solicitud fallida" lets genrsa succeed and fails req, so the key message is not the one
    // shown.
    const struct {
        const char* caso;
        QByteArray cuerpo; // of the stand-in for the tool; empty: the real one
        const char* mensaje;
        bool solicitudEsCarpeta = false; // the request cannot take its name: refused before anything runs
        bool claveSoloLectura = false;   // the earlier key made read-only: refused before anything runs
    } casos[] = {
        {"sin salida", "exit 0", "No se genero el certificado privada.key"},
        {"codigo no cero con salida", "echo x; exit 1", "No se genero el certificado privada.key"},
        {"solicitud fallida", "if [ \"$1\" = genrsa ]; then echo clave; exit 0; fi; echo x; exit 2",
         "No se genero el certificado clave.csr"},
        {"la clave anterior es de solo lectura", {}, "No se genero el certificado privada.key", false, true},
        {"la solicitud es una carpeta", {}, "No se genero el certificado clave.csr", true},
    };
    // Bytes no tool would write, and a key file the owner alone reads and writes.
    const QByteArray vieja("VIEJA\r\n\0\xff", 9);
    // The cases share the run's folder, so each pass first rebuilds the tool, the earlier key and
    // the earlier request.
    for (const auto& c : casos) {
        if (c.cuerpo.isEmpty()) {
            // Removes the previous pass's script so the link can take its name.
            QFile::remove(herramienta_.filePath(QStringLiteral("openssl")));
            conOpensslReal();
        } else {
            conOpensslFalso(c.cuerpo);
        }
        // Nine bytes including a NUL and 0xff, so any rewrite, even a text-mode one, would show.
        escribir(en(QStringLiteral("privada.key")), vieja);
        const QFileDevice::Permissions modo =
            c.claveSoloLectura ? QFileDevice::ReadOwner : QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QFile::setPermissions(en(QStringLiteral("privada.key")), modo);
        // rmdir removes only an empty folder. A plain file of that name is left for escribir to
        // overwrite below.
        QDir(carpeta()).rmdir(QStringLiteral("clave.csr"));
        if (c.solicitudEsCarpeta) {
            // A child folder makes clave.csr a non-empty folder, so no plain rmdir or rename can
            // take its place.
            QFile::remove(en(QStringLiteral("clave.csr")));
            ASSERT_TRUE(QDir(carpeta()).mkpath(QStringLiteral("clave.csr/dentro")));
        } else {
            escribir(en(QStringLiteral("clave.csr")), vieja);
        }
        FrmSegundaPcFCE f;
        const qsizetype antes = ui_.messages().size();
        // No answer is queued because every case ends in a single critical message and no
        // question.
        f.LblAyudaOnLine_Click(1);
        ASSERT_EQ(ui_.messages().size(), antes + 1) << c.caso;
        // Refused cases add the refusal text after CR LF. The others add the "quedaron sin
        // cambios" line.
        const QString refusal =
            c.solicitudEsCarpeta ? core::notPlainFileWriteRefusal(en(QStringLiteral("clave.csr")), S_IFDIR)
            : c.claveSoloLectura ? core::readOnlyRefusal(en(QStringLiteral("privada.key")))
                                 : QString();
        EXPECT_EQ(ui_.messages().last().text,
                  QString::fromUtf8(c.mensaje) + (refusal.isEmpty() ? conservadas : core::kCrLf + refusal))
            << c.caso;
        // Only the icon bits of the flags are compared.
        EXPECT_EQ(ui_.messages().last().flags & ui::kIconMask, ui::kCritical) << c.caso;
        QFile clave(en(QStringLiteral("privada.key")));
        ASSERT_TRUE(clave.open(QIODevice::ReadOnly)) << c.caso;
        EXPECT_EQ(clave.readAll(), vieja) << c.caso;
        // Only the owner bits are compared, mask 0x7000, so a read-only key must still be
        // read-only after the failure.
        EXPECT_EQ(clave.permissions() & 0x7000, modo & 0x7000) << c.caso;
        clave.close();
        // Makes the key writable again so the next pass can overwrite it.
        QFile::setPermissions(en(QStringLiteral("privada.key")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // A folder-shaped request has no content to compare.
        if (!c.solicitudEsCarpeta) {
            QFile solicitud(en(QStringLiteral("clave.csr")));
            ASSERT_TRUE(solicitud.open(QIODevice::ReadOnly)) << c.caso;
            EXPECT_EQ(solicitud.readAll(), vieja) << c.caso;
        }
        // A failed run stores no key path.
        EXPECT_EQ(valor(QStringLiteral("RUTA_ARCHIVOPRIVADA")), QStringLiteral("<ninguna>")) << c.caso;
        // Nothing of the failed run is left behind.
        EXPECT_EQ(QDir(carpeta()).entryList({QStringLiteral("privada.key.*"), QStringLiteral("clave.csr.*")},
                                            QDir::Files),
                  QStringList())
            << c.caso;
    }
    // The last case leaves clave.csr as a non-empty folder, which the rmdir at the top of the loop
    // cannot remove.
    QDir(en(QStringLiteral("clave.csr"))).removeRecursively();
}

#ifdef Q_OS_LINUX
// Another user swaps the run's folder with a link to a folder of theirs, over and over (renameat2
// RENAME_EXCHANGE), while the real tool makes keys and requests: nothing lands in their folder, and every
// request put in place is signed with the key put beside it (never with one found elsewhere).
TEST_F(GenerarClaveTest, UnaCarpetaCambiadaPorUnEnlaceMientrasCorreLaHerramientaNoLlevaNadaAOtraParte) {
    // The real tool is used, so the requests can be checked against the keys afterwards.
    conOpensslReal();
    QTemporaryDir ajena;
    const QString enlace = programa_.ruta(QStringLiteral("OTRA"));
    // The link points to a folder the test treats as someone else's; it must end up empty.
    ASSERT_TRUE(QFile::link(ajena.path(), enlace));
    // From this line until detener() the run's folder and the link keep trading names.
    testsupport::Intercambio intercambio(carpeta(), enlace);
    int hechas = 0;
    // Ten full attempts. Any step may fail while a swap happens, and only runs where all three
    // steps succeed are counted.
    for (int i = 0; i < 10; ++i) {
        efactura::GeneracionClave generacion(herramienta_.filePath(QStringLiteral("openssl")), carpeta());
        QString error;
        if (generacion.GenerarArchivoClave(&error) &&
            generacion.GenerarArchivoSolicitud(QStringLiteral("/C=AR/CN=prueba"), &error) &&
            generacion.Reemplazar(&error))
            ++hechas;
    }
    // Returns how many swaps took place. With none, the test would prove nothing, hence the
    // ASSERT.
    const int cambios = intercambio.detener();
    ASSERT_GT(cambios, 0);
    // Both names are back where they started, so carpeta() names the real folder for the checks
    // below.
    ASSERT_TRUE(QFileInfo(enlace).isSymLink());
    EXPECT_EQ(QDir(ajena.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList())
        << hechas << " runs done, " << cambios << " swaps";
    const QStringList quedan = QDir(carpeta()).entryList(QDir::Files | QDir::Hidden);
    // Either nothing was put in place, or exactly the pair; no temporary or partial file remains.
    EXPECT_TRUE(quedan.isEmpty() ||
                quedan == (QStringList{QStringLiteral("clave.csr"), QStringLiteral("privada.key")}))
        << quedan.join(u' ').toStdString();
    if (hechas > 0) {
        // The request's public key must equal the one derived from the key beside it.
        EXPECT_EQ(openssl({QStringLiteral("req"), QStringLiteral("-in"), en(QStringLiteral("clave.csr")),
                           QStringLiteral("-noout"), QStringLiteral("-pubkey")}),
                  openssl({QStringLiteral("pkey"), QStringLiteral("-in"), en(QStringLiteral("privada.key")),
                           QStringLiteral("-pubout")}));
    }
}
#endif

// A symbolic link in the place of the key, of the request or of the run's folder is refused with a
// message: nothing is written through it, renamed over it or run, and no path is stored.
TEST_F(GenerarClaveTest, UnEnlaceEnLugarDeLaClaveLaSolicitudOLaCarpetaSeRechaza) {
    // The stand-in writes its output and notes each run beside the tool.
    conOpensslFalso(
        "echo \"$1\" >> \"$(dirname \"$0\")/corridas\"; "
        "if [ \"$1\" = genrsa ]; then echo clave; else echo csr; fi");
    // An empty name marks the case where the whole run's folder is the link.
    const struct {
        const char* enlace;
        const char* mensaje; // followed by the refusal
        bool carpeta;
    } casos[] = {
        {"privada.key", "No se genero el certificado privada.key\r\n", false},
        {"clave.csr", "No se genero el certificado clave.csr\r\n", false},
        {"", "", true},
    };
    for (const auto& c : casos) {
        // Each case gets its own folder and a file, "ajeno", that must stay "intacto".
        SCOPED_TRACE(c.enlace);
        QTemporaryDir otro;
        const QString ajeno = QDir(otro.path()).filePath(QStringLiteral("ajeno"));
        escribir(ajeno, "intacto");
        // For the folder case the link takes the run's folder's own path.
        const QString enlace = c.carpeta ? carpeta() : en(QString::fromLatin1(c.enlace));
        if (c.carpeta) {
            // The folder must be gone before a link can take its name.
            ASSERT_TRUE(QDir(carpeta()).removeRecursively());
        }
        ASSERT_TRUE(QFile::link(c.carpeta ? otro.path() : ajeno, enlace));
        // The folder message uses "ella" and the file message "él". The folder case has no prefix
        // before it.
        const QString negativa = c.carpeta ? QStringLiteral("La carpeta ") + enlace +
                                                 QStringLiteral(
                                                     " es un enlace simbólico: no se escribe a "
                                                     "través de ella.")
                                           : QStringLiteral("El archivo ") + enlace +
                                                 QStringLiteral(
                                                     " es un enlace simbólico: no se escribe a "
                                                     "través de él.");
        FrmSegundaPcFCE f;
        const qsizetype antes = ui_.messages().size();
        f.LblAyudaOnLine_Click(1);
        ASSERT_EQ(ui_.messages().size(), antes + 1);
        EXPECT_EQ(ui_.messages().last().text, QString::fromUtf8(c.mensaje) + negativa);
        EXPECT_EQ(ui_.messages().last().flags & ui::kIconMask, ui::kCritical);
        // The link must still be a link: nothing renamed a file over it.
        EXPECT_TRUE(QFileInfo(enlace).isSymLink());
        EXPECT_EQ(leer(ajeno), QStringLiteral("intacto"));
        EXPECT_EQ(QDir(otro.path()).entryList(QDir::Files), QStringList{QStringLiteral("ajeno")});
        // The script appends each run to "corridas" beside itself, so the missing file proves the
        // tool never ran.
        EXPECT_FALSE(QFile::exists(herramienta_.filePath(QStringLiteral("corridas"))));
        EXPECT_EQ(valor(QStringLiteral("RUTA_ARCHIVOPRIVADA")), QStringLiteral("<ninguna>"));
        // Puts a plain folder back so the next case starts as the others did.
        QFile::remove(enlace);
        QDir().mkpath(carpeta());
    }
}

TEST_F(GenerarClaveTest, UnProgramaQueNoTerminaSeDetieneAlVencerElPlazo) {
    // exec makes sleep the script's own process, so stopping the script stops the sleep too.
    conOpensslFalso("exec /bin/sleep 30");
    // Far shorter than the 30-second sleep, so the limit is what ends the run.
    efactura::setTiempoLimiteOpenssl(300);
    FrmSegundaPcFCE f;
    // A click while the tool runs starts nothing.
    bool deshabilitadas = false;
    // Runs while the handler waits on the tool. It notes whether the button is disabled and clicks
    // it again; that reentrant click must add no message.
    ui_.setProcessEventsHook([&] {
        deshabilitadas = deshabilitadas || !f.LblAyudaOnLine[1]->isEnabled();
        f.LblAyudaOnLine_Click(1);
    });
    f.LblAyudaOnLine_Click(1);
    ui_.setProcessEventsHook({});
    EXPECT_TRUE(deshabilitadas);
    // The button is enabled again once the handler returns.
    EXPECT_TRUE(f.LblAyudaOnLine[1]->isEnabled());
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos()[0].contains(QStringLiteral("no terminó")));
    // The timeout text comes first, then the key failure, and no key file is made.
    EXPECT_TRUE(textos()[0].endsWith(QStringLiteral("No se genero el certificado privada.key")));
    EXPECT_FALSE(QFileInfo::exists(en(QStringLiteral("privada.key"))));
}

// The five blocks share the message list, so each block's count includes those before it: 2, 4, 6,
// 8 and 10. The tool folder holds no openssl here.
TEST_F(GenerarClaveTest, SinOpensslSePreguntaYCadaRespuestaHaceLoSuyo) {
    // Cancel.
    {
        FrmSegundaPcFCE f;
        // 2 answers the "not installed" question with Cancel, which shows the cancel notice.
        ui_.queueMessageAnswer(2);
        f.LblAyudaOnLine_Click(1);
        ASSERT_EQ(textos().size(), 2);
        EXPECT_TRUE(textos()[0].startsWith(QStringLiteral("No se encuentra OpenSSL instalado.")));
        EXPECT_EQ(ui_.messages()[0].title, QStringLiteral("Aviso"));
        EXPECT_EQ(textos()[1], QStringLiteral("Proceso Cancelado"));
    }
    // No: the download advice and page, and no second, empty box.
    {
        FrmSegundaPcFCE f;
        // 7 answers No. The launcher records xdg-open with the download page and then the advice
        // appears.
        ui_.queueMessageAnswer(7);
        f.LblAyudaOnLine_Click(1);
        ASSERT_EQ(textos().size(), 4);
        EXPECT_EQ(textos()[3],
                  QStringLiteral("Luego de descargar, instale el programa y vuelva a ejecutar el proceso."));
        EXPECT_EQ(lanzados_, QStringList{QStringLiteral("xdg-open ") + FrmSegundaPcFCE::kPaginaDescarga});
    }
    // Yes, with a folder that holds no tool.
    {
        QTemporaryDir vacia;
        FrmSegundaPcFCE f;
        // 6 answers Yes, which opens the folder picker.
        ui_.queueMessageAnswer(6);
        elegirEnElSelector(vacia.path());
        f.LblAyudaOnLine_Click(1);
        ASSERT_EQ(textos().size(), 6);
        EXPECT_EQ(
            textos()[5],
            QStringLiteral("El archivo no existe en el directorio seleccionado. Se cancelara el proceso."));
        // A refused folder gets nothing written into it.
        EXPECT_EQ(QDir(vacia.path()).entryList(QDir::Files), QStringList());
    }
    // Yes, and the folder picker left without a folder: the same refusal, no other.
    {
        FrmSegundaPcFCE f;
        ui_.queueMessageAnswer(6);
        // Cancelling the picker leads to the same refusal as an empty folder.
        images::setPresentadorFrmDir([](images::FrmDir& selector) { selector.CmdCancelar_Click(); });
        f.LblAyudaOnLine_Click(1);
        ASSERT_EQ(textos().size(), 8);
        EXPECT_EQ(
            textos()[7],
            QStringLiteral("El archivo no existe en el directorio seleccionado. Se cancelara el proceso."));
        // The title is compared exactly, with its capital O.
        EXPECT_EQ(ui_.messages()[7].title, QStringLiteral("Aviso al Operador"));
    }
    // Yes, with a folder whose "bin" holds the tool: everything goes into "bin".
    {
        QTemporaryDir elegida;
        ASSERT_TRUE(QDir(elegida.path()).mkdir(QStringLiteral("bin")));
        const QString bin = QDir(elegida.path()).filePath(QStringLiteral("bin"));
        ASSERT_TRUE(
            QFile::link(QStringLiteral("/usr/bin/openssl"), QDir(bin).filePath(QStringLiteral("openssl"))));
        FrmSegundaPcFCE f;
        // Yes, then generar queues No for the success question; the queue is read in order.
        ui_.queueMessageAnswer(6);
        elegirEnElSelector(elegida.path());
        generar(f);
        ASSERT_EQ(textos().size(), 10) << textos().join(u'|').toStdString();
        EXPECT_TRUE(textos()[9].startsWith(QStringLiteral("Se han generado")));
        // The request and the stored key path go to "bin", where the tool was found.
        EXPECT_TRUE(QFileInfo::exists(QDir(bin).filePath(QStringLiteral("clave.csr"))));
        EXPECT_EQ(valor(QStringLiteral("RUTA_ARCHIVOPRIVADA")),
                  QDir(bin).filePath(QStringLiteral("privada.key")));
    }
}

// Each case must end with its message before the first .cmd record is written.
TEST_F(GenerarClaveTest, LosDatosQueFaltanSeInformanAntesDeEscribirNada) {
    conOpensslReal();
    const struct {
        const char* caso;
        const char* cuitGuardado;
        const char* cuitEnCaja;
        const char* wsfeGuardada;
        const char* mensaje;
    } casos[] = {
        {"sin cuit", "", "", "x", "Debe informar el CUIT"},
        {"cuit de la caja invalido", "", "20-12345678-0", "x", "El CUIT ingresado no es valido."},
        {"cuit guardado invalido", "20123456780", "30-71234567-1", "x",
         "Debe informar el CUIT o CUIT Incorrecto"},
        {"sin wsfe", "30712345671", "", "", "Debe informar la URL WSFE"},
    };
    for (const auto& c : casos) {
        guardar(QStringLiteral("WSFE_CUIT"), QString::fromUtf8(c.cuitGuardado));
        guardar(QStringLiteral("WSFE_URL"), QString::fromUtf8(c.wsfeGuardada));
        FrmSegundaPcFCE f;
        // The boxes are set after the form has loaded the stored values, so they override them for
        // this click.
        f.campo(QStringLiteral("WSFE_CUIT"))->setText(QString::fromUtf8(c.cuitEnCaja));
        f.campo(QStringLiteral("WSFE_URL"))->setText(QString());
        f.LblAyudaOnLine_Click(1);
        EXPECT_EQ(textos().last(), QString::fromUtf8(c.mensaje)) << c.caso;
        // GeneraKey.cmd is the first record a run writes, so its absence shows that nothing was
        // written.
        EXPECT_FALSE(QFileInfo::exists(en(QStringLiteral("GeneraKey.cmd")))) << c.caso;
    }
    // A blank CUIT setting takes the box's valid CUIT, stored without dashes.
    guardar(QStringLiteral("WSFE_CUIT"), QString());
    guardar(QStringLiteral("WSFE_URL"), QStringLiteral("x"));
    FrmSegundaPcFCE f;
    f.campo(QStringLiteral("WSFE_CUIT"))->setText(QStringLiteral("30-71234567-1"));
    generar(f);
    EXPECT_EQ(valor(QStringLiteral("WSFE_CUIT")), QStringLiteral("30712345671"));
    EXPECT_TRUE(QFileInfo::exists(en(QStringLiteral("clave.csr"))));
}

// The tool is found by the file search by its name, in the PATH's folders in order and in a chosen folder
// or its "bin"; only an executable file counts.
TEST_F(GenerarClaveTest, LaBusquedaDelProgramaSoloTomaUnEjecutable) {
    // The PATH is a, then a relative entry, then b.
    QTemporaryDir a, b;
    // Files whose names begin with openssl but differ from it must not be taken.
    escribir(QDir(a.path()).filePath(QStringLiteral("openssl.cnf")), "[ req ]\n");
    escribir(QDir(a.path()).filePath(QStringLiteral("OpenSSL.txt")), "notas\n");
    const QString enA = QDir(a.path()).filePath(QStringLiteral("openssl"));
    const QString enB = QDir(b.path()).filePath(QStringLiteral("openssl"));
    const QString path =
        a.path() + QDir::listSeparator() + QStringLiteral("relativa") + QDir::listSeparator() + b.path();
    // The old environment is restored first, then the new PATH takes effect.
    path_.reset();
    path_.emplace("PATH", path);

    EXPECT_EQ(efactura::OpensslEnPath(), QString()) << "no executable anywhere";
    escribir(enB, "#!/bin/sh\n", true);
    EXPECT_EQ(efactura::OpensslEnPath(), enB) << "a later folder of the PATH";
    // A plain file named openssl in the earlier folder is skipped, so b's is still found.
    escribir(enA, "no es un programa\n");
    EXPECT_EQ(efactura::OpensslEnPath(), enB) << "a file of that name that cannot run does not count";
    // Once executable, the earlier folder of the PATH wins.
    QFile::setPermissions(enA, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(efactura::OpensslEnPath(), enA) << "the first folder of the PATH";

    // A chosen folder: the tool beside a configuration file, else in its "bin".
    EXPECT_EQ(efactura::OpensslEnCarpeta(a.path()), enA);
    ASSERT_TRUE(QFile::remove(enA));
    ASSERT_TRUE(QDir(a.path()).mkdir(QStringLiteral("bin")));
    const QString enBin = QDir(a.path()).filePath(QStringLiteral("bin/openssl"));
    // An empty "bin" holds nothing to find.
    EXPECT_EQ(efactura::OpensslEnCarpeta(a.path()), QString());
    escribir(enBin, "#!/bin/sh\n", true);
    EXPECT_EQ(efactura::OpensslEnCarpeta(a.path()), enBin);
    // The searches show no message.
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A folder in which nobody may make a file: owners lose the write bits; an administrator, whom bits do not
// bind, gets the folder made immutable (where the disc and the rights allow it). The key generation and the
// rewrite of a file there say why, naming the file asked for and the folder.
TEST(CarpetaSinPermiso, LaEscrituraDiceElArchivoYLaCarpeta) {
    // Each case must fail while writing in an unwritable folder, and its error must name both the
    // file and the folder.
    QTemporaryDir herramienta, carpeta;
    const QString openssl = herramienta.filePath(QStringLiteral("openssl"));
    // The script reads its input and prints its first argument, so it would produce output if it
    // ran.
    escribir(openssl, "#!/bin/sh\ncat >/dev/null; echo \"$1\"\n", true);
    // 0555 removes every write bit, so an ordinary owner can add no file.
    ASSERT_EQ(::chmod(QFile::encodeName(carpeta.path()).constData(), 0555), 0);
    // Sets or clears the immutable flag of the open folder; false when the disc or the rights refuse.
    const auto inmutableSi = [](int fd, bool si) {
        int banderas = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &banderas) != 0) return false;
        // Only the immutable bit changes; every other flag read back is kept.
        banderas = si ? (banderas | FS_IMMUTABLE_FL) : (banderas & ~FS_IMMUTABLE_FL);
        return ::ioctl(fd, FS_IOC_SETFLAGS, &banderas) == 0;
    };
    int inmutable = -1;
    // The undo runs on every exit, skip included. It clears the flag before closing and restores
    // 0755 so the temporary folder can be deleted.
    const auto deshacer = qScopeGuard([&] {
        if (inmutable >= 0) {
            inmutableSi(inmutable, false);
            ::close(inmutable);
        }
        ::chmod(QFile::encodeName(carpeta.path()).constData(), 0755);
    });
    // Still writable after the chmod means an administrator; only an immutable folder stops one.
    if (::access(QFile::encodeName(carpeta.path()).constData(), W_OK) == 0) {
        inmutable = ::open(QFile::encodeName(carpeta.path()).constData(), O_RDONLY | O_DIRECTORY);
        // Skipped when the folder cannot be opened or the disc or rights refuse the flag.
        if (inmutable < 0 || !inmutableSi(inmutable, true))
            GTEST_SKIP() << "an administrator writes any folder, and this disc or these rights make none "
                            "immutable";
    }
    // The bare key message; an error equal to it would fail to name the folder.
    const QString sinDecir = QStringLiteral("No se genero el certificado privada.key");
    const struct {
        const char* escritora;
        QString archivo;
        std::function<QString()> escribir;
    } casos[] = {
        {"generacion de clave", QDir(carpeta.path()).filePath(QStringLiteral("privada.key")),
         [&] {
             efactura::GeneracionClave generacion(openssl, carpeta.path());
             QString e;
             return generacion.GenerarArchivoClave(&e) ? QString() : e;
         }},
        {"reescritura", QDir(carpeta.path()).filePath(QStringLiteral("DESTINO.TXT")),
         [&] {
             QString e;
             // Rewrites DESTINO.TXT with "nuevo". The error returned must name that file and the
             // folder.
             return core::writeFileAtomically(QDir(carpeta.path()).filePath(QStringLiteral("DESTINO.TXT")),
                                              "nuevo", {}, &e)
                        ? QString()
                        : e;
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escritora);
        const QString error = c.escribir();
        // The error must contain the file that was asked for, not only a temporary name.
        EXPECT_TRUE(error.contains(c.archivo)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("en la carpeta ") + carpeta.path())) << error.toStdString();
        EXPECT_NE(error.trimmed(), sinDecir);
    }
}

TEST(PartesDelSujeto, OrganizacionYNombreComun) {
    // Trimmed, spaces turned into underscores and cut to 15 characters, so "Una empresa muy larga
    // S.A." gives "Una_empresa_muy".
    EXPECT_EQ(efactura::OrganizacionSolicitud(QStringLiteral("  Una empresa muy larga S.A. "), {}),
              QStringLiteral("Una_empresa_muy"));
    // A blank name falls back to the second argument. Its tab also becomes an underscore:
    // "demo_base".
    EXPECT_EQ(efactura::OrganizacionSolicitud(QStringLiteral(" "), QStringLiteral("demo\tbase")),
              QStringLiteral("demo_base"));
    // The cut counts characters: 14 digits plus the underscore make 15, and "X" is dropped.
    EXPECT_EQ(efactura::OrganizacionSolicitud(QStringLiteral("12345678901234 X"), {}),
              QStringLiteral("12345678901234_"));
    // A blank user gives "Administrador"; otherwise the trimmed user is used.
    EXPECT_EQ(efactura::NombreComunSolicitud(QStringLiteral(" \t ")), QStringLiteral("Administrador"));
    EXPECT_EQ(efactura::NombreComunSolicitud(QStringLiteral(" sa ")), QStringLiteral("sa"));
    // Only "/", "=", "+" and "\" get a backslash; the quote and the ampersand pass as they are.
    EXPECT_EQ(efactura::EscaparValorSujeto(QStringLiteral("a/b=c+d\\e\"f&")),
              QStringLiteral("a\\/b\\=c\\+d\\\\e\"f&"));
}

} // namespace
