#pragma once
// Engine::Vec4: four floats, used for UV rectangles (x = uMin, y = vMin, z = uMax, w = vMax) and for
// per-edge pixel values (x = left, y = bottom, z = right, w = top). Plain value; any thread.
namespace Engine {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vec4&) const = default;
};

} // namespace Engine
