#pragma once
// Engine::BoxCollider2D: an axis-aligned rectangle of a size centred on the offset, in local units.
// Main thread only.
#include "engine/physics/Collider2D.h"

namespace Engine {

class BoxCollider2D final : public Collider2D {
public:
    Vec2 size() const { return size_; }
    void SetSize(Vec2 size);

protected:
    std::vector<ColliderShape> LocalShapes() const override;
    bool ContainsWorldPoint(Vec2 worldPoint) const override;

private:
    Vec2 size_{1, 1};
};

} // namespace Engine
