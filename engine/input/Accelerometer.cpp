/*
 * Forwards each reading to one replaceable callback shared by the whole process.
 */
#include "engine/input/Accelerometer.h"

#include <utility>

namespace Engine {

namespace {
// The function-local static is built on first use, so a source can be set even during static
// initialization.
Accelerometer::Source& CurrentSource() {
    static Accelerometer::Source source;
    return source;
}
} // namespace

Vec3 Accelerometer::acceleration() {
    const Source& source = CurrentSource();
    // Calling an empty std::function would throw, hence the test.
    return source ? source() : Vec3{};
}

bool Accelerometer::available() { return static_cast<bool>(CurrentSource()); }

void Accelerometer::SetSource(Source source) { CurrentSource() = std::move(source); }

} // namespace Engine
