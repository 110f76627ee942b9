#pragma once
// Engine::ScriptedAccelerometer: an accelerometer for tests. While it lives it is the source of
// Accelerometer readings, which give whatever was last Set (zero at first); when it goes, the
// accelerometer is gone again. One at a time; main thread only.
#include <memory>

#include "engine/core/Math.h"

namespace Engine {

class ScriptedAccelerometer {
public:
    ScriptedAccelerometer();
    ~ScriptedAccelerometer();
    ScriptedAccelerometer(const ScriptedAccelerometer&) = delete;
    ScriptedAccelerometer& operator=(const ScriptedAccelerometer&) = delete;

    void Set(Vec3 acceleration) { *reading_ = acceleration; }

private:
    std::shared_ptr<Vec3> reading_ = std::make_shared<Vec3>();
};

} // namespace Engine
