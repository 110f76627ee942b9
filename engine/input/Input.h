#pragma once
// Engine::Input: the pointer as the game reads it, from this frame's snapshot (taken in the Input
// phase of the current runtime's loop). Button 0 is the primary pointer: the left mouse button or
// the first finger; 1 and 2 are the right and middle mouse buttons. Positions are screen pixels of
// the logical surface with the origin at the bottom-left, y up (what Camera::ScreenToWorldPoint
// takes). Main thread only; without a running runtime nothing is pressed.
#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"

namespace Engine {

class Input {
public:
    // Went down during this frame / is down now / went up during this frame.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // The primary pointer's last position (the mouse's even with no button held).
    static Vec2 mousePosition();

    // Fingers on the screen this frame, including those lifted during it.
    static int touchCount();
    // index in [0, touchCount()), in the order the fingers went down; throws std::out_of_range otherwise.
    static Touch GetTouch(int index);

    // For the window back end: queues a raw event for the next snapshot. Needs a running runtime.
    static void PushEvent(const InputEvent& event);
};

} // namespace Engine
