// Handing a document or address to the program that shows it, with real programs: the hand-over returns
// at once, the verdict is taken from how the program ends whenever it ends, the target is passed as one
// argument, and what a message may show of the target.

#include "platform/station/Desktop.h"
#include "platform/station/Station.h"
#include "support/Compuerta.h"
#include "support/Entorno.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <sys/types.h>

namespace {

class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        station::setLauncher({});
        station::setHandOverWatch([this](const station::HandOver& h) {
            if (h.shown.ended) verdicts_ << h;
        });
    }
    void TearDown() override { station::setHandOverWatch({}); }
    // A stand-in program: a shell script with the given body.
    QString program(const QString& name, const QByteArray& body) {
        return testsupport::guion(folder_.path(), name, body);
    }
    QByteArray read(const QString& name) {
        QFile f(folder_.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Waits for the verdicts of every program handed something so far, letting go meanwhile those that
    // wait at the gate, if one is given.
    bool allEnded(qsizetype handedOver, const testsupport::Compuerta* gate = nullptr) {
        return QTest::qWaitFor(
            [&] {
                if (gate) gate->soltar();
                return verdicts_.size() >= handedOver;
            },
            60000);
    }

    QTemporaryDir folder_;
    QList<station::HandOver> verdicts_;
};

TEST_F(Desktop, TheVerdictIsHowTheProgramEndedWheneverItEnds) {
    const testsupport::Compuerta gate;
    const struct {
        const char* name;
        const char* body;
        bool opened;
        int code;
    } cases[] = {
        {"shows", "exit 0\n", true, 0},
        {"bad-arguments", "exit 1\n", false, 1},
        {"no-file", "exit 2\n", false, 2},
        {"no-handler", "echo 'no method available' >&2\nexit 3\n", false, 3},
        {"failed", "exit 4\n", false, 4},
        {"killed", "kill -9 $$\n", false, 0},
        {"shows-late", "exit 0\n", true, 0},
        {"no-handler-late", "exit 3\n", false, 3},
        {"forks-and-shows", "exit 0\n", true, 0},
    };
    QList<station::Shown> told;
    for (const auto& c : cases) {
        QByteArray body = c.body;
        // The late ones wait at the gate until every other verdict is in.
        if (QByteArray(c.name).endsWith("-late")) body = gate.esperar() + body;
        // The one that forks leaves a child behind, still at the gate.
        if (QByteArray(c.name).startsWith("forks")) body = "(\n" + gate.esperar() + ") &\n" + body;
        const station::Shown shown =
            station::showWith(program(c.name, body), {QStringLiteral("/tmp/a b.pdf")},
                              [&](const station::Shown& s) { told << s; });
        // At once: started, and no verdict yet.
        EXPECT_TRUE(shown.started) << c.name;
        EXPECT_TRUE(shown.opened) << c.name;
        EXPECT_FALSE(shown.ended) << c.name;
    }
    ASSERT_TRUE(allEnded(std::size(cases) - 2));
    ASSERT_TRUE(allEnded(std::size(cases), &gate));
    for (const auto& c : cases) {
        const QString program = folder_.filePath(QString::fromUtf8(c.name));
        const auto verdict = std::find_if(verdicts_.begin(), verdicts_.end(),
                                          [&](const station::HandOver& h) { return h.program == program; });
        ASSERT_NE(verdict, verdicts_.end()) << c.name;
        EXPECT_EQ(verdict->shown.opened, c.opened) << c.name;
        EXPECT_EQ(verdict->shown.code, c.code) << c.name;
        const qsizetype saidNotShown = std::count_if(
            told.begin(), told.end(), [&](const station::Shown& s) { return s.program == program; });
        EXPECT_EQ(saidNotShown, c.opened ? 0 : 1) << c.name;
    }
    EXPECT_EQ(verdicts_.size(), qsizetype(std::size(cases)));

    const station::Shown missing = station::showWith(folder_.filePath("none"), {QStringLiteral("x")},
                                                     [&](const station::Shown& s) { told << s; });
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.opened);
    EXPECT_TRUE(missing.ended);
    EXPECT_FALSE(station::openWithShell(QString()).started);
    QCoreApplication::processEvents();
    EXPECT_FALSE(std::any_of(told.begin(), told.end(), [](const station::Shown& s) { return !s.started; }))
        << "a program that did not start is said by the caller, at once";
}

// A viewer that stays open: the hand-over does not wait for it, nothing is said of it meanwhile, and it
// goes on until it ends by itself.
TEST_F(Desktop, AProgramStillShowingIsNotWaitedFor) {
    const testsupport::Compuerta gate;
    const QString viewer = program("viewer", "echo $$ > \"$0.pid\"\n" + gate.esperar());
    bool told = false;
    const station::Shown shown =
        station::showWith(viewer, {QStringLiteral("x.pdf")}, [&](const station::Shown&) { told = true; });
    EXPECT_TRUE(shown.started);
    EXPECT_FALSE(shown.ended);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !read("viewer.pid").trimmed().isEmpty(); }, 60000));
    const pid_t pid = read("viewer.pid").trimmed().toInt();
    ASSERT_GT(pid, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(::kill(pid, 0), 0) << "the viewer goes on";
    EXPECT_TRUE(verdicts_.isEmpty());
    ASSERT_TRUE(allEnded(1, &gate));
    EXPECT_TRUE(verdicts_[0].shown.opened);
    EXPECT_FALSE(told);
}

// The desktop's opener is the one on the PATH, and the target reaches it as one argument, as given.
TEST_F(Desktop, TheOpenerTakesTheTargetAsOneArgument) {
    // Shell built-ins only: the PATH holds nothing else.
    program("xdg-open", "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"${0%/*}/args\"; done\n");
    testsupport::Entorno path("PATH", folder_.path());
    const QString target = QStringLiteral("/tmp/a b; $(touch x) 'c'.pdf");
    EXPECT_TRUE(station::openWithShell(target).started);
    ASSERT_TRUE(allEnded(1));
    EXPECT_TRUE(verdicts_[0].shown.opened);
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
