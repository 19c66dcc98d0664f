#pragma once

// The program's one clock. Everything that stamps, compares or waits on the current date and time asks
// here, so a test can set the time once for the whole program instead of replacing one clock per module.

#include <QDateTime>

#include <functional>

namespace core {

// The current local date and time (the workstation's clock unless a test set another).
QDateTime now();
// The current date, from now().
QDate today();
// now() as milliseconds since the epoch; without a test's clock, read without the local time zone's
// conversion, for callers that only measure intervals many times a second.
qint64 nowMSecs();

// Replaces the clock; an empty function puts the workstation's clock back.
using ClockSource = std::function<QDateTime()>;
void setClock(ClockSource source);

} // namespace core
