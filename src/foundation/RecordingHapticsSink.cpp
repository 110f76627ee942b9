/*
 * Appends each request to a list that grows until Clear, stamped with game time.
 */
#include "src/foundation/RecordingHapticsSink.h"

#include "engine/loop/Time.h"

namespace Pelk::Utility {

void RecordingHapticsSink::Vibrate(int32_t milliseconds, int32_t amplitude) {
    vibrations_.push_back({Engine::Time::time(), milliseconds, amplitude});
}

} // namespace Pelk::Utility
