#pragma once
// Timer: seconds since its start by the local wall clock (CacheClock). A new timer counts from its
// construction. Main thread.
#include "src/webcache/CacheClock.h"

namespace Brask::Tools::UWebCache {

class Timer {
public:
    Timer() : _startTime(CacheClock::Now()) {}
    void Start() { _startTime = CacheClock::Now(); }
    double Elapsed() const {
        return std::chrono::duration<double>(CacheClock::Now() - _startTime).count();
    }

private:
    LocalDateTime _startTime;
};

} // namespace Brask::Tools::UWebCache
