/*
 * Tests the ini reader and writer against raw bytes. Parameter tables give file contents with the
 * value readKey must return, and files before and after a writeKey, compared byte for byte.
 * Fixture tests cover creating files, refusing names that would change the file's structure,
 * failures injected at named steps through core::setAtomicFaultHook, a file swapped under the
 * writer with renameat2 RENAME_EXCHANGE, and the caching done inside an ini::ReadOnce scope. Each
 * test gets a fresh temporary folder through IniFile. The hooks are process-wide, so every test
 * that sets one clears it again with an empty function.
 */
#include "platform/core/AtomicFile.h"
#include "platform/core/HandedFile.h"

#include <QDir>
#include "platform/ini/Ini.h"

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <string>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Each test gets its own QTemporaryDir, removed at teardown, so the same file name never carries
// bytes from one test to the next.
class IniFile : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath("KV000mn.INI"); }

    // Replaces the file with exactly these bytes, with no conversion of line ends or text.
    void put(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A missing file reads as empty, the same as an empty file; tests that must tell them apart
    // use QFile::exists.
    QByteArray bytes() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

// One read case: the raw file bytes, the names asked for, and what readKey must return given the
// default "dflt".
struct ReadCase {
    const char* what;
    QByteArray file;
    QString section;
    QString key;
    QString expected;
};

// Lets gtest print a failing parameter by its description rather than by its raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class IniRead : public IniFile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, ReadsAsWindowsDoes) {
    const ReadCase& c = GetParam();
    put(c.file);
    EXPECT_EQ(ini::readKey(path(), c.section, c.key, "dflt"), c.expected) << c.what;
}

// Test names use the case index, such as Cases/IniRead.ReadsAsWindowsDoes/0, and the description
// is printed alongside. Several cases expect "dflt" even though the key appears in the file,
// because it belongs to another section, comes before any section, or follows a later duplicate of
// the section.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(ReadCase{"names ignore case", "[PC|Ana]\r\nFlatToolbars=0\r\n", "pc|ANA",
                               "FLATTOOLBARS", "0"},
                      ReadCase{"missing section", "[A]\r\nk=1\r\n", "B", "k", "dflt"},
                      ReadCase{"missing key", "[A]\r\nk=1\r\n", "A", "j", "dflt"},
                      ReadCase{"empty names match nothing", "[]\r\n=1\r\n[A]\r\n=2\r\n", "A", " ", "dflt"},
                      ReadCase{"key of another section", "[A]\r\n[B]\r\nk=1\r\n", "A", "k", "dflt"},
                      ReadCase{"key before any section", "k=1\r\n[A]\r\n", "A", "k", "dflt"},
                      ReadCase{"first key wins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
                      ReadCase{"first section wins", "[A]\r\nj=1\r\n[B]\r\n[a]\r\nk=2\r\n", "A", "k", "dflt"},
                      ReadCase{"blanks trimmed", "  [ A ]  \r\n\t k \t=  v w \t\r\n", "A", "k", "v w"},
                      ReadCase{"no-break space is text", "[A]\r\nk=\xA0v\xA0\r\n", "A", "k", "\u00A0v\u00A0"},
                      ReadCase{"quotes removed", "[A]\r\nk= \" v \" \r\n", "A", "k", " v "},
                      ReadCase{"one quote kept", "[A]\r\nk=\"v\r\n", "A", "k", "\"v"},
                      ReadCase{"single quotes removed", "[A]\r\nk= 'v w' \r\n", "A", "k", "v w"},
                      ReadCase{"unmatched quotes kept", "[A]\r\nk='v\"\r\n", "A", "k", "'v\""},
                      ReadCase{"empty value is a value", "[A]\r\nk=\r\n", "A", "k", ""},
                      ReadCase{"value holds =", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
                      ReadCase{"comment ignored", "[A]\r\n;k=1\r\nk=2\r\n", "A", "k", "2"},
                      ReadCase{"line without = ignored", "[A]\r\nk\r\nk=2\r\n", "A", "k", "2"},
                      ReadCase{"LF-only file", "[A]\nj=1\nk=2\n", "A", "k", "2"},
                      ReadCase{"no final line end", "[A]\r\nk=2", "A", "k", "2"},
                      ReadCase{"Windows-1252 text",
                               "[USA CONTRASE\xD1"
                               "A]\r\nk=\x80 \xF1\r\n",
                               "usa contraseña", "k", "€ ñ"}),
    [](const auto& info) { return std::to_string(info.index); });

