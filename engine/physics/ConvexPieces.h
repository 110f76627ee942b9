#pragma once
// Splitting a polygon outline into the convex pieces of at most maxVertices corners that Box2D
// accepts. An outline longer than maxVertices becomes a fan of pieces that share its first point
// (exact for convex outlines and for outlines every point of which is seen from the first point);
// each piece is the convex hull of its points, counter-clockwise. Points closer than weldDistance
// count as one; pieces without area (a collapsed or zero-scale outline) are left out.
// Pure function; any thread.
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

std::vector<std::vector<Vec2>> SplitIntoConvexPieces(const std::vector<Vec2>& outline,
                                                     int maxVertices, float weldDistance);

} // namespace Engine
