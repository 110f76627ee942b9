/*
 * Holds a polygon outline and hands it out as one offset shape, while point tests run on the
 * stored points directly.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Transform.h"

namespace Engine {

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    OutlineChanged();
}

std::vector<ColliderShape> PolygonCollider2D::LocalShapes() const {
    ColliderShape polygon;
    polygon.kind = ColliderShape::Kind::Polygon;
    polygon.points.reserve(points_.size());
    for (Vec2 p : points_) polygon.points.push_back(p + offset());
    return {polygon};
}

bool PolygonCollider2D::ContainsWorldPoint(Vec2 worldPoint) const {
    Vec3 scale = transform().lossyScale();
    // Also keeps size() - 1 below from wrapping on an empty outline.
    if (points_.size() < 3 || scale.x == 0 || scale.y == 0) return false;
    Vec2 p = transform().InverseTransformPoint(worldPoint) - offset();
    // Even-odd rule over the outline as given, so that a concave outline answers exactly.
    bool inside = false;
    for (size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++) {
        Vec2 a = points_[i], b = points_[j];
        // A corner level with p counts as below it, so level edges are skipped and the divisor is
        // never 0. For a square from 0 to 2 and p (1, 1), only the edge at x = 2 flips.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

} // namespace Engine
