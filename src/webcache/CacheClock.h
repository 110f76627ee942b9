#pragma once
// CacheClock: the local wall clock the cache reads its dates from. A test may replace the source of
// the current instant; everything else converts with the process's time zone (TZ). Main thread.
#include <chrono>
#include <functional>

namespace Brask::Tools::UWebCache {

// A local date-time: the wall-clock reading in the current time zone.
using LocalDateTime = std::chrono::local_time<std::chrono::system_clock::duration>;

class CacheClock {
public:
    using Source = std::function<std::chrono::system_clock::time_point()>;

    // The current instant from the source (the system clock when none is set).
    static std::chrono::system_clock::time_point UtcNow();
    // The current local date-time.
    static LocalDateTime Now();
    // The local date-time of an instant.
    static LocalDateTime ToLocal(std::chrono::system_clock::time_point instant);
    // An empty source goes back to the system clock.
    static void SetSource(Source source);

private:
    static Source& CurrentSource();
};

} // namespace Brask::Tools::UWebCache
