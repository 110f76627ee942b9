/*
 * Turns test calls into mouse events on the Input queue, remembering the last position for
 * Release.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/input/Input.h"

namespace Engine {

void ScriptedInput::PressAt(Vec2 screen) {
    last_ = screen;
    Input::PushEvent(InputEvent::Mouse(InputEvent::Kind::Move, screen));
    Input::PushEvent(InputEvent::Mouse(InputEvent::Kind::Down, screen));
}

void ScriptedInput::MoveTo(Vec2 screen) {
    last_ = screen;
    Input::PushEvent(InputEvent::Mouse(InputEvent::Kind::Move, screen));
}

// If the press is applied in the same snapshot, InputSystem holds this event back until the next
// frame.
void ScriptedInput::Release() { Input::PushEvent(InputEvent::Mouse(InputEvent::Kind::Up, last_)); }

} // namespace Engine
