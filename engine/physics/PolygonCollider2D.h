#pragma once
// Engine::PolygonCollider2D: a closed outline of points in local units (shifted by the offset), in
// either winding, convex or concave, that does not cross itself. For contacts the outline is split
// into convex pieces of at most eight corners (one fixture each) that cover exactly the outline, so
// bodies touch only where it is; OverlapPoint tests the outline itself. Main thread only.
#include <vector>

#include "engine/physics/Collider2D.h"

namespace Engine {

class PolygonCollider2D final : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);

protected:
    std::vector<ColliderShape> LocalShapes() const override;
    bool ContainsWorldPoint(Vec2 worldPoint) const override;

private:
    std::vector<Vec2> points_; // empty until set: no fixture
};

} // namespace Engine
