/*
 * Runs ordered lists of callable steps: runSteps retries, skips or abandons a step according to
 * the reporter's answer to its AppError, while the ignoring variants catch any std::exception and
 * move on.
 */
#include "platform/core/StepRunner.h"

namespace core {

bool runSteps(const std::vector<Step>& steps, const Reporter& reporter) {
    for (const Step& step : steps) {
        for (;;) {
            try {
                step();
                break;
            } catch (const AppError& e) {
                const int answer = reporter(e);
                // This re-runs the same step, with no cap on the number of tries.
                if (answer == kRetry) continue;
                if (answer == kIgnore) break;
                return false;
            }
        }
    }
    return true;
}

void runIgnoringFailures(const std::vector<Step>& steps) {
    for (const Step& step : steps) runIgnoringFailure(step);
}

bool runIgnoringFailure(const Step& step) {
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace core