// A missing file is not an error: the default is returned and there are no sections.
TEST_F(IniFile, MissingFileReadsDefaultAndHasNoSections) {
    EXPECT_EQ(ini::readKey(path(), "A", "k", "Segoe UI"), "Segoe UI");
    EXPECT_TRUE(ini::sections(path()).isEmpty());
}

// Sections come back in file order with their own spelling, trimmed of blanks ("[ Beta ]" gives
// "Beta"). Duplicates are listed each time, and "[not a section" without a closing bracket is
// skipped.
TEST_F(IniFile, SectionsInFileOrderWithTheirSpelling) {
    put("; head\r\n[Zeta]\r\nk=1\r\n[alfaStyles]\nx\n[ Beta ]\r\n[Zeta]\r\n[not a section\r\n");
    EXPECT_EQ(ini::sections(path()), QStringList({"Zeta", "alfaStyles", "Beta", "Zeta"}));
}

// One write case: the file before, the key to write, and the exact bytes expected after.
struct WriteCase {
    const char* what;
    QByteArray before;
    QString section;
    QString key;
    QString value;
    QByteArray after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

class IniWrite : public IniFile, public ::testing::WithParamInterface<WriteCase> {};

// The write must succeed and leave every byte outside the changed line as it was.
TEST_P(IniWrite, KeepsEveryOtherByte) {
    const WriteCase& c = GetParam();
    put(c.before);
    ASSERT_TRUE(ini::writeKey(path(), c.section, c.key, c.value)) << c.what;
    EXPECT_EQ(bytes(), c.after) << c.what;
}

// Among these cases: a section is matched without regard to case, an existing key keeps its
// spelling, blanks around '=' are dropped, and the line keeps its own ending. A new key goes after
// a comment but before the blank line that ends its section. Characters outside Windows-1252 are
// stored as '?'.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"replaced in place with the key's spelling",
                  "; c\r\n[A]\nFontSize = 9 \r\nz=1\n\r\n[B]\r\nfontsize=7\r\n", "a", "FONTSIZE", "11",
                  "; c\r\n[A]\nFontSize=11\r\nz=1\n\r\n[B]\r\nfontsize=7\r\n"},
        WriteCase{"first of two keys replaced", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "3",
                  "[A]\r\nk=3\r\nk=2\r\n"},
        WriteCase{"appended at the end of its section", "[A]\r\nj=1\r\n; note\r\n\r\n[B]\r\nk=2\r\n", "A",
                  "k", "v", "[A]\r\nj=1\r\n; note\r\nk=v\r\n\r\n[B]\r\nk=2\r\n"},
        WriteCase{"empty section gets the key", "[A]\r\n[B]\r\n", "a", "k", "v", "[A]\r\nk=v\r\n[B]\r\n"},
        WriteCase{"first of two sections", "[A]\r\n[B]\r\n[A]\r\nk=1\r\n", "A", "k", "2",
                  "[A]\r\nk=2\r\n[B]\r\n[A]\r\nk=1\r\n"},
        WriteCase{"section appended at the end", "[A]\r\nk=1\r\n", "B", "k", "2",
                  "[A]\r\nk=1\r\n[B]\r\nk=2\r\n"},
        WriteCase{"unterminated last line ended first", "[A]\r\nk=1", "B", "k", "2",
                  "[A]\r\nk=1\r\n[B]\r\nk=2\r\n"},
        WriteCase{"unterminated last key stays so", "[A]\r\nk=1", "A", "k", "2", "[A]\r\nk=2"},
        WriteCase{"unterminated section end", "[A]\r\nj=1", "A", "k", "2", "[A]\r\nj=1\r\nk=2\r\n"},
        WriteCase{"Windows-1252 bytes", "", "USA CONTRASEÑA", "Fondo€", "ñ ł 😀",
                  "[USA CONTRASE\xD1"
                  "A]\r\nFondo\x80=\xF1 ? ?\r\n"}),
    [](const auto& info) { return std::to_string(info.index); });

