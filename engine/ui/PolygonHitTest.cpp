/*
 * Decides whether a point is in a polygon by counting the edges a ray crosses, after a separate
 * test for points on an edge.
 */
#include "engine/ui/PolygonHitTest.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
bool OnSegment(Vec2 a, Vec2 b, Vec2 p) {
    constexpr float kEpsilon = 1e-4f;
    Vec2 ab = b - a, ap = p - a;
    float cross = ab.x * ap.y - ab.y * ap.x;
    float length = ab.Length();
    // The cross product is distance times edge length, so for edges of length 1 or more this
    // allows a distance of 1e-4.
    if (std::fabs(cross) > kEpsilon * std::max(1.0f, length)) return false;
    float dot = Vec2::Dot(ap, ab);
    return dot >= -kEpsilon && dot <= Vec2::Dot(ab, ab) + kEpsilon;
}
} // namespace

bool PolygonHitTest::Contains(const std::vector<Vec2>& polygon, Vec2 point) {
    size_t n = polygon.size();
    if (n < 3) return false;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = polygon[i], b = polygon[j];
        if (OnSegment(a, b, point)) return true;
        // Crossings of a ray to +x with the edge, counting each vertex once.
        if ((a.y > point.y) != (b.y > point.y)) {
            // The ends lie on different sides of the ray, so the divisor is not zero. In a square
            // from 0 to 4, a ray from (1, 2) crosses only x = 4: inside.
            float x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < x) inside = !inside;
        }
    }
    return inside;
}

bool PolygonHitTest::ContainsScreenPoint(const RectTransform& element,
                                         const std::vector<Vec2>& polygon, Vec2 screenPoint) {
    Vec2 local;
    return element.ScreenPointToLocalPoint(screenPoint, &local) && Contains(polygon, local);
}

} // namespace Engine
