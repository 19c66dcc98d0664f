#pragma once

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

} // namespace core
