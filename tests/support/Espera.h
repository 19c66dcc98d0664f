#pragma once

// How long a test waits for a condition it needs (a window shown or active, a box laid out, a message
// said) before it gives up: far beyond what the condition takes on a quiet machine, so that a machine busy
// with twice its processors' work still meets it, and far inside an entry's time limit. Only a condition
// that never comes takes this long.

namespace testsupport {

constexpr int kEsperaLarga = 120000;

} // namespace testsupport
