#pragma once
// Engine::ColliderShape: one outline of a collider in its object's local space, as a collider hands
// it to the physics world (which scales, places and splits it into Box2D fixtures). Plain value.
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct ColliderShape {
    enum class Kind { Circle, Polygon };
    Kind kind = Kind::Circle;
    Vec2 center;              // circle: centre
    float radius = 0;         // circle: radius
    std::vector<Vec2> points; // polygon: outline, in either winding
};

} // namespace Engine
