/*
 * Turns a remaining time in milliseconds into one localized text that names a single unit. The
 * time is cut to whole seconds and split into a day, hour, minute and second part, then the parts
 * are tried from largest to smallest.
 */
#include "src/account/TimeCorrectionManager.h"

#include <array>

#include "src/ui/I18N.h"

namespace Pelk::Global {

std::optional<std::string> TimeCorrectionManager::GetRemainingTimeTextForBiggestUnit(
    int64_t remainingTime, TimeUnit stopAt) {
    // Zero or less has no text, so a caller must handle the empty result for a time that has run
    // out.
    if (remainingTime <= 0) return std::nullopt;
    const int64_t totalSeconds = remainingTime / 1000;
    struct Part {
        TimeUnit unit;
        int64_t value;
        const char* singular;
        const char* plural;
    };
    // The order of the rows is the search order. 7,325,000 ms is 7325 s: days 0, hours 2, minutes
    // 2, seconds 5, so the hour row wins with "hour_plural" and 2.
    const std::array<Part, 4> parts{{
        {TimeUnit::Day, totalSeconds / 86400, "day_singular", "day_plural"},
        {TimeUnit::Hour, totalSeconds / 3600 % 24, "hour_singular", "hour_plural"},
        {TimeUnit::Minute, totalSeconds / 60 % 60, "minute_singular", "minute_plural"},
        {TimeUnit::Second, totalSeconds % 60, "second_singular", "second_plural"},
    }};
    for (const Part& part : parts) {
        // The unit stopAt is accepted even at 0, which ends the search there: 45 s with stopAt
        // Minute gives 0 minutes, not 45 seconds. A larger unit above 0 still wins before it.
        if (part.value <= 0 && part.unit != stopAt) continue;
        // Both 0 and 1 take the singular key.
        const char* key = part.value < 2 ? part.singular : part.plural;
        return I18N::TextWithArgs(key, {std::to_string(part.value)});
    }
    return std::nullopt;
}

} // namespace Pelk::Global
