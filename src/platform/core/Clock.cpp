/*
 * Keeps one replaceable clock in a function-local static; while it is empty, every read falls back
 * to the system clock.
 */
#include "platform/core/Clock.h"

namespace core {
namespace {
ClockSource& source() {
    static ClockSource current;
    return current;
}
} // namespace

QDateTime now() {
    const ClockSource& s = source();
    return s ? s() : QDateTime::currentDateTime();
}

QDate today() { return now().date(); }

qint64 nowMSecs() {
    const ClockSource& s = source();
    // With a test's clock, the milliseconds come from its QDateTime, so now() and nowMSecs()
    // agree.
    return s ? s().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void setClock(ClockSource s) { source() = std::move(s); }

} // namespace core
