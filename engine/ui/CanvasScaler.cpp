#include "engine/ui/CanvasScaler.h"

#include <cmath>

namespace Engine {

void CanvasScaler::SetReferenceResolution(Vec2 resolution) {
    if (resolution.x > 0 && resolution.y > 0) referenceResolution_ = resolution;
}

float CanvasScaler::ScaleFactorFor(Vec2 screenSize) const {
    if (mode_ == ScaleMode::ConstantPixelSize) return constantFactor_;
    if (screenSize.x <= 0 || screenSize.y <= 0) return 1.0f;
    // Blending the logarithms keeps a screen twice as wide and half as tall at factor 1 for match 0.5.
    float logWidth = std::log2(screenSize.x / referenceResolution_.x);
    float logHeight = std::log2(screenSize.y / referenceResolution_.y);
    return std::pow(2.0f, Mathf::LerpUnclamped(logWidth, logHeight, match_));
}

} // namespace Engine
