/*
 * Converts between world, screen and drawing coordinates, and keeps the camera listed in its
 * runtime's registry while enabled. The conversions share pixelsPerUnit and take only the position
 * from the transform, not its rotation or scale.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderRegistry.h"

namespace Engine {
namespace {

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;

} // namespace

Camera::~Camera() { Leave(); }

Camera* Camera::main() {
    RenderRegistry* registry = RenderRegistry::Find();
    return registry ? MainOf(*registry) : nullptr;
}

Camera* Camera::MainOf(const RenderRegistry& registry) {
    for (Camera* c : registry.cameras())
        if (!c->IsDestroyed() && c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Camera::OnEnable() {
    // Leaving first keeps the camera from being listed twice or staying in an earlier registry.
    Leave();
    registry_ = &RenderRegistry::Current();
    registry_->Add(*this);
}

void Camera::OnDisable() { Leave(); }

void Camera::Leave() {
    // Uses the remembered registry, as another runtime may be current by now. Repeated calls do
    // nothing, so OnDisable and the destructor can both come here.
    if (registry_) registry_->Remove(*this);
    registry_ = nullptr;
}

int Camera::pixelWidth() const {
    const Graphics* g = Graphics::Current();
    return g ? g->screenWidth() : kDefaultWidth;
}

int Camera::pixelHeight() const {
    const Graphics* g = Graphics::Current();
    return g ? g->screenHeight() : kDefaultHeight;
}

float Camera::pixelsPerUnit() const {
    // A height of 960 with size 5 gives 96 pixels per unit.
    return static_cast<float>(pixelHeight()) / (2.0f * orthographicSize_);
}

Vec3 Camera::ScreenToWorldPoint(Vec2 screenPx) const {
    Vec3 centre = transform().position();
    float ppu = pixelsPerUnit();
    // At 540 x 960 and 96 pixels per unit, with the camera at the origin, the top-right corner
    // (540, 960) maps to (2.8125, 5).
    return {centre.x + (screenPx.x - pixelWidth() / 2.0f) / ppu,
            centre.y + (screenPx.y - pixelHeight() / 2.0f) / ppu, 0};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 centre = transform().position();
    float ppu = pixelsPerUnit();
    return {(world.x - centre.x) * ppu + pixelWidth() / 2.0f,
            (world.y - centre.y) * ppu + pixelHeight() / 2.0f, world.z - centre.z};
}

Vec2 Camera::WorldToDrawPoint(Vec3 world) const {
    Vec3 screen = WorldToScreenPoint(world);
    return {screen.x, static_cast<float>(pixelHeight()) - screen.y};
}

} // namespace Engine