// The third write differs only in case from the first, so it replaces that key in place, keeping
// the spelling first written.
TEST_F(IniFile, CreatesTheFileAndReadsBack) {
    ASSERT_TRUE(ini::writeKey(path(), "PC|ANA", "USA CONTRASEÑA", "1"));
    ASSERT_TRUE(ini::writeKey(path(), "ANA_DEMOStyles", "Styles", "2"));
    ASSERT_TRUE(ini::writeKey(path(), "pc|ana", "usa contraseña", "0"));
    EXPECT_EQ(bytes(),
              "[PC|ANA]\r\nUSA CONTRASE\xD1"
              "A=0\r\n[ANA_DEMOStyles]\r\nStyles=2\r\n");
    EXPECT_EQ(ini::readKey(path(), "PC|ANA", "USA CONTRASEÑA", "x"), "0");
}

// The section name is stored with '?' for its unstorable letters, yet the second write still finds
// that section instead of appending another, and a read in other case finds it too.
TEST_F(IniFile, NameOutsideWindows1252FoundAgainAfterWriting) {
    ASSERT_TRUE(ini::writeKey(path(), "Łódź", "k", "1"));
    ASSERT_TRUE(ini::writeKey(path(), "Łódź", "k", "2"));
    EXPECT_EQ(bytes(),
              "[?\xF3"
              "d?]\r\nk=2\r\n");
    EXPECT_EQ(ini::readKey(path(), "łódź", "K", "x"), "2");
}

