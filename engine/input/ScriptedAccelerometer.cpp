/*
 * Installs a source that reads a shared value, which Set overwrites in place.
 */
#include "engine/input/ScriptedAccelerometer.h"

#include "engine/input/Accelerometer.h"

namespace Engine {

ScriptedAccelerometer::ScriptedAccelerometer() {
    // Capturing the shared_ptr keeps the value alive for as long as any copy of the source exists.
    Accelerometer::SetSource([reading = reading_] { return *reading; });
}

ScriptedAccelerometer::~ScriptedAccelerometer() { Accelerometer::SetSource({}); }

} // namespace Engine
