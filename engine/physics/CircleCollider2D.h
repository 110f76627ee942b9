#pragma once
// Engine::CircleCollider2D: a circle of a radius around the offset, in local units. The world radius
// is the radius times the larger of the object's two world scale factors. Main thread only.
#include "engine/physics/Collider2D.h"

namespace Engine {

class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    std::vector<ColliderShape> LocalShapes() const override;
    bool ContainsWorldPoint(Vec2 worldPoint) const override;

private:
    float radius_ = 0.5f;
};

} // namespace Engine
