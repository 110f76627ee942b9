#pragma once
// Pelk::Utility::Haptics: the one path every vibration of the system takes to the vibrator. It refuses a
// request that comes less than 100 ms of game time after the last accepted one (so a burst of presses
// gives one buzz) and vibrates at amplitude 255. The player's vibration switch is asked before this path
// (BaseUtilities), so a switched-off request does not touch the rate limit. Main thread only.
#include <cstdint>
#include <memory>

#include "src/foundation/HapticsSink.h"

namespace Pelk::Utility {

class Haptics {
public:
    static constexpr int32_t minIntervalMilliseconds = 100;
    static constexpr int32_t amplitude = 255;

    // One vibration of the given length, unless the rate limit refuses it.
    static void Vibrate(int32_t milliseconds);

    // The vibrator; a RecordingHapticsSink until the device bridge installs the device's.
    static void SetSink(std::shared_ptr<HapticsSink> sink);
    static HapticsSink& Sink();
    // Forgets the last accepted request (a new process, in tests).
    static void ResetRateLimit();

private:
    // Game time x 1000 of the last accepted request; -1 before the first.
    static inline float lastVibrateTimeMilliseconds = -1;
};

} // namespace Pelk::Utility
