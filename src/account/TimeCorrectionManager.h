#pragma once
// Pelk::Global::TimeCorrectionManager: the offset between the device clock and the game server's clock,
// in milliseconds, as the socket's time synchronisation measured it, and the server time it gives:
// device time plus the offset. Everything that stamps a request, a log record or an event reads server
// time through BaseUtilities::GetMillisecondTimestamp, which the start-up points here.
// Main thread only.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Pelk::Global {

class TimeCorrectionManager {
public:
    enum class TimeUnit : int32_t { Day = 0, Hour = 1, Minute = 2, Second = 3 };

    // The latest server time a time synchronisation takes: the last millisecond of the year 9999.
    // An answer past it (or without a positive time) measures nothing, and an offset larger than it
    // is no offset either, so server time never leaves the 64-bit range.
    static constexpr int64_t kMaxServerTimestamp = 253'402'300'799'999;

    // Stores a new offset (server clock minus device clock, milliseconds).
    static void SetDelta(double delta) { deltaMilliseconds() = delta; }
    static double Delta() { return deltaMilliseconds(); }

    // The device clock, UTC milliseconds since 1970.
    static int64_t CurrentLocalTimestamp() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    // The device clock plus the offset truncated toward zero; before the first synchronisation the
    // offset is 0 and server time is device time. An offset that is not a number or larger than
    // kMaxServerTimestamp either way is left out.
    static int64_t CurrentServerTimestamp() { return ServerTimestampAt(CurrentLocalTimestamp()); }
    static int64_t ServerTimestampAt(int64_t localTimestamp) {
        const double delta = deltaMilliseconds();
        if (!(delta >= -static_cast<double>(kMaxServerTimestamp) &&
              delta <= static_cast<double>(kMaxServerTimestamp)))
            return localTimestamp;
        int64_t sum = 0;
        if (__builtin_add_overflow(localTimestamp, static_cast<int64_t>(delta), &sum))
            return localTimestamp;
        return sum;
    }

    // The localized text of the largest unit of a remaining time (milliseconds) whose part is above 0,
    // or of stopAt when that unit comes first; none for a time of 0 or less or when no unit qualifies.
    static std::optional<std::string> GetRemainingTimeTextForBiggestUnit(int64_t remainingTime,
                                                                         TimeUnit stopAt);
    static std::optional<std::string> GetRemainingTimeTextForBiggestUnit(
        std::chrono::milliseconds remainingTime, TimeUnit stopAt) {
        return GetRemainingTimeTextForBiggestUnit(remainingTime.count(), stopAt);
    }

private:
    static double& deltaMilliseconds() {
        static double held = 0;
        return held;
    }
};

} // namespace Pelk::Global