// Each entry would read back differently if written: '=' in a key, ']' in a section, a leading '['
// or ';', a line break in any part, or an empty or blank name. Every one must fail and leave the
// file's bytes unchanged.
TEST_F(IniFile, RefusesNamesThatWouldReadBackAsSomethingElse) {
    const QByteArray before = "[A]\r\nk=1\r\n";
    put(before);
    const struct {
        QString section, key, value;
    } refused[] = {
        {"A", "k=j", "1"},  {"A]", "k", "1"},       {"A", "[k", "1"}, {"A", ";k", "1"}, {"A\r\nB", "k", "1"},
        {"A", "k\nj", "1"}, {"A", "k", "1\r\n[B]"}, {"A", "", "1"},   {"", "k", "1"},   {" ", "k", "1"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(ini::writeKey(path(), r.section, r.key, r.value)) << qPrintable(r.section + "/" + r.key);
        EXPECT_EQ(bytes(), before);
    }
}

// A refused name is rejected before the file is created.
TEST_F(IniFile, RefusedWriteCreatesNoFile) {
    EXPECT_FALSE(ini::writeKey(path(), "A", "k=j", "1"));
    EXPECT_FALSE(QFile::exists(path()));
}

// The file is made write-only so it cannot be read; when it still opens, as with rights that
// bypass permissions, the test cannot show anything and is skipped. Permissions are restored
// before the bytes are checked.
TEST_F(IniFile, UnreadableFileIsNotReplaced) {
    put("[A]\r\nk=1\r\n");
    QFile::setPermissions(path(), QFileDevice::WriteOwner);
    QFile probe(path());
    if (probe.open(QIODevice::ReadOnly)) GTEST_SKIP() << "running with rights that read any file";
    EXPECT_FALSE(ini::writeKey(path(), "B", "k", "2"));
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(bytes(), "[A]\r\nk=1\r\n");
}

// A full disk shows up at any step of the rewrite: the file keeps its old
// bytes and the writer says it failed.
TEST_F(IniFile, FailedWriteKeepsTheOldFileAndReportsFailure) {
    put("[A]\r\nk=1\r\n");
    // The hook returns an error only at the matching step; an empty string lets that step go
    // ahead.
    for (const char* step : {"write", "flush", "sync", "rename"}) {
        core::setAtomicFaultHook([step](const QString& s) {
            return s == QLatin1String(step) ? QStringLiteral("No queda espacio en el dispositivo")
                                            : QString();
        });
        EXPECT_FALSE(ini::writeKey(path(), "A", "k", "2")) << step;
        EXPECT_EQ(bytes(), "[A]\r\nk=1\r\n") << step;
        // Only the INI may remain, so a failed step must also remove its temporary file.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";
    }
    core::setAtomicFaultHook({});
    // With the hook cleared, the same write succeeds on the file the failures left behind.
    EXPECT_TRUE(ini::writeKey(path(), "A", "k", "2"));
}

TEST_F(IniFile, WriteIntoMissingFolderFails) {
    // A missing folder is not created; the write fails.
    EXPECT_FALSE(ini::writeKey(dir_.filePath("no/such/KV000mn.INI"), "A", "k", "1"));
}

// Several keys in one write: the same bytes as writing them one after another, up to the first key that
// cannot be stored; a failed write changes nothing.
TEST_F(IniFile, SeveralKeysInOneWriteAsOneAfterAnother) {
    // The trailing blank line and [Fin] check where new keys land inside the section.
    const QByteArray start = "[Otra]\r\nx=1\r\n[PC|ANA]\r\nA=0\r\n\r\n[Fin]\r\n";
    const QList<QPair<QString, QString>> keys = {{"a", "1"}, {"NUEVA", "2"}, {"Ñ", "3"}, {"a", "4"}};
    put(start);
    // The reference result comes from writing the keys one by one, including "a" twice.
    for (const auto& [key, value] : keys) ASSERT_TRUE(ini::writeKey(path(), "pc|ana", key, value));
    const QByteArray oneByOne = bytes();

    put(start);
    // writeKeys returns how many keys it stored.
    EXPECT_EQ(ini::writeKeys(path(), "pc|ana", keys), 4);
    EXPECT_EQ(bytes(), oneByOne);

    put(start);
    // "k=j" is refused, so only "a" is stored, the count is 1, and "z" after it is never written.
    EXPECT_EQ(ini::writeKeys(path(), "PC|ANA", {{"a", "1"}, {"k=j", "2"}, {"z", "3"}}), 1);
    EXPECT_EQ(ini::readKey(path(), "PC|ANA", "A", "x"), "1");
    EXPECT_EQ(ini::readKey(path(), "PC|ANA", "z", "x"), "x") << "nothing after the refused key";

    put(start);
    // A refused first key gives 0, and a fault at the sync step also gives 0; the check below
    // shows that neither call changed the file.
    EXPECT_EQ(ini::writeKeys(path(), "PC|ANA", {{"[a", "1"}}), 0);
    core::setAtomicFaultHook(
        [](const QString& s) { return s == u"sync" ? QStringLiteral("sin espacio") : QString(); });
    EXPECT_EQ(ini::writeKeys(path(), "PC|ANA", keys), 0);
    core::setAtomicFaultHook({});
    EXPECT_EQ(bytes(), start);
}

} // namespace

