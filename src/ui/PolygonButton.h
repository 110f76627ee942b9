#pragma once
// PolygonButton: an invisible hit area shaped by the 2D polygon collider on its object: it draws
// nothing and accepts a pointer only inside the polygon. Main thread only.
#include "engine/core/Ref.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/ui/Image.h"

class PolygonButton : public Engine::Image {
public:
    bool IsRaycastLocationValid(Engine::Vec2 screenPoint) const override;

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    mutable Engine::Ref<Engine::PolygonCollider2D> areaPolygon;
};
