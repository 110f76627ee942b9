/*
 * Ties a canvas to the screen and to the canvases above it. While enabled it is registered with
 * CanvasSystem, which lays it out and draws it. The scale comes from an enabled CanvasScaler or
 * else the canvas's own value; size() divides the screen by that scale, and ApplyScreenPlacement
 * writes it to the Transform.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// The tolerance is relative above 1 and absolute below it: 0.096 around 960, but 0.0001 around
// 0.5.
bool Near(float a, float b) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, std::fabs(a)); }
} // namespace

// Find gives null without a runtime, so a canvas that outlives its runtime skips this.
// Unregistering again after OnDisable does nothing.
Canvas::~Canvas() {
    if (CanvasSystem* system = CanvasSystem::Find()) system->Unregister(*this);
}

void Canvas::Awake() { RectTransform::Of(gameObject()); }

void Canvas::OnEnable() {
    CanvasSystem::Current().Register(*this);
    // A scene with an interface gets pointer events for it.
    EventSystem::Current();
}

void Canvas::OnDisable() {
    if (CanvasSystem* system = CanvasSystem::Find()) system->Unregister(*this);
}

float Canvas::scaleFactor() const {
    CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>();
    if (scaler && scaler->enabled()) return scaler->ScaleFactorFor(ScreenSize());
    return scaleFactor_;
}

float Canvas::referencePixelsPerUnit() const {
    CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>();
    // Unlike scaleFactor(), this reads the scaler even while it is disabled.
    return scaler ? scaler->referencePixelsPerUnit() : 100.0f;
}

Vec2 Canvas::size() const {
    // A 540 x 960 screen at scale 0.5 is 1080 x 1920 canvas units.
    float scale = scaleFactor();
    Vec2 screen = ScreenSize();
    return scale > 0 ? screen / scale : screen;
}

// Disabled canvases above do not count, so a nested canvas becomes a root when they are all
// disabled.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

Canvas& Canvas::rootCanvas() {
    // The walk goes on past the first match, so the outermost enabled canvas wins.
    Canvas* root = this;
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c;
    return *root;
}

RectTransform& Canvas::rectTransform() const { return RectTransform::Of(gameObject()); }

Vec2 Canvas::ScreenSize() {
    if (Graphics* graphics = Graphics::Current())
        return {static_cast<float>(graphics->screenWidth()),
                static_cast<float>(graphics->screenHeight())};
    return {540.0f, 960.0f};
}

void Canvas::ForceUpdateCanvases() { CanvasSystem::Current().UpdateLayout(); }

void Canvas::ApplyScreenPlacement() const {
    Transform& t = transform();
    Vec2 screen = ScreenSize();
    Vec2 pivot = rectTransform().pivot();
    float scale = scaleFactor();

    // Dividing by the parent's scale makes the world scale equal the canvas scale: 0.5 under a
    // parent scaled by 2 needs a local 0.25. A zero parent scale is not divided by.
    Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3::One();
    Vec3 localScale{parentScale.x != 0 ? scale / parentScale.x : scale,
                    parentScale.y != 0 ? scale / parentScale.y : scale, 1.0f};
    Vec3 current = t.localScale();
    // The Transform is written only when a value really differs, so rounding noise does not cause
    // a write.
    if (!Near(current.x, localScale.x) || !Near(current.y, localScale.y) || current.z != 1.0f)
        t.SetLocalScale(localScale);
    if (t.rotationZ() != 0) t.SetRotationZ(0);
    Vec3 position = t.position();
    // World space is screen pixels, so a pivot of (0.5, 0.5) on 540 x 960 lands at (270, 480).
    Vec2 wanted{screen.x * pivot.x, screen.y * pivot.y};
    if (!Near(position.x, wanted.x) || !Near(position.y, wanted.y))
        t.SetPosition({wanted.x, wanted.y, position.z});
}

} // namespace Engine