namespace {

// A write replaces the very file it read, or nothing: another program that swaps its own file in for the
// read and back before the writer looks at the name (or just before the new file takes it) leaves both
// files as they were, and the write says it did not happen. Within a ReadOnce scope too, where the lines a
// write starts from are read afresh.
TEST_F(IniFile, AWriteReplacesTheFileItReadOrNothing) {
    const QString otro = dir_.filePath(QStringLiteral("otro.ini"));
    // Swaps the two names atomically, so both files survive under each other's name; a second call
    // swaps them back.
    const auto intercambiar = [&] {
        ::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(path()).constData(), AT_FDCWD,
                  QFile::encodeName(otro).constData(), RENAME_EXCHANGE);
    };
    const auto contenido = [](const QString& ruta) {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ninguno>");
    };
    // Four cases: with or without a ReadOnce scope, and the swap back happening at the "look" step
    // or the "rename" step.
    for (const bool unaVez : {false, true}) {
        for (const char* vuelta : {"look", "rename"}) {
            const std::string caso = std::string(unaVez ? "scope " : "") + vuelta;
            put("[PC|ANA]\r\nA=0\r\nB=0\r\n");
            QFile o(otro);
            ASSERT_TRUE(o.open(QIODevice::WriteOnly | QIODevice::Truncate));
            o.write("[OTRO]\r\nC=0\r\n");
            o.close();
            std::optional<ini::ReadOnce> lecturaUnica;
            if (unaVez) {
                // In the scope case the file is read and cached before the hooks are set, so the
                // write must read its lines afresh instead of trusting the cache.
                lecturaUnica.emplace();
                EXPECT_EQ(ini::readKey(path(), "PC|ANA", "A", "?"), "0");
            }
            // The open hook swaps the files right after the writer opens the INI, and the fault
            // hook swaps them back at the chosen step, so the name points at the other file in
            // between. The writer must notice this and refuse.
            core::setHandedOpenHook([&](const QString& abierto) {
                if (abierto == path()) intercambiar();
            });
            core::setAtomicFaultHook([&](const QString& step) {
                if (step == QLatin1String(vuelta)) intercambiar();
                return QString();
            });
            QString error, errores;
            EXPECT_FALSE(ini::writeKey(path(), "PC|ANA", "A", "1", &error)) << caso;
            errores = error;
            EXPECT_EQ(ini::writeKeys(path(), "PC|ANA", {{"A", "1"}, {"B", "2"}}, &error), 0) << caso;
            errores += error;
            core::setHandedOpenHook({});
            core::setAtomicFaultHook({});
            // Both the single write and the batch write must report the change, so the message
            // appears exactly twice.
            EXPECT_EQ(errores.count(QStringLiteral("otro programa lo cambió")), 2) << errores.toStdString();
            EXPECT_EQ(contenido(path()), QByteArray("[PC|ANA]\r\nA=0\r\nB=0\r\n")) << caso;
            EXPECT_EQ(contenido(otro), QByteArray("[OTRO]\r\nC=0\r\n")) << caso;
            // Two files, both with their old bytes, show that no temporary file was left and
            // nothing was replaced.
            EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2) << caso;
            // Nothing in the way, the same write is done.
            EXPECT_TRUE(ini::writeKey(path(), "PC|ANA", "A", "1", &error)) << error.toStdString();
            EXPECT_EQ(ini::readKey(path(), "PC|ANA", "A", "?"), "1") << caso;
        }
    }
}

