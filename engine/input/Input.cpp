/*
 * Answers the game's pointer queries from the current runtime's InputSystem and passes raw events
 * to it. Queries read the snapshot only, so a pushed event does not show until the queue is next
 * applied.
 */
#include "engine/input/Input.h"

#include <stdexcept>
#include <string>

#include "engine/input/InputSystem.h"

namespace Engine {

namespace {
// Reading never makes the service: with none yet, nothing has been pushed.
const InputSystem* Snapshot() {
    // Null when there is no runtime or no service yet; each query turns that into false, zero or,
    // in GetTouch, an exception.
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->FindService<InputSystem>() : nullptr;
}
} // namespace

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* s = Snapshot();
    return s && s->ButtonDown(button);
}

bool Input::GetMouseButton(int button) {
    const InputSystem* s = Snapshot();
    return s && s->ButtonHeld(button);
}

bool Input::GetMouseButtonUp(int button) {
    const InputSystem* s = Snapshot();
    return s && s->ButtonUp(button);
}

Vec2 Input::mousePosition() {
    const InputSystem* s = Snapshot();
    return s ? s->pointerPosition() : Vec2{};
}

int Input::touchCount() {
    const InputSystem* s = Snapshot();
    return s ? static_cast<int>(s->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    const InputSystem* s = Snapshot();
    // With two touches, indexes 0 and 1 pass while -1 and 2 throw; without a service every index
    // throws.
    if (!s || index < 0 || index >= static_cast<int>(s->touches().size()))
        throw std::out_of_range("no touch at index " + std::to_string(index));
    return s->touches()[static_cast<size_t>(index)];
}

void Input::PushEvent(const InputEvent& event) { InputSystem::Current().Push(event); }

} // namespace Engine
