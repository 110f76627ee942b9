#include "engine/physics/ConvexPieces.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {

namespace {

using Indices = std::vector<size_t>;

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

// Whether b lies within tolerance of the line through a and c (and so adds no corner).
bool Collinear(Vec2 a, Vec2 b, Vec2 c, float tolerance) {
    float chord = Vec2::Distance(a, c);
    if (chord <= tolerance) return true;
    return std::fabs(Cross(a, b, c)) / chord <= tolerance;
}

// The outline as a simple counter-clockwise ring: neighbours closer than weld become one point and
// points that make no corner go, so that every corner left turns one way or the other.
std::vector<Vec2> Clean(const std::vector<Vec2>& outline, float weld) {
    std::vector<Vec2> ring;
    for (Vec2 p : outline)
        if (ring.empty() || Vec2::Distance(ring.back(), p) >= weld) ring.push_back(p);
    while (ring.size() > 1 && Vec2::Distance(ring.back(), ring.front()) < weld) ring.pop_back();
    for (bool changed = true; changed && ring.size() >= 3;) {
        changed = false;
        for (size_t i = 0; i < ring.size() && ring.size() >= 3; ++i) {
            size_t prev = (i + ring.size() - 1) % ring.size(), next = (i + 1) % ring.size();
            if (Collinear(ring[prev], ring[i], ring[next], weld * 0.5f)) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            }
        }
    }
    if (ring.size() < 3) return {};
    if (Area(ring) < 0) std::reverse(ring.begin(), ring.end());
    return ring;
}

bool InsideOrOn(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise ring into triangles of its corner indices. An ear is a
// convex corner whose triangle holds no other corner of what is left. A ring with no ear (it crosses
// itself) loses its most convex corner instead, so that the clipping always ends.
std::vector<Indices> Triangulate(const std::vector<Vec2>& ring, float weld) {
    Indices left(ring.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    std::vector<Indices> triangles;
    auto corner = [&](size_t k) {
        size_t n = left.size();
        return std::array<size_t, 3>{left[(k + n - 1) % n], left[k], left[(k + 1) % n]};
    };
    while (left.size() >= 3) {
        if (left.size() == 3) {
            triangles.push_back({left[0], left[1], left[2]});
            break;
        }
        std::ptrdiff_t ear = -1, mostConvex = -1;
        float best = 0;
        for (size_t k = 0; k < left.size() && ear < 0; ++k) {
            auto [a, b, c] = corner(k);
            float turn = Cross(ring[a], ring[b], ring[c]);
            if (turn <= 0) continue;
            if (turn > best) best = turn, mostConvex = static_cast<std::ptrdiff_t>(k);
            bool blocked = false;
            for (size_t other : left) {
                if (other == a || other == b || other == c) continue;
                Vec2 p = ring[other];
                // A corner that touches the triangle's own corners (an outline that meets itself)
                // does not block it.
                if (Vec2::Distance(p, ring[a]) < weld || Vec2::Distance(p, ring[b]) < weld ||
                    Vec2::Distance(p, ring[c]) < weld)
                    continue;
                if (InsideOrOn(ring[a], ring[b], ring[c], p)) {
                    blocked = true;
                    break;
                }
            }
            if (!blocked) ear = static_cast<std::ptrdiff_t>(k);
        }
        if (ear < 0) ear = mostConvex;
        if (ear < 0) break; // what is left has no convex corner: it has no area
        auto [a, b, c] = corner(static_cast<size_t>(ear));
        triangles.push_back({a, b, c});
        left.erase(left.begin() + ear);
    }
    return triangles;
}

// Drops the corners of a counter-clockwise piece that lie on the line of their neighbours; false when
// a corner turns the wrong way (the piece is not convex).
bool Convex(const std::vector<Vec2>& ring, Indices& piece, float weld) {
    for (size_t i = 0; i < piece.size() && piece.size() >= 3;) {
        size_t n = piece.size();
        Vec2 a = ring[piece[(i + n - 1) % n]], b = ring[piece[i]], c = ring[piece[(i + 1) % n]];
        if (Collinear(a, b, c, weld * 0.5f)) {
            piece.erase(piece.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (Cross(a, b, c) < 0) return false;
        ++i;
    }
    return piece.size() >= 3;
}

// p and q joined along an edge they share (p runs a -> b, q runs b -> a), or empty.
Indices Join(const Indices& p, const Indices& q) {
    for (size_t i = 0; i < p.size(); ++i) {
        size_t a = p[i], b = p[(i + 1) % p.size()];
        for (size_t j = 0; j < q.size(); ++j) {
            if (q[j] != b || q[(j + 1) % q.size()] != a) continue;
            Indices joined;
            // p from b round to a, then q's corners strictly between a and b.
            for (size_t k = 0; k < p.size(); ++k) joined.push_back(p[(i + 1 + k) % p.size()]);
            for (size_t k = 2; k < q.size(); ++k) joined.push_back(q[(j + k) % q.size()]);
            return joined;
        }
    }
    return {};
}

// Joins neighbouring pieces as long as what they make is convex and within maxVertices corners.
void Merge(const std::vector<Vec2>& ring, std::vector<Indices>& pieces, size_t maxVertices,
           float weld) {
    for (bool joinedAny = true; joinedAny;) {
        joinedAny = false;
        for (size_t i = 0; i < pieces.size() && !joinedAny; ++i) {
            for (size_t j = i + 1; j < pieces.size() && !joinedAny; ++j) {
                Indices joined = Join(pieces[i], pieces[j]);
                if (joined.empty() || !Convex(ring, joined, weld) || joined.size() > maxVertices)
                    continue;
                pieces[i] = std::move(joined);
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                joinedAny = true;
            }
        }
    }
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
    const std::vector<Vec2> ring = Clean(outline, weldDistance);
    const float minArea = weldDistance * weldDistance;
    if (ring.size() < 3 || Area(ring) <= minArea) return pieces;

    std::vector<Indices> parts;
    Indices whole(ring.size());
    for (size_t i = 0; i < whole.size(); ++i) whole[i] = i;
    if (ring.size() <= static_cast<size_t>(maxVertices) && Convex(ring, whole, weldDistance)) {
        parts.push_back(std::move(whole));
    } else {
        parts = Triangulate(ring, weldDistance);
        Merge(ring, parts, static_cast<size_t>(maxVertices), weldDistance);
    }
    for (const Indices& part : parts) {
        std::vector<Vec2> points;
        for (size_t i : part) points.push_back(ring[i]);
        // The hull of a convex piece is the piece; it also welds corners of an outline that
        // touches itself, as Box2D would. Slivers too thin for the physics to hold are left out.
        std::vector<Vec2> piece = Hull(Weld(points, weldDistance));
        if (piece.size() >= 3 && piece.size() <= static_cast<size_t>(maxVertices) &&
            Area(piece) > minArea)
            pieces.push_back(std::move(piece));
    }
    return pieces;
}

} // namespace Engine
