#pragma once
// Engine::PointerEventData: what the event system tells handlers about the primary pointer. Positions
// are screen pixels (origin bottom-left, y up). The object fields are weak: they read as null once the
// object is destroyed. Valid during the handler call; copy what you keep.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Engine {

struct PointerEventData {
    Vec2 position;
    // Movement since the last frame.
    Vec2 delta;
    Vec2 pressPosition;
    // The element under the pointer when it went down, and the object that took the press.
    Ref<GameObject> pointerCurrentRaycast;
    Ref<GameObject> pointerPressRaycast;
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    // A potential-drag handler may clear it so that the drag begins at the first movement.
    bool useDragThreshold = true;
};

} // namespace Engine
