/*
 * Supplies one circle in local units for the base class to scale, and does its own point test in
 * world space with the same larger-factor rule.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

void CircleCollider2D::SetRadius(float radius) {
    // A negative radius becomes 0, which contains no point.
    radius_ = std::max(0.0f, radius);
    OutlineChanged();
}

std::vector<ColliderShape> CircleCollider2D::LocalShapes() const {
    ColliderShape circle;
    circle.kind = ColliderShape::Kind::Circle;
    circle.center = offset();
    circle.radius = radius_;
    return {circle};
}

bool CircleCollider2D::ContainsWorldPoint(Vec2 worldPoint) const {
    Vec3 scale = transform().lossyScale();
    float radius = radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (radius <= 0) return false;
    return Vec2::Distance(worldPoint, transform().TransformPoint(offset())) <= radius;
}

} // namespace Engine
