/*
 * Start prepares the filter and the squared threshold, and Update then compares each frame's
 * reading with the filtered value and calls the listeners.
 */
#include "src/foundation/MobileShakeUtilities.h"

#include <algorithm>

#include "engine/input/Accelerometer.h"

namespace Pelk::Utility {

namespace {
float SquaredLength(Engine::Vec3 v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
} // namespace

MobileShakeUtilities::ListenerId MobileShakeUtilities::AddShakeListener(
    std::function<void()> listener) {
    if (!listener) return 0;
    // Ids count up from 1, which leaves 0 free to mean "not added".
    const ListenerId id = nextId_++;
    shakeListeners.emplace_back(id, std::move(listener));
    return id;
}

void MobileShakeUtilities::RemoveShakeListener(ListenerId id) {
    auto it = std::find_if(shakeListeners.begin(), shakeListeners.end(),
                           [id](const auto& entry) { return entry.first == id; });
    if (it != shakeListeners.end()) shakeListeners.erase(it);
}

// Must run once only: a second run would square the threshold again, from 2 to 4 and then to 16.
void MobileShakeUtilities::Start() {
    // Compared with squared lengths from here on.
    shakeDetectionThreshold *= shakeDetectionThreshold;
    // With the defaults this is (1/60) / 1, so each frame closes about 1.7% of the gap to the
    // current reading.
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    lowPassValue = Engine::Accelerometer::acceleration();
}

void MobileShakeUtilities::Update() {
    const Engine::Vec3 acceleration = Engine::Accelerometer::acceleration();
    // An interval longer than the kernel width gives a factor above 1; the clamp stops the
    // unclamped lerp from overshooting.
    lowPassValue = Engine::LerpUnclamped(lowPassValue, acceleration,
                                         Engine::Mathf::Clamp01(lowPassFilterFactor));
    if (SquaredLength(acceleration - lowPassValue) < shakeDetectionThreshold) return;
    // A listener may add or remove listeners: this frame calls the ones present now.
    const auto listeners = shakeListeners;
    for (const auto& entry : listeners) entry.second();
}

} // namespace Pelk::Utility
