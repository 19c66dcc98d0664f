/*
 * Tests the station layer. The program folder comes from KV000MN_DIR, or from the executable's
 * folder when that is unset. Files are looked up in it ignoring case. Windows-style texts with
 * drive letters, UNC names and backslashes are mapped to native paths through environment
 * variables. Workstation names come from the environment, and processes are started through a
 * launcher that tests can replace. EnvFixture records each variable's value before its first
 * change and puts it back in TearDown. ProgramFolder builds a mixed-case tree in a temporary
 * directory and points KV000MN_DIR at it.
 */
#include "platform/station/Station.h"
#include "support/Compuerta.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// Sets or clears environment variables for one test and puts the old values
// back afterwards.
class EnvFixture : public ::testing::Test {
protected:
    // A variable that was unset before the test is unset again rather than set to an empty value.
    void TearDown() override {
        for (const auto& [name, old] : saved_) {
            if (old)
                qputenv(name.c_str(), *old);
            else
                qunsetenv(name.c_str());
        }
    }

    void setEnv(const char* name, const QString& value) {
        save(name);
        qputenv(name, value.toUtf8());
    }

    void clearEnv(const char* name) {
        save(name);
        qunsetenv(name);
    }

private:
    // Only the first save of a name is recorded, so a variable changed twice in one test is still
    // put back to its value from before the test.
    void save(const char* name) {
        if (!saved_.count(name))
            saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    }

    // std::nullopt marks a variable that was unset, which is different from one set to an empty
    // string.
    std::map<std::string, std::optional<QByteArray>> saved_;
};

// A program folder of its own holding a few entries in mixed case.
class ProgramFolder : public EnvFixture {
protected:
    // The mixed-case names (KV000mn.INI, Imagenes/Logo.JPG) exercise the case-insensitive lookup.
    // c/Datos/Sub is the target for drive C in NativePathMapping.
    void SetUp() override {
        ASSERT_TRUE(QDir(root()).mkpath("prog/Imagenes/ImagenesWeb"));
        ASSERT_TRUE(QDir(root()).mkpath("c/Datos/Sub"));
        touch("prog/KV000mn.INI");
        touch("prog/Imagenes/Logo.JPG");
        folder_ = root() + "/prog";
        // The trailing separator is deliberate: FromEnvironmentWithoutTrailingSeparator expects it
        // stripped.
        setEnv("KV000MN_DIR", folder_ + "/");
    }

    QString root() const { return dir_.path(); }
    const QString& folder() const { return folder_; }

