#include "src/ui/PolygonButton.h"

#include "engine/core/GameObject.h"

void PolygonButton::OnPopulateMesh(Engine::VertexHelper& vh) { vh.Clear(); }

bool PolygonButton::IsRaycastLocationValid(Engine::Vec2 screenPoint) const {
    if (!areaPolygon) areaPolygon = GetComponent<Engine::PolygonCollider2D>();
    const Engine::PolygonCollider2D* polygon = areaPolygon.Get();
    if (!polygon) return false;
    // Interface canvases are screen overlays: their world space is screen pixels, so the screen point
    // is already the world point the collider is tested at (z 0).
    return polygon->OverlapPoint(screenPoint);
}
