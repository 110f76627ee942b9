#pragma once
// Engine::Touch: one finger on the screen in this frame's snapshot. A finger lifted this frame is
// still listed with phase Ended (or Canceled) and is gone from the next frame. Plain value.
#include "engine/core/Math.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position; // screen pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
    // The position as the device reported it, before any smoothing or prediction a platform may
    // apply to position; hit tests use it. The desktop and scripted back ends report one position.
    Vec2 rawPosition;
};

} // namespace Engine
