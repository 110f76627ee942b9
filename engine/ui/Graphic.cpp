#include "engine/ui/Graphic.h"

#include <SDL.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawList.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
Uint8 ToByte(float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

// Whether a raycast filter component takes part: behaviours only while enabled.
bool FilterEnabled(const Component& c) {
    if (auto* b = dynamic_cast<const Behaviour*>(&c)) return b->enabled();
    return true;
}
} // namespace

Graphic::~Graphic() = default;

void Graphic::SetColor(Color color) {
    if (color_ == color) return;
    color_ = color;
    SetVerticesDirty();
}

RectTransform& Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const { return rectTransform().canvas(); }

Rect Graphic::GetPixelAdjustedRect() const { return rectTransform().rect(); }

bool Graphic::IsRaycastLocationValid(Vec2) const { return true; }

bool Graphic::Raycast(Vec2 screenPoint) const {
    if (!isActiveAndEnabled() || !raycastTarget_) return false;
    if (!rectTransform().ContainsScreenPoint(screenPoint)) return false;
    // Ask the filters from this object up to the scene root. Once a group that ignores its parents'
    // groups has answered, the groups above it no longer count (other filters still do).
    bool ignoreParentGroups = false;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            if (component->IsDestroyed()) continue;
            auto* filter = dynamic_cast<const ICanvasRaycastFilter*>(component.get());
            if (!filter || !FilterEnabled(*component)) continue;
            if (auto* group = dynamic_cast<const CanvasGroup*>(component.get())) {
                if (ignoreParentGroups) continue;
                if (group->ignoreParentGroups()) ignoreParentGroups = true;
            }
            if (!filter->IsRaycastLocationValid(screenPoint)) return false;
        }
    }
    return true;
}

void Graphic::OnEnable() { SetVerticesDirty(); }

void Graphic::SetMaterial(std::shared_ptr<Material> material) {
    if (material == material_) return;
    material_ = std::move(material);
    SetAllDirty();
}

const std::shared_ptr<Material>& Graphic::defaultGraphicMaterial() {
    static const auto material =
        std::make_shared<Material>(Material{"Default UI Material", nullptr});
    return material;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    vh.AddQuad(r.min(), r.max(), color_, {0, 0}, {1, 1});
}

const VertexHelper& Graphic::mesh() {
    Rect r = rectTransform().rect();
    Canvas* root = canvas();
    float scale = root ? root->scaleFactor() : 1.0f;
    if (verticesDirty_ || !(r == meshRect_) || scale != meshScale_) {
        // Clear the flag first: a graphic may mark itself dirty again while it fills the mesh.
        verticesDirty_ = false;
        meshRect_ = r;
        meshScale_ = scale;
        mesh_.Clear();
        OnPopulateMesh(mesh_);
    }
    return mesh_;
}

bool Graphic::Record(float groupAlpha, CanvasDrawCommand& out) {
    const VertexHelper& vh = mesh();
    if (vh.currentIndexCount() == 0 || groupAlpha <= 0) return false;
    out.texture = mainTexture();

    // The element's local space to draw pixels: an affine map read off three points, then y flipped.
    const Transform& t = transform();
    Vec2 origin = t.TransformPoint({0, 0});
    Vec2 ex = t.TransformPoint({1, 0}) - origin;
    Vec2 ey = t.TransformPoint({0, 1}) - origin;
    float screenHeight = Canvas::ScreenSize().y;
    Color tint = tint_;
    tint.a *= groupAlpha;

    out.vertices.reserve(vh.vertices().size());
    for (const UIVertex& v : vh.vertices()) {
        Vec2 screen = origin + ex * v.position.x + ey * v.position.y;
        Color c = v.color * tint;
        out.vertices.push_back(SDL_Vertex{{screen.x, screenHeight - screen.y},
                                          {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)},
                                          {v.uv.x, 1.0f - v.uv.y}});
    }
    out.indices.assign(vh.indices().begin(), vh.indices().end());
    return true;
}

} // namespace Engine
