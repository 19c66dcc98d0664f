/*
 * Tests the workstation INI helpers: how section and key names are built from computer, user and
 * database names, and how settings are read from and written to the INI file in the program
 * folder. The fixture points the folder variable at a fresh temporary directory and names the
 * computer and user, so each test starts with no INI file. escribir drops raw bytes in as that
 * file. Each test then calls the kv functions and checks the result through the kv readers or
 * directly through ini::readKey and ini::sections.
 */
#include "config/IniPuesto.h"

#include "platform/ini/Ini.h"
#include "support/Entorno.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A program folder of its own, with this computer and user named.
class IniPuesto : public ::testing::Test {
protected:
    // The bytes are written as given, CRLF line ends included, so each test controls the exact
    // file layout. The file closes when f leaves scope, so the data is on disk before the code
    // under test reads it. A failed ASSERT returns only from this helper, not from the test.
    void escribir(const QString& nombre, const QByteArray& contenido) {
        QFile f(dir_.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }

    // Declared before the Entorno members because carpeta_ is built from dir_.path().
    QTemporaryDir dir_;
    testsupport::Entorno carpeta_{"KV000MN_DIR", dir_.path()};
    testsupport::Entorno computadora_{"COMPUTERNAME", "pc1"};
    testsupport::Entorno usuario_{"USERNAME", "ana"};
};

// Every name is upper-cased. Computer and user are joined by '|', user and database by '_', and
// then a fixed suffix is added. The background-image key keeps the company name exactly as given.
TEST(SeccionesIni, NombresEnMayusculas) {
    EXPECT_EQ(kv::SeccionPuestoDe("pc1", "ana"), "PC1|ANA");
    EXPECT_EQ(kv::SeccionUltimaConexion("pc1", "ana"), "PC1|ANABaseDeDatos");
    EXPECT_EQ(kv::SeccionFuente("ana", "demo"), "ANA_DEMOFont");
    EXPECT_EQ(kv::SeccionTamanoFuente("ana", "demo"), "ANA_DEMOFontSize");
    EXPECT_EQ(kv::SeccionEstilos("ana", "demo"), "ANA_DEMOStyles");
    EXPECT_EQ(kv::SeccionEstilosUsuario("ana"), "ANAStyles");
    EXPECT_EQ(kv::SeccionBarra("demo"), "UtilQinBar_DEMO");
    EXPECT_EQ(kv::ClaveImagenFondo("EMPRESA DEMO S.A."), "ImagenFondoEMPRESA DEMO S.A.");
}

// 30 + 1 + 30 = 61 characters, so the workstation section is cut to its first 50. The connection
// section keeps all 61 plus "BaseDeDatos". In the last check, 2 + 1 + 47 = 50, which is not cut.
TEST(SeccionesIni, LaSeccionDelPuestoSeCortaA50PeroLaDeConexionNo) {
    const QString pc = QString(30, 'p');
    const QString usuario = QString(30, 'u');
    EXPECT_EQ(kv::SeccionPuestoDe(pc, usuario), (QString(30, 'P') + '|' + QString(30, 'U')).left(50));
    EXPECT_EQ(kv::SeccionPuestoDe(pc, usuario).size(), 50);
    EXPECT_EQ(kv::SeccionUltimaConexion(pc, usuario),
              QString(30, 'P') + '|' + QString(30, 'U') + "BaseDeDatos");
    EXPECT_EQ(kv::SeccionPuestoDe("pc", QString(47, 'u')).size(), 50); // 50 exactly stays
}

TEST_F(IniPuesto, SeccionDelPuestoActual) { EXPECT_EQ(kv::SeccionPuestoActual(), "PC1|ANA"); }

// With no INI file the reader returns its defaults. The checkbox reads 0 here, not nullopt.
TEST_F(IniPuesto, SinArchivoValenLosValoresPorDefecto) {
    const kv::EstiloUsuario estilo = kv::LeerEstiloUsuario("ana", "demo");
    EXPECT_EQ(estilo.fuente, "Segoe UI");
    EXPECT_EQ(estilo.tamanoFuente, "9");
    EXPECT_EQ(estilo.estilo, "4");
    EXPECT_EQ(kv::LeerCasillaPuesto("PC1|ANA", "SeguridadSql"), 0);
}

// The file on disk is lower-case, and its sections and keys mix cases, yet every lookup matches.
// RutaIniPuesto reports the name as it exists on disk.
TEST_F(IniPuesto, ElArchivoSeEncuentraConCualquierMayuscula) {
    escribir("kv000mn.ini",
             "[ana_demoFont]\r\nfont = Arial\r\n[ANA_DEMOFONTSIZE]\r\nFONTSIZE=11\r\n"
             "[Ana_Demostyles]\r\nstyles=1\r\n[pc1|ana]\r\nseguridadsql=1\r\n");
    const kv::EstiloUsuario estilo = kv::LeerEstiloUsuario("ANA", "DEMO");
    EXPECT_EQ(estilo.fuente, "Arial");
    EXPECT_EQ(estilo.tamanoFuente, "11");
    EXPECT_EQ(estilo.estilo, "1");
    EXPECT_EQ(kv::LeerCasillaPuesto("PC1|ANA", "SeguridadSql"), 1);
    EXPECT_EQ(QFileInfo(kv::RutaIniPuesto()).fileName(), "kv000mn.ini");
}

// Each value is written under an upper-case key and read back under a lower-case one. The raw read
// at the end shows that the key keeps the spelling it was written with and holds the last value,
// 2.
TEST_F(IniPuesto, LasCasillasDelPuestoVuelvenComoSeGrabaron) {
    for (const int valor : {0, 1, 2}) {
        ASSERT_TRUE(kv::GrabarCasillaPuesto("PC1|ANA", "USA CONTRASEÑA", valor));
        EXPECT_EQ(kv::LeerCasillaPuesto("PC1|ANA", "usa contraseña"), valor);
    }
    EXPECT_EQ(ini::readKey(dir_.filePath("KV000mn.INI"), "PC1|ANA", "USA CONTRASEÑA", "?"), "2");
}

// After trimming, only 0, 1 and 2 are accepted, so " 2 " reads as 2. Any other text or number
// reads as nullopt, unlike the 0 returned when there is no file.
TEST_F(IniPuesto, UnValorQueNoEsEstadoDeCasillaNoSeLee) {
    escribir("KV000mn.INI", "[PC1|ANA]\r\nA= 2 \r\nB=x\r\nC=3\r\nD=1.5\r\nE=-1\r\n");
    EXPECT_EQ(kv::LeerCasillaPuesto("PC1|ANA", "A"), 2);
    for (const char* tag : {"B", "C", "D", "E"})
        EXPECT_EQ(kv::LeerCasillaPuesto("PC1|ANA", tag), std::nullopt) << tag;
}

// Saving one style writes it to the user-and-database section and to the user-wide section, and to
// no other section. The navigation bar then reads that value.
TEST_F(IniPuesto, LaPruebaDeEstiloDelAsistenteLlegaALaBarra) {
    ASSERT_TRUE(kv::GrabarEstiloUsuario("ana", "demo", 2)); // "Luna"
    const QString ruta = kv::RutaIniPuesto();
    EXPECT_EQ(ini::readKey(ruta, "ANA_DEMOStyles", "Styles", ""), "2");
    EXPECT_EQ(ini::readKey(ruta, "ANAStyles", "Styles", ""), "2");
    EXPECT_EQ(ini::sections(ruta), (QStringList{"ANA_DEMOStyles", "ANAStyles"}));
    EXPECT_EQ(kv::EstiloBarraNavegacion("pc1", "ana", "demo"), "2");
}

// The user-wide section is tried first. A value that is not a number, or is above 99, passes to
// the next source. Next come the computer|user and database sections, then DEMO_DEMOStyles, then
// the first section in file order whose name ends in "styles" in any case. An absent user section
// yields "0" before the bar's own section is consulted. An empty value moves on to the bar's
// Estilo, and with nothing left the result is "4".
TEST_F(IniPuesto, OrdenEnQueLaBarraBuscaSuEstilo) {
    struct Caso {
        QByteArray ini;
        QString esperado;
    };
    const Caso casos[] = {
        {"[ANAStyles]\r\nStyles=1\r\n[PC1|ANAStyles]\r\nStyles=3\r\n", "1"},
        {"[ANAStyles]\r\nStyles=x\r\n[PC1|ANAStyles]\r\nStyles=3\r\n", "3"},    // not a number: next one
        {"[ANAStyles]\r\nStyles=100\r\n[ANA_DEMOStyles]\r\nStyles=0\r\n", "0"}, // above 99: next one
        {"[PC1|ANA_DEMOStyles]\r\nStyles=4\r\n[DEMO_DEMOStyles]\r\nStyles=1\r\n", "4"},
        {"[DEMO_DEMOStyles]\r\nStyles=1\r\n", "1"},
        {"[Otro]\r\nStyles=1\r\n[XYZstyles]\r\nStyles=3\r\n[OTROSTYLES]\r\nStyles=2\r\n",
         "3"},                                      // first by file order
        {"[UtilQinBar_DEMO]\r\nEstilo=3\r\n", "0"}, // the user's section answers its default first
        {"[ANAStyles]\r\nStyles=\r\n[UtilQinBar_DEMO]\r\nEstilo=3\r\n", "3"},
        {"[ANAStyles]\r\nStyles=\r\n", "4"},
    };
    for (const Caso& c : casos) {
        // Each case starts from a file that holds only its own content.
        QFile::remove(dir_.filePath("KV000mn.INI"));
        escribir("KV000mn.INI", c.ini);
        // Printing the INI text names the case that failed.
        EXPECT_EQ(kv::EstiloBarraNavegacion("pc1", "ana", "demo"), c.esperado) << c.ini.constData();
    }
}

} // namespace
