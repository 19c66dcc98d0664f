/*
 * Tests the helpers that find the database name, user name, file paths, INI values and colour
 * style for the bar from the command line, environment variables and INI files.
 * `FijarLineaComandos` sets the command line that `CommandLineValue` and `CurrentDbName` read.
 * `Entorno` sets or removes an environment variable while it is in scope. The fixture's `ini`
 * helper writes INI text into the program folder for the readers to use. `ResolveStyle` turns the
 * stored value it finds into a style number through the same numbering `MapSuiteStyle` applies.
 */
#include "controls/navbar/ModUtilQinBar.h"

#include "BarraFixture.h"

using namespace kv::ModUtilQinBar;
using testsupport::Entorno;

namespace {

class ModUtilQinBarTest : public testsupport::BarraFixture {};

TEST_F(ModUtilQinBarTest, ValorDeLaLineaDeComandos) {
    struct Caso {
        const char* linea;
        const char* esperado;
    };
    // The line is read as `name=value` entries split by semicolons. The name matches ignoring case
    // and spaces, and the value is trimmed and loses one pair of quotes. Only the first entry
    // starting with the name is considered, so `@dbnamex` hides a later `@dbname`.
    const Caso casos[] = {
        {"@DbName=Empresa1;@Usuario=ana", "Empresa1"},
        {"  @DBNAME =  \"Empresa1\" ;otro=1", "Empresa1"},
        {"@dbnamex=zz;@dbname=Empresa1", ""}, // the first match is a longer name: no value
        {"@dbname", ""},
        {"", ""},
        {"@dbname=\"\"", ""},
        {"@dbname= Mi Base ", "Mi Base"},
    };
    for (const Caso& c : casos) {
        FijarLineaComandos(QString::fromUtf8(c.linea));
        EXPECT_EQ(CommandLineValue(QStringLiteral("@dbname")), QString::fromUtf8(c.esperado)) << c.linea;
    }
    FijarLineaComandos(QStringLiteral("a=1"));
    // A name of only spaces gives an empty result rather than matching anything.
    EXPECT_EQ(CommandLineValue(QStringLiteral("  ")), QString());
}

TEST_F(ModUtilQinBarTest, BaseDeDatosDeLaLineaDeComandosOLasVariables) {
    FijarLineaComandos(QStringLiteral("@DbName=Empresa1;x=2"));
    EXPECT_EQ(CurrentDbName(), "Empresa1");
    // This line yields no value, since its first match is `@dbnameX`. The name therefore comes
    // from the `DBNAME` variable the fixture sets.
    FijarLineaComandos(QStringLiteral("@dbnameX=1;@dbname=Otra"));
    EXPECT_EQ(CurrentDbName(), "Empresa1"); // from DBNAME
    {
        // `QRV_DBNAME`, trimmed, takes priority over `GDBNAME` and `DBNAME`.
        Entorno qrv("QRV_DBNAME", QStringLiteral(" Qrv "));
        Entorno gdb("GDBNAME", QStringLiteral("Gdb"));
        EXPECT_EQ(CurrentDbName(), "Qrv");
    }
    {
        // A `QRV_DBNAME` of only spaces counts as unset, so `GDBNAME` answers.
        Entorno qrv("QRV_DBNAME", QStringLiteral("  "));
        Entorno gdb("GDBNAME", QStringLiteral("Gdb"));
        EXPECT_EQ(CurrentDbName(), "Gdb");
    }
    // The scoped variables are already restored. With `DBNAME` removed too, the name falls back to
    // `DEFAULT`.
    Entorno sinBase("DBNAME", std::nullopt);
    EXPECT_EQ(CurrentDbName(), "DEFAULT");
}

TEST_F(ModUtilQinBarTest, UsuarioActualConSuRespaldoDeLinux) {
    // `USERNAME` comes from the fixture. Without it `USER` answers, and without `USER` and
    // `LOGNAME` the result is `DEFAULT`.
    EXPECT_EQ(CurrentUserName(), "juan");
    Entorno sinWindows("USERNAME", std::nullopt);
    Entorno usuarioLinux("USER", QStringLiteral("ana"));
    EXPECT_EQ(CurrentUserName(), "ana");
    Entorno sinUsuario("USER", std::nullopt);
    Entorno sinLogin("LOGNAME", std::nullopt);
    EXPECT_EQ(CurrentUserName(), "DEFAULT");
}

TEST_F(ModUtilQinBarTest, RutasDeArchivosYCarpetas) {
    // Trims the text and appends a backslash unless a slash or backslash already ends it. Blank
    // text gives an empty string.
    EXPECT_EQ(AddPathSeparator(QStringLiteral(" C:\\Kovo ")), "C:\\Kovo\\");
    EXPECT_EQ(AddPathSeparator(QStringLiteral("/opt/kovo/")), "/opt/kovo/");
    EXPECT_EQ(AddPathSeparator(QStringLiteral("C:\\Kovo\\")), "C:\\Kovo\\");
    EXPECT_EQ(AddPathSeparator(QStringLiteral("   ")), QString());
    // An INI name with a folder is kept as given, and a blank name gives an empty path.
    EXPECT_EQ(IniFilePath(QStringLiteral("C:\\Kovo\\otro.ini")), "C:\\Kovo\\otro.ini");
    EXPECT_EQ(IniFilePath(QStringLiteral(" ")), QString());
    ini("[A]\r\nb=1\r\n", QStringLiteral("KV000mn.INI"));
    // A bare file name resolves into the program folder. `LeerIni` then matches section and key
    // ignoring case.
    EXPECT_EQ(IniFilePath(kArchivoIni), programa_.ruta(QStringLiteral("KV000mn.INI")));
    EXPECT_EQ(LeerIni(kArchivoIni, QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("x")), "1");
}

TEST_F(ModUtilQinBarTest, LeerIniDaElValorPorDefectoParaLoVacioOAusente) {
    // An empty value counts as absent, so it answers the default just like a missing key or a
    // missing file.
    ini("[Sec]\r\nVacia=\r\nLlena=valor\r\n");
    EXPECT_EQ(LeerIni(kArchivoIni, "SEC", "llena", "d"), "valor");
    EXPECT_EQ(LeerIni(kArchivoIni, "Sec", "Vacia", "d"), "d");
    EXPECT_EQ(LeerIni(kArchivoIni, "Sec", "Falta", "d"), "d");
    EXPECT_EQ(LeerIni(QStringLiteral("no-existe.ini"), "Sec", "Llena", "d"), "d");
}

TEST_F(ModUtilQinBarTest, PrimeraSeccionDeEstilos) {
    // The first section whose name ends in `Styles`, ignoring case, is returned without trailing
    // text after `]`. `[General]`, the empty `[]` and the stray line are passed over.
    ini("[General]\r\n[]\r\nx\r\n[ana_otraStyles] \r\n[Segundastyles]\r\n");
    EXPECT_EQ(FirstStylesSection(kArchivoIni), "ana_otraStyles");
    ini("[General]\r\nStyles=3\r\n");
    // A key named `Styles` does not count; only section names do.
    EXPECT_EQ(FirstStylesSection(kArchivoIni), QString());
    EXPECT_EQ(FirstStylesSection(QStringLiteral("falta.ini")), QString());
}

// The stored style of juan in Empresa1 on pc1, from the workstation INI.
TEST_F(ModUtilQinBarTest, EstiloResueltoDesdeElIni) {
    struct Caso {
        const char* ini;
        int estilo;
        const char* porque;
    };
    // The user-only section and the computer-plus-user section are each read before the
    // user-plus-database section. An empty value moves on to later sources, ending at the bar's
    // own `UtilQinBar_<database>` `Estilo` entry and then the default 5.
    const Caso casos[] = {
        {"[JUAN_EMPRESA1Styles]\r\nStyles=2\r\n[JUANStyles]\r\nStyles=3\r\n", 4,
         "the user-only section comes first"},
        {"[PC1|JUANStyles]\r\nStyles=0\r\n[JUAN_EMPRESA1Styles]\r\nStyles=2\r\n", 1, "user on this computer"},
        {"[JUAN_EMPRESA1Styles]\r\nStyles=2\r\n", 3, "user in this database"},
        {"[PC1|JUAN_EMPRESA1Styles]\r\nStyles=3\r\n", 4, "user in this database on this computer"},
        {"[EMPRESA1_EMPRESA1Styles]\r\nStyles=4\r\n", 5, "the database in both places"},
        {"[JUANStyles]\r\nStyles=Azul\r\n", 1, "no leading number counts as 0"},
        {"[JUANStyles]\r\nStyles=1\r\n", 2, "Negro"},
        {"[JUANStyles]\r\nStyles=7\r\n", 2, "outside 0 to 4"},
        {"[JUANStyles]\r\nStyles=100\r\n[JUAN_EMPRESA1Styles]\r\nStyles=0\r\n", 1, "100 does not count"},
        {"[JUANStyles]\r\nStyles=-1\r\n[JUAN_EMPRESA1Styles]\r\nStyles=3\r\n", 4, "-1 does not count"},
        {"[OtraStyles]\r\nStyles=3\r\n", 4, "the first section ending in STYLES"},
        {"", 1, "no section: the Windows user's section answers its default 0"},
        {"[JUANStyles]\r\nStyles=\r\n[UtilQinBar_EMPRESA1]\r\nEstilo=3\r\n", 4, "the bar's last choice"},
        {"[JUANStyles]\r\nStyles=\r\n", 5, "nothing stored: iTunes"},
        {"[JUANStyles]\r\nStyles=99999\r\n[JUAN_EMPRESA1Styles]\r\nStyles=2\r\n", 1,
         "a number too large ends the search; the Windows user's value does not fit either: 0"},
    };
    for (const Caso& c : casos) {
        ini(QByteArray(c.ini));
        // Empty user and database mean the current ones: the fixture's user and `Empresa1`.
        EXPECT_EQ(ResolveStyle(QString(), QString()), c.estilo) << c.porque;
    }
}

TEST_F(ModUtilQinBarTest, EstiloDeOtroUsuarioYBase) {
    ini("[ANA_OTRAStyles]\r\nStyles=2\r\n[JUANStyles]\r\nStyles=0\r\n");
    // The given names are trimmed and matched ignoring case against the stored section, whose
    // value 2 gives style 3.
    EXPECT_EQ(ResolveStyle(QStringLiteral(" ana "), QStringLiteral("otra")), 3);
    EXPECT_EQ(ResolveStyle(QString(), QString()), 1);
    // The section name comes back as written in the file.
    EXPECT_EQ(FindStylesSection(kArchivoIni, "ana", "otra"), "ANA_OTRAStyles");
    EXPECT_EQ(FindStylesSection(kArchivoIni, "", ""), "ANA_OTRAStyles"); // the first STYLES section
}

TEST(ModUtilQinBar, NumeracionDeLaSuite) {
    // Stored 0 to 4 become 1 to 5, and any other value shown, including 5, -1 and 99, becomes 2.
    const std::pair<int, int> casos[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 2}, {-1, 2}, {99, 2}};
    for (const auto& [guardado, estilo] : casos) EXPECT_EQ(MapSuiteStyle(guardado), estilo) << guardado;
}

} // namespace
