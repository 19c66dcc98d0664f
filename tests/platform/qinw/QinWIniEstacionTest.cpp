#include "platform/qinw/QinWEstacion.h"
#include "platform/qinw/QinWIni.h"

#include "platform/station/Station.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using qinw::iniFile;

// A program folder of its own for each test, named by KV000MN_DIR.
class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        saved = qgetenv("KV000MN_DIR");
        qputenv("KV000MN_DIR", dir.path().toUtf8());
    }
    void TearDown() override {
        if (saved.isNull())
            qunsetenv("KV000MN_DIR");
        else
            qputenv("KV000MN_DIR", saved);
    }
    void writeFile(const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readFile(const QString& name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QByteArray saved;
};

TEST_F(ProgramFolder, BareNameIsFoundInTheProgramFolderIgnoringCase) {
    writeFile("KV000mn.INI", "[PC1|JUAN]\r\nFlatToolbars=0\r\n[juan_DEMO_Styles]\r\nStyles=2\r\n");
    EXPECT_EQ(iniFile().LeerClaveIni("kv000mn.ini", "PC1|JUAN", "FlatToolbars", "1"), "0");
    EXPECT_EQ(iniFile().LeerClaveIni("KV000mn.INI", "JUAN_DEMO_STYLES", "styles", "4"), "2");
    EXPECT_EQ(iniFile().LeerClaveIni("KV000mn.INI", "PC1|JUAN", "Missing", "1"), "1");
    EXPECT_EQ(iniFile().LeerClaveIni("KV000mn.INI", "NoSection", "Styles", 4), "4");
    EXPECT_EQ(iniFile().LeerClaveIni("otro.ini", "PC1|JUAN", "FlatToolbars", 1), "1");

    // Writing through the other spelling changes the same file.
    EXPECT_TRUE(iniFile().GrabarClaveIni("kv000mn.ini", "PC1|JUAN", "SeguridadSql", "1"));
    EXPECT_FALSE(QFile::exists(dir.filePath("kv000mn.ini")));
    EXPECT_TRUE(readFile("KV000mn.INI").contains("SeguridadSql=1"));
    EXPECT_EQ(iniFile().LeerClaveIni("KV000MN.ini", "pc1|juan", "SEGURIDADSQL"), "1");
}

TEST_F(ProgramFolder, WritingCreatesTheFile) {
    EXPECT_EQ(iniFile().LeerClaveIni("KV000mn.INI", "INICIO", "ImagenFondoDEMO"), "");
    EXPECT_TRUE(iniFile().GrabarClaveIni("KV000mn.INI", "INICIO", "ImagenFondoDEMO", "C:\\img\\fondo.jpg"));
    EXPECT_EQ(iniFile().LeerClaveIni("KV000mn.INI", "INICIO", "ImagenFondoDEMO"), "C:\\img\\fondo.jpg");
    EXPECT_EQ(qinw::QinWIni::resolve("KV000mn.INI"), dir.filePath("KV000mn.INI"));
}

TEST_F(ProgramFolder, PathTextsAreMappedToNativePaths) {
    QDir(dir.path()).mkdir("Config");
    writeFile("Config/Puesto.ini", "[A]\r\nb=c\r\n");
    EXPECT_EQ(iniFile().LeerClaveIni("config\\PUESTO.INI", "a", "B"), "c");
    EXPECT_EQ(iniFile().LeerClaveIni(dir.filePath("Config/Puesto.ini"), "a", "B"), "c");
}

TEST(QinWEstacion, NamesComeFromTheWorkstation) {
    EXPECT_EQ(qinw::estacion().NombrePC(), station::computerName());
    EXPECT_EQ(qinw::estacion().UsuarioWindows(), station::userName());
    EXPECT_EQ(qinw::estacion().CarpetaTemporal(), station::tempFolder());
    EXPECT_FALSE(qinw::estacion().NombrePC().isEmpty());
}

TEST_F(ProgramFolder, EjecutarOpensDocumentsAndAddressesWithTheDesktopOpener) {
    QList<QStringList> started;
    station::setLauncher([&](const QString& program, const QStringList& args) {
        started << (QStringList{program} + args);
        return true;
    });
    writeFile("Manual.pdf", "%PDF");
    EXPECT_TRUE(qinw::estacion().Ejecutar("https://example.com/a?b=1&c=2"));
    EXPECT_TRUE(qinw::estacion().Ejecutar("manual.PDF"));
    EXPECT_FALSE(qinw::estacion().Ejecutar("  "));
    station::setLauncher({});

    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[0], QStringList({"xdg-open", "https://example.com/a?b=1&c=2"}));
    EXPECT_EQ(started[1], QStringList({"xdg-open", dir.filePath("Manual.pdf")}));
}

} // namespace
