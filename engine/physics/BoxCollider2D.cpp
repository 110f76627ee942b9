/*
 * Describes a rectangle as one four-corner polygon for the base class to turn into fixtures, and
 * tests points against the same size and offset directly.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace Engine {

void BoxCollider2D::SetSize(Vec2 size) {
    // A size of (-2, 3) is stored as (2, 3), keeping the corners below counter-clockwise.
    size_ = {std::fabs(size.x), std::fabs(size.y)};
    OutlineChanged();
}

std::vector<ColliderShape> BoxCollider2D::LocalShapes() const {
    Vec2 half = size_ * 0.5f, c = offset();
    ColliderShape box;
    box.kind = ColliderShape::Kind::Polygon;
    box.points = {{c.x - half.x, c.y - half.y},
                  {c.x + half.x, c.y - half.y},
                  {c.x + half.x, c.y + half.y},
                  {c.x - half.x, c.y + half.y}};
    return {box};
}

bool BoxCollider2D::ContainsWorldPoint(Vec2 worldPoint) const {
    Vec3 scale = transform().lossyScale();
    if (scale.x == 0 || scale.y == 0) return false; // a collapsed object has no inside
    // Undoing the transform reduces the test to half sizes; edges count as inside.
    Vec2 local = transform().InverseTransformPoint(worldPoint) - offset();
    return std::fabs(local.x) <= size_.x * 0.5f && std::fabs(local.y) <= size_.y * 0.5f;
}

} // namespace Engine
