/*
 * Passes vibration requests to one replaceable sink, dropping those that follow an accepted one
 * too closely.
 */
#include "src/foundation/Haptics.h"

#include "engine/loop/Time.h"
#include "src/foundation/RecordingHapticsSink.h"

namespace Pelk::Utility {

namespace {
std::shared_ptr<HapticsSink>& installed() {
    static std::shared_ptr<HapticsSink> sink = std::make_shared<RecordingHapticsSink>();
    return sink;
}
} // namespace

void Haptics::SetSink(std::shared_ptr<HapticsSink> sink) {
    // A null sink restores the recording one, so the pointer stays dereferenceable.
    installed() = sink ? std::move(sink) : std::make_shared<RecordingHapticsSink>();
}

HapticsSink& Haptics::Sink() { return *installed(); }

void Haptics::ResetRateLimit() { lastVibrateTimeMilliseconds = -1; }

void Haptics::Vibrate(int32_t milliseconds) {
    const float now = static_cast<float>(Engine::Time::time() * 1000.0);
    // A refused request leaves the stamp alone: after one accepted at 1000, 1060 is refused and
    // 1100 passes.
    if (lastVibrateTimeMilliseconds > 0 &&
        now - lastVibrateTimeMilliseconds < minIntervalMilliseconds)
        return;
    lastVibrateTimeMilliseconds = now;
    installed()->Vibrate(milliseconds, amplitude);
}

} // namespace Pelk::Utility
