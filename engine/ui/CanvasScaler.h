#pragma once
// Engine::CanvasScaler: how a canvas's units map to screen pixels. With ScaleWithScreenSize (the
// default) a layout made for the portrait reference resolution keeps its proportions on any screen:
// the factor blends, in log space, between screen width / reference width (match 0) and screen
// height / reference height (match 1). Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {

class CanvasScaler final : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode() const { return mode_; }
    void SetUiScaleMode(ScaleMode mode) { mode_ = mode; }
    Vec2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 resolution);
    // 0 matches the width, 1 the height; clamped to 0..1.
    float matchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match) { match_ = Mathf::Clamp01(match); }
    // The factor of ConstantPixelSize.
    float scaleFactor() const { return constantFactor_; }
    void SetScaleFactor(float factor) { constantFactor_ = factor > 0 ? factor : 1.0f; }
    float referencePixelsPerUnit() const { return referencePixelsPerUnit_; }
    void SetReferencePixelsPerUnit(float value) {
        referencePixelsPerUnit_ = value > 0 ? value : 100.0f;
    }

    // Canvas units to pixels for a screen of that size in pixels.
    float ScaleFactorFor(Vec2 screenSize) const;

private:
    ScaleMode mode_ = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution_{1080.0f, 1920.0f};
    float match_ = 0.0f;
    float constantFactor_ = 1.0f;
    float referencePixelsPerUnit_ = 100.0f;
};

} // namespace Engine
