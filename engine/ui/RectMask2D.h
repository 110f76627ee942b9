#pragma once
// Engine::RectMask2D: clips the drawing of the elements below it to its own rectangle (its screen
// bounds) and rejects hit tests outside it, as a scroll view's viewport needs. Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace Engine {

class RectMask2D final : public Behaviour, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vec2 screenPoint) const override;
};

} // namespace Engine
