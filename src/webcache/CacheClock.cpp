/*
 * Turns the current instant, taken from a replaceable source, into a wall-clock reading by adding
 * the UTC offset the local zone has at that instant.
 */
#include "src/webcache/CacheClock.h"

#include <ctime>
#include <utility>

namespace Brask::Tools::UWebCache {

CacheClock::Source& CacheClock::CurrentSource() {
    static Source source;
    return source;
}

std::chrono::system_clock::time_point CacheClock::UtcNow() {
    const Source& source = CurrentSource();
    return source ? source() : std::chrono::system_clock::now();
}

LocalDateTime CacheClock::Now() { return ToLocal(UtcNow()); }

LocalDateTime CacheClock::ToLocal(std::chrono::system_clock::time_point instant) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(instant);
    std::tm local{};
    long offset = 0;
    if (localtime_r(&seconds, &local)) offset = local.tm_gmtoff;
    // With an offset of 3600, 12:00 UTC reads as 13:00; if localtime_r fails the offset stays 0
    // and the reading is UTC.
    return LocalDateTime{instant.time_since_epoch() + std::chrono::seconds(offset)};
}

void CacheClock::SetSource(Source source) { CurrentSource() = std::move(source); }

} // namespace Brask::Tools::UWebCache
