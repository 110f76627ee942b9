#pragma once
// Pelk::Utility::HapticsSink: the device's vibrator as the haptics path drives it: one vibration of a
// length at an amplitude (1 to 255). The device bridge provides the Android vibrator; on the desktop
// RecordingHapticsSink keeps the requests. Main thread only.
#include <cstdint>

namespace Pelk::Utility {

class HapticsSink {
public:
    virtual ~HapticsSink() = default;
    virtual void Vibrate(int32_t milliseconds, int32_t amplitude) = 0;
};

} // namespace Pelk::Utility
