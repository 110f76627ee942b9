#pragma once
// Engine::Accelerometer: the device's acceleration in units of g along the screen's axes (x right,
// y up, z out of the screen towards the player); a phone lying still face up reads (0, 0, -1).
// Readings come from a source that the platform layer sets: the desktop has no accelerometer, so
// without a source the reading is zero; tests script one with ScriptedAccelerometer. Main thread only.
#include <functional>

#include "engine/core/Math.h"

namespace Engine {

class Accelerometer {
public:
    using Source = std::function<Vec3()>;

    // The current reading; zero without a source.
    static Vec3 acceleration();
    static bool available();
    // Where readings come from from now on; an empty source means no accelerometer.
    static void SetSource(Source source);
};

} // namespace Engine
