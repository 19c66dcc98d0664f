// Handing a document or address to the program that shows it, with real programs: the verdict taken from
// how the program ends (or that it is still showing when the wait ends), the target passed as one
// argument, and what a message may show of the target.

#include "platform/station/Desktop.h"
#include "platform/station/Station.h"
#include "support/Entorno.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/types.h>

namespace {

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        station::setLauncher({});
    }
    // A stand-in program: a shell script with the given body.
    QString program(const QString& name, const QByteArray& body) {
        const QString path = folder_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QByteArray read(const QString& name) {
        QFile f(folder_.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir folder_;
};

TEST_F(Desktop, TheVerdictIsHowTheProgramEnded) {
    const struct {
        const char* name;
        const char* body;
        bool started;
        bool opened;
        int code;
    } cases[] = {
        {"shows", "exit 0\n", true, true, 0},
        {"bad-arguments", "exit 1\n", true, false, 1},
        {"no-file", "exit 2\n", true, false, 2},
        {"no-handler", "echo 'no method available' >&2\nexit 3\n", true, false, 3},
        {"failed", "exit 4\n", true, false, 4},
        {"killed", "kill -9 $$\n", true, false, 0},
    };
    for (const auto& c : cases) {
        const station::Shown shown =
            station::showWith(program(c.name, c.body), {QStringLiteral("/tmp/a b.pdf")});
        EXPECT_EQ(shown.started, c.started) << c.name;
        EXPECT_EQ(shown.opened, c.opened) << c.name;
        EXPECT_EQ(shown.code, c.code) << c.name;
    }
    const station::Shown missing = station::showWith(folder_.filePath("none"), {QStringLiteral("x")});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.opened);
    EXPECT_FALSE(station::openWithShell(QString()).started);
}

// A viewer that stays open is showing the file: the hand-over does not wait for it to close, and it
// goes on afterwards.
TEST_F(Desktop, AProgramStillShowingAfterTheWaitHasShownIt) {
    const QString viewer = program("viewer", "echo $$ > \"$0.pid\"\nexec sleep 60\n");
    const station::Shown shown = station::showWith(viewer, {QStringLiteral("x.pdf")});
    EXPECT_TRUE(shown.started);
    EXPECT_TRUE(shown.opened);
    const pid_t pid = read("viewer.pid").trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(::kill(pid, 0), 0) << "the viewer goes on";
    ::kill(pid, SIGTERM);
}

// The desktop's opener is the one on the PATH, and the target reaches it as one argument, as given.
TEST_F(Desktop, TheOpenerTakesTheTargetAsOneArgument) {
    // Shell built-ins only: the PATH holds nothing else.
    program("xdg-open", "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"${0%/*}/args\"; done\n");
    testsupport::Entorno path("PATH", folder_.path());
    const QString target = QStringLiteral("/tmp/a b; $(touch x) 'c'.pdf");
    EXPECT_TRUE(station::openWithShell(target).opened);
    EXPECT_EQ(read("args"), target.toUtf8() + '\n');
}

TEST_F(Desktop, WithoutAnOpenerNothingStartsAndTheReasonNamesIt) {
    testsupport::Entorno path("PATH", folder_.path());
    const station::Shown shown = station::openWithShell(QStringLiteral("/tmp/x.pdf"));
    EXPECT_FALSE(shown.started);
    EXPECT_FALSE(shown.opened);
    EXPECT_TRUE(station::whyNotShown(shown).contains(QStringLiteral("(xdg-open)")));
}

TEST_F(Desktop, EveryHandOverIsWatchedWithItsOrigin) {
    QList<station::HandOver> seen;
    station::setHandOverWatch([&](const station::HandOver& h) { seen << h; });
    station::setLauncher([](const QString&, const QStringList&) { return false; });
    const int line = __LINE__ + 1;
    station::openWithShell(QStringLiteral("https://example.com"));
    station::setLauncher({});
    station::setHandOverWatch({});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].program, QStringLiteral("xdg-open"));
    EXPECT_EQ(seen[0].args, QStringList{QStringLiteral("https://example.com")});
    EXPECT_TRUE(seen[0].file.endsWith(QStringLiteral("DesktopTest.cpp")));
    EXPECT_EQ(seen[0].line, line);
    EXPECT_FALSE(seen[0].shown.opened);
}

TEST(DesktopTarget, CredentialsAreMaskedInAddressesOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://kc.example.com/qpx/consume?t=TK%2B1", "https://kc.example.com/qpx/consume?t=****"},
        {"https://h/a?modulo=v&TICKET=x#f", "https://h/a?modulo=v&TICKET=****#f"},
        {"http://ana:s3creto@srv:5055/p?token=a&x=1", "http://ana:****@srv:5055/p?token=****&x=1"},
        {"msedge --app=https://h/c?t=SECRETO --otra", "msedge --app=https://h/c?t=**** --otra"},
        {"https://h/a?test=1&at=2", "https://h/a?test=1&at=2"},
        {"http://srv:5055/informe", "http://srv:5055/informe"},
        {"/tmp/x?t=1.pdf", "/tmp/x?t=1.pdf"},
        {"C:\\KV\\a?t=1", "C:\\KV\\a?t=1"},
    };
    for (const auto& [target, shown] : cases)
        EXPECT_EQ(station::maskedTarget(QString::fromUtf8(target)), QString::fromUtf8(shown)) << target;
}

} // namespace
