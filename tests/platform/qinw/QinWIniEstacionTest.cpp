#include "platform/qinw/QinWEstacion.h"
#include "platform/qinw/QinWIni.h"

#include "platform/station/Desktop.h"
#include "platform/station/Station.h"
#include "platform/ui/ScriptedInteraction.h"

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

TEST_F(ProgramFolder, EjecutarShellOpensDocumentsAndAddressesWithTheDesktopOpener) {
    QList<QStringList> started;
    station::setLauncher([&](const QString& program, const QStringList& args) {
        started << (QStringList{program} + args);
        return true;
    });
    writeFile("Manual.pdf", "%PDF");
    EXPECT_TRUE(qinw::estacion().EjecutarShell("https://example.com/a?b=1&c=2"));
    EXPECT_TRUE(qinw::estacion().EjecutarShell("manual.PDF"));
    EXPECT_FALSE(qinw::estacion().EjecutarShell("  "));
    station::setLauncher({});

    ASSERT_EQ(started.size(), 2);
    EXPECT_EQ(started[0], QStringList({"xdg-open", "https://example.com/a?b=1&c=2"}));
    EXPECT_EQ(started[1], QStringList({"xdg-open", dir.filePath("Manual.pdf")}));
}

// What the desktop could not show is said: the file's or folder's path, or the address without its
// credentials, and why.
TEST_F(ProgramFolder, EjecutarShellSaysWhatCouldNotBeShownAndWhere) {
    station::setLauncher([](const QString&, const QStringList&) { return false; });
    ui::ScriptedInteraction ui;
    ui::ScopedInteraction scope(ui);
    writeFile("Manual.pdf", "%PDF");
    ASSERT_TRUE(QDir(dir.path()).mkdir("Docs"));
    const struct {
        const char* target;
        QString first;  // the message's first line
        QString second; // where it is
    } cases[] = {
        {"manual.PDF", "No se pudo abrir el archivo:", dir.filePath("Manual.pdf")},
        {"docs", "No se pudo abrir la carpeta:", dir.filePath("Docs")},
        {"https://ana:s3creto@kc.example.com/consume?t=TK1&m=2",
         "No se pudo abrir la dirección:", "https://ana:****@kc.example.com/consume?t=****&m=2"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(qinw::estacion().EjecutarShell(c.target)) << c.target;
        ASSERT_FALSE(ui.messages().isEmpty());
        const QStringList lines = ui.messages().last().text.split("\r\n");
        ASSERT_EQ(lines.size(), 3) << ui.messages().last().text.toStdString();
        EXPECT_EQ(lines[0], c.first);
        EXPECT_EQ(QDir::cleanPath(lines[1]), QDir::cleanPath(c.second));
        EXPECT_EQ(lines[2], station::whyNotShown({"xdg-open", false, false, 0}));
        EXPECT_EQ(ui.messages().last().flags, ui::kExclamation);
    }
    EXPECT_EQ(ui.messages().size(), 3);
    station::setLauncher({});
}

} // namespace
