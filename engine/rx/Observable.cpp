/*
 * Builds timer descriptions and rejects bad periods here, before anything is subscribed.
 */
#include "engine/rx/Observable.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {

namespace {
double CheckedPeriod(double period) {
    // Written as a negated comparison so that NaN, which fails every ordering test, is rejected
    // along with zero and negatives.
    if (!(period > 0) || !std::isfinite(period))
        throw std::invalid_argument("a timer's period must be a positive number of seconds, not " +
                                    std::to_string(period));
    return period;
}
} // namespace

TimerObservable Observable::Timer(double due, TimeKind kind) {
    // Period 0 marks a one-shot timer, so it bypasses the check that would refuse it.
    return TimerObservable(due, 0, kind);
}

TimerObservable Observable::Timer(double due, double period, TimeKind kind) {
    return TimerObservable(due, CheckedPeriod(period), kind);
}

TimerObservable Observable::Interval(double period, TimeKind kind) {
    return TimerObservable(CheckedPeriod(period), period, kind);
}

} // namespace Engine
