#pragma once
// Pelk::Utility::RecordingHapticsSink: the desktop's vibrator. A desktop cannot vibrate, so it records
// each vibration with the game time it was asked at; tests and the debug tools read the record.
// Main thread only.
#include <cstdint>
#include <vector>

#include "src/foundation/HapticsSink.h"

namespace Pelk::Utility {

class RecordingHapticsSink : public HapticsSink {
public:
    struct Vibration {
        double gameTime;
        int32_t milliseconds;
        int32_t amplitude;
    };

    void Vibrate(int32_t milliseconds, int32_t amplitude) override;
    const std::vector<Vibration>& Vibrations() const { return vibrations_; }
    void Clear() { vibrations_.clear(); }

private:
    std::vector<Vibration> vibrations_;
};

} // namespace Pelk::Utility
