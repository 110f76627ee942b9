#pragma once
// Engine::PolygonHitTest: whether a point lies inside a polygon (even-odd rule; points on an edge
// count as inside), for buttons whose pressable area is a polygon given in the element's own space
// (canvas units from its pivot, like RectTransform::rect). Pure functions.
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

class RectTransform;

class PolygonHitTest {
public:
    static bool Contains(const std::vector<Vec2>& polygon, Vec2 point);
    // A screen point turned into the element's space, then tested; false for a collapsed element.
    static bool ContainsScreenPoint(const RectTransform& element, const std::vector<Vec2>& polygon,
                                    Vec2 screenPoint);
};

} // namespace Engine
