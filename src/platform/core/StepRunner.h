#pragma once

// The two ways a procedure runs its steps: trap-and-ask (a failing step asks a
// reporter whether to retry it, skip it or leave) and "run these steps and
// ignore their failures" for routines that must never raise.

#include "platform/core/AppError.h"

#include <functional>
#include <vector>

namespace core {

// The trap-and-ask model: each step runs in turn; when one throws an
// AppError the reporter is asked. Retry (4) runs the same step again,
// Ignore (5) goes on with the next, any other answer leaves the procedure.
using Step = std::function<void()>;
using Reporter = std::function<int(const AppError&)>;

// Returns true when every step ran (or was skipped with Ignore), false when
// the reporter's answer left the procedure.
bool runSteps(const std::vector<Step>& steps, const Reporter& reporter);

// Runs each step once; a step that fails (throws the program's error or any
// other std::exception) is skipped and the next one runs.
void runIgnoringFailures(const std::vector<Step>& steps);
// One step; true when it ran without failing.
bool runIgnoringFailure(const Step& step);

} // namespace core
