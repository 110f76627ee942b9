#pragma once
// Pelk::Utility::MobileShakeUtilities: a scene service that tells its listeners when the device is
// shaken. It keeps a low-pass filtered acceleration (the slow part: gravity and the way the device is
// held) and calls every listener, in the order they were added, in each frame where the current
// acceleration differs from the filtered one by at least the threshold (in g). Nothing in the game
// listens; the desktop has no accelerometer, so it never fires there. Main thread only.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "src/foundation/SingletonMono.h"

namespace Pelk::Utility {

class MobileShakeUtilities : public SingletonMono<MobileShakeUtilities> {
public:
    static constexpr const char* kTypeFullName = "Pelk.Utility.MobileShakeUtilities";
    using ListenerId = int;

    // May be changed before the component starts.
    float accelerometerUpdateInterval = 1.0f / 60.0f;
    float lowPassKernelWidthInSeconds = 1.0f;
    float shakeDetectionThreshold = 2.0f;

    // Adds a set action and returns the id that removes it; an empty action is not added (0).
    ListenerId AddShakeListener(std::function<void()> listener);
    // Removes the listener of that id when it is present.
    void RemoveShakeListener(ListenerId id);

    void Start() override;
    void Update() override;

private:
    float lowPassFilterFactor = 0;
    Engine::Vec3 lowPassValue;
    std::vector<std::pair<ListenerId, std::function<void()>>> shakeListeners;
    ListenerId nextId_ = 1;
};

} // namespace Pelk::Utility
