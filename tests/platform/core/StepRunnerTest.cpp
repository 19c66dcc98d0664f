/*
 * Tests core::runSteps, which runs a list of steps in order and hands any core::AppError a step
 * throws to a handler. The handler's answer decides what follows: kRetry runs the same step again,
 * kIgnore goes on with the next step, and any other value stops the run so runSteps returns false.
 * Exceptions of other types pass through without the handler being asked. Procedure gives each
 * test a fresh three-step list whose trace records the order the steps ran in. The last test
 * covers runIgnoringFailures and runIgnoringFailure, which go on past any exception.
 */
#include "platform/core/StepRunner.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

namespace {

using core::AppError;

// Three steps; the middle one fails while failuresLeft > 0. The trace shows
// which steps ran, in order.
struct Procedure {
    // Counts down by one on each throw, so a test chooses how many times in a row the middle step
    // fails before it passes.
    int failuresLeft = 0;
    QStringList trace;

    // The steps capture this, so the Procedure must outlive every run of the list it returns; each
    // test keeps p alive for the whole call.
    std::vector<core::Step> steps() {
        return {
            [this] { trace << "first"; },
            [this] {
                trace << "middle";
                if (failuresLeft > 0) {
                    --failuresLeft;
                    throw AppError(11, "Conexion perdida", "middle");
                }
            },
            [this] { trace << "last"; },
        };
    }
};

TEST(RunSteps, RunsEveryStepWithoutAskingWhenNothingFails) {
    Procedure p;
    int asked = 0;
    // The comma expression counts the call and then answers kAbort; since nothing fails, asked
    // must stay 0. An empty list of steps also counts as done.
    EXPECT_TRUE(core::runSteps(p.steps(), [&](const AppError&) { return ++asked, core::kAbort; }));
    EXPECT_EQ(p.trace, QStringList({"first", "middle", "last"}));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(core::runSteps({}, [](const AppError&) { return core::kAbort; }));
}

TEST(RunSteps, RetryRunsTheFailingStepAgainUntilItPasses) {
    Procedure p;
    // Two failures: middle fails, is retried, fails again, is retried, then passes, so it appears
    // three times and the handler sees error 11 twice.
    p.failuresLeft = 2;
    QList<long> numbers;
    const bool done = core::runSteps(p.steps(), [&](const AppError& e) {
        numbers << e.number();
        EXPECT_EQ(e.description(), "Conexion perdida");
        return core::kRetry;
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(p.trace, QStringList({"first", "middle", "middle", "middle", "last"}));
    EXPECT_EQ(numbers, QList<long>({11, 11}));
}

TEST(RunSteps, IgnoreGoesOnWithTheNextStep) {
    Procedure p;
    p.failuresLeft = 5;
    // Ignore uses only one of the five failures: the middle step is not run again, so failuresLeft
    // goes from 5 to 4.
    EXPECT_TRUE(core::runSteps(p.steps(), [](const AppError&) { return core::kIgnore; }));
    EXPECT_EQ(p.trace, QStringList({"first", "middle", "last"}));
    EXPECT_EQ(p.failuresLeft, 4);
}

TEST(RunSteps, AnyOtherAnswerLeavesTheProcedure) {
    for (int answer :
         {0, int(core::kOk), int(core::kCancel), int(core::kAbort), int(core::kYes), int(core::kNo), 99}) {
        SCOPED_TRACE(answer);
        Procedure p;
        p.failuresLeft = 1;
        EXPECT_FALSE(core::runSteps(p.steps(), [&](const AppError&) { return answer; }));
        EXPECT_EQ(p.trace, QStringList({"first", "middle"}));
    }
}

TEST(RunSteps, RetryThenLeaveStopsAtTheSecondAnswer) {
    Procedure p;
    p.failuresLeft = 3;
    QList<int> answers{core::kRetry, core::kAbort};
    // takeFirst gives the answers in order: the first failure is retried and the second aborts, so
    // the third failure is never reached.
    EXPECT_FALSE(core::runSteps(p.steps(), [&](const AppError&) { return answers.takeFirst(); }));
    EXPECT_EQ(p.trace, QStringList({"first", "middle", "middle"}));
}

// Only the program's error is trapped: anything else (such as the program
// ending) passes through without asking.
TEST(RunSteps, OtherExceptionsPassThroughUnasked) {
    // Ended is a type no handler knows; "b" never runs because the exception leaves runSteps at
    // "a".
    struct Ended {};
    int asked = 0;
    QStringList trace;
    std::vector<core::Step> steps{[&] {
                                      trace << "a";
                                      throw Ended{};
                                  },
                                  [&] { trace << "b"; }};
    EXPECT_THROW(core::runSteps(steps, [&](const AppError&) { return ++asked, core::kIgnore; }), Ended);
    // A standard exception is not caught either, and the handler's counter still shows no call.
    EXPECT_THROW(core::runSteps({[] { throw std::logic_error("x"); }},
                                [&](const AppError&) { return ++asked, core::kIgnore; }),
                 std::logic_error);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(trace, QStringList({"a"}));
}

} // namespace

namespace {

TEST(RunIgnoringFailures, SkipsEveryFailingStepOnceAndGoesOn) {
    QStringList trace;
    // Unlike runSteps, this one goes on past both the AppError and the std::runtime_error, so all
    // four steps leave a mark.
    core::runIgnoringFailures({
        [&] { trace << "first"; },
        [&] {
            trace << "program error";
            throw core::AppError(11, "Conexion perdida", "paso");
        },
        [&] {
            trace << "other error";
            throw std::runtime_error("otra");
        },
        [&] { trace << "last"; },
    });
    EXPECT_EQ(trace, QStringList({"first", "program error", "other error", "last"}));

    // The single-step form reports whether the step returned: true when it did, false for an
    // AppError or any other exception.
    EXPECT_TRUE(core::runIgnoringFailure([] {}));
    EXPECT_FALSE(core::runIgnoringFailure([] { throw core::AppError(5, "x"); }));
    EXPECT_FALSE(core::runIgnoringFailure([] { throw std::out_of_range("y"); }));
}

} // namespace