// Within a ReadOnce scope each file is read once: what another program writes meanwhile is not seen until
// the scope ends, and whatever this program writes (one key, several, a new section, a refused name, a
// failed write) reads back exactly as a fresh read of the file would read it.
TEST_F(IniFile, WithinAReadOnceScopeOneReadAndTheProgramsOwnWritesReadBackAsAFreshRead) {
    put("[PC|ANA]\r\nA=0\r\nStyles=4\r\n\r\n[Fin]\r\nk=1\r\n");
    // What a read that has not happened before gives: the same bytes under a path never read.
    int copias = 0;
    auto lecturaNueva = [&](const QString& seccion, const QString& clave) {
        const QString copia = dir_.filePath(QStringLiteral("copia%1.INI").arg(++copias));
        QFile::remove(copia);
        if (QFile::exists(path())) QFile::copy(path(), copia);
        return std::pair{ini::readKey(copia, seccion, clave, "?"), ini::sections(copia)};
    };
    // The queries include a section and a key that only later steps create.
    const std::pair<const char*, const char*> leidas[] = {
        {"PC|ANA", "A"}, {"pc|ana", "styles"}, {"Fin", "k"}, {"Nueva", "x"}, {"PC|ANA", "B"}};
    // The steps are: one key, a new section with a non-ASCII value, two keys where the quoted
    // value reads back without its quotes, a refused write, a write that fails at rename, and then
    // the same write succeeding.
    const std::function<void()> pasos[] = {
        [&] { EXPECT_TRUE(ini::writeKey(path(), "pc|ana", "a", "1")); },
        [&] { EXPECT_TRUE(ini::writeKey(path(), "Nueva", "x", "ñ")); },
        [&] {
            EXPECT_EQ(ini::writeKeys(path(), "PC|ANA", {{"B", "2"}, {"Styles", "\"3\""}}), 2);
        },
        [&] { EXPECT_FALSE(ini::writeKey(path(), "PC|ANA", "k=j", "2")); },
        [&] {
            core::setAtomicFaultHook(
                [](const QString& s) { return s == u"rename" ? QStringLiteral("sin espacio") : QString(); });
            EXPECT_FALSE(ini::writeKey(path(), "Fin", "k", "9"));
            core::setAtomicFaultHook({});
        },
        [&] { EXPECT_TRUE(ini::writeKey(path(), "Fin", "k", "9")); },
    };
    {
        const ini::ReadOnce lecturaUnica;
        EXPECT_EQ(ini::readKey(path(), "PC|ANA", "A", "?"), "0");
        // After every step, each query and the section list must match a fresh read of the same
        // bytes.
        for (const auto& paso : pasos) {
            paso();
            for (const auto& [seccion, clave] : leidas) {
                const auto nueva = lecturaNueva(seccion, clave);
                EXPECT_EQ(ini::readKey(path(), seccion, clave, "?"), nueva.first) << seccion << " " << clave;
                EXPECT_EQ(ini::sections(path()), nueva.second);
            }
        }
        // The file is overwritten behind the scope's back; the cached 9 must still be returned,
        // and the written bytes are put back afterwards.
        const QByteArray escrito = bytes();
        put("[Fin]\r\nk=otro programa\r\n");
        EXPECT_EQ(ini::readKey(path(), "Fin", "k", "?"), "9") << "read once within the scope";
        put(escrito);
    }
    // Once the scope has ended, the file is read again and the new value is seen.
    put("[Fin]\r\nk=otro programa\r\n");
    EXPECT_EQ(ini::readKey(path(), "Fin", "k", "?"), "otro programa") << "read again after the scope";
}

// A name's path is found once within a scope, and every time outside one.
TEST(IniReadOnce, ANamesPathIsFoundOnceWithinAScope) {
    // Static, so the capture-free lambda can count how often a name's path is looked up.
    static int buscadas = 0;
    const auto buscar = [](const QString& nombre) {
        ++buscadas;
        return QStringLiteral("/carpeta/") + nombre;
    };
    {
        const ini::ReadOnce lecturaUnica;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ini::ReadOnce::path("KV000mn.INI", buscar), "/carpeta/KV000mn.INI");
            EXPECT_EQ(ini::ReadOnce::path("otro.ini", buscar), "/carpeta/otro.ini");
        }
        // Three rounds of two names give only 2 lookups, one per name.
        EXPECT_EQ(buscadas, 2);
    }
    EXPECT_EQ(ini::ReadOnce::path("KV000mn.INI", buscar), "/carpeta/KV000mn.INI");
    // Outside a scope the lookup runs again, raising the count to 3.
    EXPECT_EQ(buscadas, 3);
}

} // namespace