    // Opening for write creates an empty file. A failed ASSERT here returns only from touch, not
    // from the test.
    void touch(const QString& relative) const {
        QFile file(root() + "/" + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

private:
    QTemporaryDir dir_;
    QString folder_;
};

TEST_F(ProgramFolder, FromEnvironmentWithoutTrailingSeparator) {
    EXPECT_EQ(station::programFolder(), folder());
}

TEST_F(ProgramFolder, ExecutableFolderWhenEnvironmentUnset) {
    clearEnv("KV000MN_DIR");
    EXPECT_EQ(station::programFolder(), QCoreApplication::applicationDirPath());
}

// A name with no match, such as "BASES.TXT", is returned joined to the folder as given. A
// backslash name is matched one component at a time, so "imagenes\\logo.jpg" resolves to
// Imagenes/Logo.JPG.
TEST_F(ProgramFolder, ProgramFileFoundIgnoringCase) {
    const struct {
        QString name, expected;
    } cases[] = {
        {"kv000mn.ini", "/KV000mn.INI"},
        {"KV000mn.INI", "/KV000mn.INI"},
        {"BASES.TXT", "/BASES.TXT"}, // missing: as given
        {"imagenes\\logo.jpg", "/Imagenes/Logo.JPG"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(station::programFile(c.name), folder() + c.expected) << qPrintable(c.name);
}

TEST_F(ProgramFolder, ExactEntryPreferredOverOtherCase) {
    touch("prog/kv000mn.ini");
    EXPECT_EQ(station::programFile("kv000mn.ini"), folder() + "/kv000mn.ini");
    EXPECT_EQ(station::programFile("KV000mn.INI"), folder() + "/KV000mn.INI");
}

// Of several entries that differ only in case, none exact, the first in name order.
TEST_F(ProgramFolder, FirstInNameOrderAmongOtherCases) {
    touch("prog/Datos.Txt");
    touch("prog/DATOS.TXT");
    touch("prog/datos.txt");
    EXPECT_EQ(station::programFile("Datos.TXT"), folder() + "/DATOS.TXT");
    EXPECT_EQ(station::programFile("datos.txt"), folder() + "/datos.txt") << "the exact one first";
    // The "C:" prefix before an absolute folder path still resolves inside the folder. Among the
    // three case variants, "DATOS.TXT" comes first in name order because 'A' (0x41) sorts before
    // 'a' (0x61).
    EXPECT_EQ(station::nativePath("C:" + folder() + "/DATOS.txT"), folder() + "/DATOS.TXT");
}

// Drive D is cleared, so the "d:" case shows the /mnt/d default. The cases also show that "." and
// empty components are dropped, that ".." cannot climb above a drive root, that an existing native
// path is corrected to its on-disk case, and that a missing path keeps its case with separators
// converted.
TEST_F(ProgramFolder, NativePathMapping) {
    setEnv("KV000MN_DRIVE_C", root() + "/c/");
    setEnv("KV000MN_UNC_ROOT", root() + "/unc");
    clearEnv("KV000MN_DRIVE_D");
    setEnv("KV000MN_DRIVE_E", "/media/e");
    // %P the program folder, %R the test root.
    const struct {
        QString text, expected;
    } cases[] = {
        {"Imagenes\\ImagenesWeb\\", "%P/Imagenes/ImagenesWeb/"},
        {"imagenes\\IMAGENESWEB\\nueva.jpg", "%P/Imagenes/ImagenesWeb/nueva.jpg"},
        {"IMAGENES/logo.jpg", "%P/Imagenes/Logo.JPG"},
        {".\\Imagenes\\.\\\\Logo.JPG", "%P/Imagenes/Logo.JPG"},
        {"Imagenes\\..\\kv000mn.ini", "%P/KV000mn.INI"},
        {"", "%P"},
        {"c:\\datos\\sub\\f.txt", "%R/c/Datos/Sub/f.txt"},
        {"C:datos", "%R/c/Datos"},
        {"C:\\..\\..\\datos", "%R/c/Datos"},
        {"d:\\x\\y", "/mnt/d/x/y"},
        {"E:\\x", "/media/e/x"},
        {"\\\\server\\share\\dir\\f", "%R/unc/server/share/dir/f"},
        {"%R/C/DATOS", "%R/c/Datos"},
        {"\\no\\such\\path\\", "/no/such/path/"},
    };
    for (const auto& c : cases) {
        // %R is replaced in the input too, so an already-native absolute path can be tested.
        const QString text = QString(c.text).replace("%R", root());
        const QString expected = QString(c.expected).replace("%P", folder()).replace("%R", root());
        EXPECT_EQ(station::nativePath(text), expected) << qPrintable(c.text);
    }
}

// A folder below the program folder is shown with one separator, whatever separators its text held.
TEST_F(ProgramFolder, ProgramFolderTextUsesOneSeparator) {
    const struct {
        QString text, expected;
    } cases[] = {
        {"RPTS_EFACTURA\\", "/RPTS_EFACTURA/"},
        {"Imagenes\\ImagenesWeb\\logo.jpg", "/Imagenes/ImagenesWeb/logo.jpg"},
        {"\\HTMLHELP/", "/HTMLHELP/"},
        {"", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(station::programFolderText(c.text), folder() + c.expected) << qPrintable(c.text);
}

// Program and picture texts come from the database or a user: a relative
// text, or a program file name, stays inside the program folder however many
// ".." it holds.
TEST_F(ProgramFolder, RelativeTextsNeverLeaveTheProgramFolder) {
    // Each ".." that would leave the program folder is discarded, so all three texts end at
    // folder/bin/sh.
    for (const QString text : {"..\\..\\..\\..\\bin\\sh", "Imagenes\\..\\..\\bin/sh", "../bin/sh"}) {
        EXPECT_EQ(station::nativePath(text), folder() + "/bin/sh") << qPrintable(text);
        EXPECT_EQ(station::programFile(text), folder() + "/bin/sh") << qPrintable(text);
    }
}

// With no overrides, drive C maps to "/" and a UNC server maps to /mnt/<server>. The names do not
// exist on disk, so their case is kept.
TEST_F(EnvFixture, DriveAndServerDefaults) {
    clearEnv("KV000MN_DRIVE_C");
    clearEnv("KV000MN_UNC_ROOT");
    EXPECT_EQ(station::nativePath("C:\\no_such_dir_kv\\x"), "/no_such_dir_kv/x");
    EXPECT_EQ(station::nativePath("\\\\srv_kv\\share\\f"), "/mnt/srv_kv/share/f");
}

// The order of precedence is: COMPUTERNAME, then the host name; USERNAME, USER, LOGNAME, then
// empty; TEMP, TMP, then QDir::tempPath. The trailing separator of "/tmp/a/" is removed.
TEST_F(EnvFixture, WorkstationNamesPreferWindowsVariables) {
    setEnv("COMPUTERNAME", "PUESTO1");
    setEnv("USERNAME", "ana");
    setEnv("USER", "linux");
    setEnv("TEMP", "/tmp/a/");
    setEnv("TMP", "/tmp/b");
    EXPECT_EQ(station::computerName(), "PUESTO1");
    EXPECT_EQ(station::userName(), "ana");
    EXPECT_EQ(station::tempFolder(), "/tmp/a");

    clearEnv("COMPUTERNAME");
    clearEnv("USERNAME");
    clearEnv("TEMP");
    EXPECT_EQ(station::computerName(), QSysInfo::machineHostName());
    EXPECT_EQ(station::userName(), "linux");
    EXPECT_EQ(station::tempFolder(), "/tmp/b");

    clearEnv("USER");
    setEnv("LOGNAME", "login");
    clearEnv("TMP");
    EXPECT_EQ(station::userName(), "login");
    EXPECT_EQ(station::tempFolder(), QDir::tempPath());

    clearEnv("LOGNAME");
    EXPECT_EQ(station::userName(), "");
}

// The lowercase name is cleared first, so a hit can only come from a case-insensitive match
// against KV_TEST_TMP.
TEST_F(EnvFixture, EnvironmentNamesIgnoreCase) {
    setEnv("KV_TEST_TMP", "/x");
    clearEnv("kv_test_tmp");
    EXPECT_EQ(station::environment("kv_test_tmp"), "/x");
    EXPECT_EQ(station::environment("KV_TEST_TMP"), "/x");
    clearEnv("KV_TEST_TMP");
    EXPECT_EQ(station::environment("kv_test_tmp"), "");
    EXPECT_EQ(station::environment(""), "");
}

// Replaces the launcher with a recorder that returns answer_. An empty launcher, as in TearDown
// and MissingProgramIsNotStarted, makes startProcess try a real start.
class Launches : public ::testing::Test {
protected:
    void SetUp() override {
        station::setLauncher([this](const QString& program, const QStringList& args) {
            calls_.append(QStringList{program} + args);
            return answer_;
        });
    }
    void TearDown() override { station::setLauncher({}); }

    QList<QStringList> calls_;
    bool answer_ = true;
};

TEST_F(Launches, ArgumentsPassedAsGiven) {
    // The semicolon, quotes and ampersand arrive unchanged, one list element per argument, with no
    // shell-style splitting.
    EXPECT_TRUE(station::startProcess("kv000mn", {"@dbname=DEMO; x", "a \"b\" & c"}));
    EXPECT_EQ(calls_, (QList<QStringList>{{"kv000mn", "@dbname=DEMO; x", "a \"b\" & c"}}));
}

TEST_F(Launches, FailureReportedAndEmptyNamesRefused) {
    answer_ = false;
    // The empty program name is refused before the launcher is called, so only one call is
    // recorded.
    EXPECT_FALSE(station::startProcess("kv000mn", {}));
    EXPECT_FALSE(station::startProcess("", {"x"}));
    EXPECT_EQ(calls_.size(), 1);
}

TEST(Launch, MissingProgramIsNotStarted) {
    station::setLauncher({});
    EXPECT_FALSE(station::startProcess("/no/such/program_kv", {}));
}

} // namespace

namespace {

// runProcess blocks until the program exits and calls the pump callback meanwhile. The 0.2-second
// sleep guarantees at least one pump. splitCommandLine groups quoted text into one argument and
// treats ';' as an ordinary character.
TEST(RunProcess, WaitsForTheEndPumpingEventsAndNeverUsesAShell) {
    QTemporaryDir dir;
    const QString mark = dir.filePath(QStringLiteral("done"));
    int pumped = 0;
    // A program of the test's own, that takes a moment before it leaves its mark.
    const QString program =
        testsupport::guion(dir.path(), QStringLiteral("mark"), "sleep 0.2; echo x > \"$1\"\n");
    EXPECT_TRUE(station::runProcess(program, {mark}, [&] { ++pumped; }));
    EXPECT_TRUE(QFileInfo::exists(mark));
    EXPECT_GT(pumped, 0);
    EXPECT_FALSE(station::runProcess(QStringLiteral("/no/such/program"), {}, {}));
    EXPECT_FALSE(station::runProcess(QString(), {}, {}));

    EXPECT_EQ(station::splitCommandLine(QStringLiteral("prog \"a b\" c;d")),
              (QStringList{QStringLiteral("prog"), QStringLiteral("a b"), QStringLiteral("c;d")}));
    EXPECT_TRUE(station::splitCommandLine(QString()).isEmpty());
}

} // namespace
