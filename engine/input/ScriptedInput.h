#pragma once
// Engine::ScriptedInput: drives the primary pointer from a test, as a mouse with its left button,
// through the same queue as the window back end. Each call counts from the next frame's snapshot:
//   input.PressAt({x, y}); rt.RunFrames(1);   // down and held this frame
//   input.MoveTo({x2, y}); rt.RunFrames(1);   // held, moved
//   input.Release();       rt.RunFrames(1);   // up this frame
// Positions are screen pixels, origin bottom-left. Holds no state of its own beyond the last
// position; main thread only, with a running runtime.
#include "engine/core/Math.h"

namespace Engine {

class ScriptedInput {
public:
    void PressAt(Vec2 screen);
    void PressAt(float x, float y) { PressAt(Vec2{x, y}); }
    void MoveTo(Vec2 screen);
    void MoveTo(float x, float y) { MoveTo(Vec2{x, y}); }
    // Lifts the button where the pointer last was.
    void Release();

private:
    Vec2 last_;
};

} // namespace Engine
