#pragma once
// Engine::Camera: an orthographic camera looking down -z at the world plane. Its transform's world
// position is the centre of the view; orthographicSize is half the view height in world units, and
// the width follows the logical surface's aspect. Screen points are logical pixels with the origin
// at the bottom-left, y up. Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {

class RenderRegistry;

class Camera final : public Behaviour {
public:
    ~Camera() override;

    // The first enabled camera of the current runtime (in the order cameras were enabled), or null.
    static Camera* main();
    static Camera* MainOf(const RenderRegistry& registry);

    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color) { backgroundColor_ = color; }
    // Whether the camera fills the surface with its background colour before the world draws.
    bool clearsBackground() const { return clearsBackground_; }
    void SetClearsBackground(bool value) { clearsBackground_ = value; }

    // The logical surface this camera draws on (from Graphics, 540 x 960 without one).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const {
        return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
    }
    // Pixels per world unit: pixelHeight / (2 * orthographicSize).
    float pixelsPerUnit() const;

    // z of the result is 0 (the world plane).
    Vec3 ScreenToWorldPoint(Vec2 screenPx) const;
    // z of the result is the point's distance in front of the camera (point z - camera z).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // World point to draw pixels (top-left origin), as drawing code wants it.
    Vec2 WorldToDrawPoint(Vec3 world) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Leave();

    // The registry this camera joined when it was enabled (its runtime's), null while disabled.
    RenderRegistry* registry_ = nullptr;
    float orthographicSize_ = 5.0f;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.0f};
    bool clearsBackground_ = true;
};

} // namespace Engine
