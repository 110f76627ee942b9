#pragma once
// Splitting a polygon outline into the convex pieces of at most maxVertices corners that Box2D
// accepts, covering exactly the outline: a convex outline within the limit stays one piece; any
// other (concave, or with more corners) is cut into triangles by ear clipping, and neighbouring
// triangles are joined again as long as the result is convex and within the limit. The outline may
// run either way round; it should not cross itself (then the pieces only roughly follow it). Points
// closer than weldDistance count as one, points on the line of their neighbours are dropped, and
// pieces without area (a collapsed or zero-scale outline) are left out. Each piece is
// counter-clockwise. Pure function; any thread.
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

std::vector<std::vector<Vec2>> SplitIntoConvexPieces(const std::vector<Vec2>& outline,
                                                     int maxVertices, float weldDistance);

} // namespace Engine
