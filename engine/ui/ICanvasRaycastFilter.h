#pragma once
// Engine::ICanvasRaycastFilter: a component that accepts or rejects a screen point for the interface
// elements on its object and below it. A hit test asks every filter on the hit element's object and
// on its parents (a canvas group that ignores its parents' groups stops the groups above it from
// being asked). Main thread only.
#include "engine/core/Math.h"

namespace Engine {

class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    // screenPoint: screen pixels, origin bottom-left, y up.
    virtual bool IsRaycastLocationValid(Vec2 screenPoint) const = 0;
};

} // namespace Engine
