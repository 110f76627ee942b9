#include "engine/physics/ConvexPieces.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

float Area(const std::vector<Vec2>& ccw) {
    float twice = 0;
    for (size_t i = 0; i < ccw.size(); ++i) {
        Vec2 a = ccw[i], b = ccw[(i + 1) % ccw.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice * 0.5f;
}

// Drops points that lie within weld of a point already kept, so that the hull below sees each
// corner once (Box2D welds the same way and fails on what is left when fewer than three remain).
std::vector<Vec2> Weld(const std::vector<Vec2>& points, float weld) {
    std::vector<Vec2> kept;
    for (Vec2 p : points) {
        bool near = std::any_of(kept.begin(), kept.end(),
                                [&](Vec2 q) { return Vec2::Distance(p, q) < weld; });
        if (!near) kept.push_back(p);
    }
    return kept;
}

// Andrew's monotone chain; collinear points are dropped. Counter-clockwise result.
std::vector<Vec2> Hull(std::vector<Vec2> points) {
    if (points.size() < 3) return {};
    std::sort(points.begin(), points.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

} // namespace

std::vector<std::vector<Vec2>> SplitIntoConvexPieces(const std::vector<Vec2>& outline,
                                                     int maxVertices, float weldDistance) {
    std::vector<std::vector<Vec2>> pieces;
    if (maxVertices < 3 || outline.size() < 3) return pieces;
    const size_t n = outline.size();
    const size_t step =
        static_cast<size_t>(maxVertices) - 2; // vertices each fan piece adds beyond the shared edge
    const float minArea = weldDistance * weldDistance;

    auto addPiece = [&](std::vector<Vec2> points) {
        std::vector<Vec2> hull = Hull(Weld(points, weldDistance));
        if (hull.size() >= 3 && hull.size() <= static_cast<size_t>(maxVertices) &&
            Area(hull) > minArea)
            pieces.push_back(std::move(hull));
    };

    if (n <= static_cast<size_t>(maxVertices)) {
        addPiece(outline);
        return pieces;
    }
    for (size_t start = 1; start + 1 < n; start += step) {
        std::vector<Vec2> fan{outline[0]};
        for (size_t i = start; i < n && i <= start + step; ++i) fan.push_back(outline[i]);
        addPiece(std::move(fan));
    }
    return pieces;
}

} // namespace Engine
