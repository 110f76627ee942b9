#include "engine/input/InputSystem.h"

#include <algorithm>

namespace Engine {

InputSystem::InputSystem(Runtime& runtime) : runtime_(runtime) {
    hook_ = runtime_.AddHook(
        Phase::Input, [this] { TakeSnapshot(); }, HookOrder::InputSnapshot);
}

InputSystem::~InputSystem() { runtime_.RemoveHook(hook_); }

InputSystem& InputSystem::Current() { return Runtime::Current().Service<InputSystem>(); }

void InputSystem::TakeSnapshot() {
    for (Button& b : buttons_) b.down = b.up = false;
    // Fingers lifted last frame go; the others stand still unless an event below moves them.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::Ended ||
                                             t.phase == TouchPhase::Canceled;
                                  }),
                   touches_.end());
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;

    std::vector<InputEvent> events;
    events.swap(queue_);
    for (size_t i = 0; i < events.size(); ++i) {
        // Each button changes at most once a frame. A press lifted within the frame it began
        // would be seen as down and up but never held, and code that follows a held pointer
        // (aiming, then dropping on release) would miss the tap; a release followed by a new
        // press would merge two taps into one. The event and everything after it wait for the
        // next frame, in their order.
        if (MustWaitForNextFrame(events[i])) {
            queue_.insert(queue_.begin(), events.begin() + static_cast<std::ptrdiff_t>(i),
                          events.end());
            break;
        }
        Apply(events[i]);
    }
}

bool InputSystem::MustWaitForNextFrame(const InputEvent& e) const {
    if (e.kind == InputEvent::Kind::Move) return false;
    const Button& primary = buttons_[0];
    if (e.device == InputEvent::Device::Mouse) {
        if (!Valid(e.id)) return false;
        const bool down = e.kind == InputEvent::Kind::Down;
        // The primary button ignores a press while held and a release it does not hold.
        if (e.id == 0 && (down ? primary_ != Holder::None : primary_ != Holder::Mouse))
            return false;
        const Button& b = buttons_[e.id];
        return b.down || b.up;
    }
    const Touch* touch = FindTouch(e.id);
    if (e.kind == InputEvent::Kind::Down) {
        const bool endedThisFrame =
            touch && (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled);
        const bool wouldPressPrimary = primary_ == Holder::None && (primary.down || primary.up);
        return endedThisFrame || wouldPressPrimary;
    }
    return touch && touch->phase == TouchPhase::Began;
}

const Touch* InputSystem::FindTouch(int fingerId) const {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    return it == touches_.end() ? nullptr : &*it;
}

void InputSystem::Apply(const InputEvent& event) {
    if (event.device == InputEvent::Device::Mouse)
        ApplyMouse(event);
    else
        ApplyTouch(event);
}

void InputSystem::ApplyMouse(const InputEvent& e) {
    if (e.kind == InputEvent::Kind::Move) {
        if (primary_ != Holder::Finger) position_ = e.position;
        return;
    }
    if (!Valid(e.id)) return;
    const bool down = e.kind == InputEvent::Kind::Down;
    if (e.id != 0) {
        down ? Press(e.id) : Lift(e.id);
        return;
    }
    // Button 0 is the primary pointer, shared with the first finger.
    if (down && primary_ == Holder::None) {
        primary_ = Holder::Mouse;
        position_ = e.position;
        Press(0);
    } else if (!down && primary_ == Holder::Mouse) {
        primary_ = Holder::None;
        position_ = e.position;
        Lift(0);
    }
}

void InputSystem::ApplyTouch(const InputEvent& e) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == e.id; });
    const bool isPrimary = primary_ == Holder::Finger && primaryFinger_ == e.id;
    switch (e.kind) {
        case InputEvent::Kind::Down:
            if (it == touches_.end())
                touches_.push_back({e.id, e.position, TouchPhase::Began, e.position});
            else
                *it = {e.id, e.position, TouchPhase::Began, e.position};
            if (primary_ == Holder::None) {
                primary_ = Holder::Finger;
                primaryFinger_ = e.id;
                position_ = e.position;
                Press(0);
            }
            break;
        case InputEvent::Kind::Move:
            if (it == touches_.end()) return;
            it->position = it->rawPosition = e.position;
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            if (isPrimary) position_ = e.position;
            break;
        case InputEvent::Kind::Up:
        case InputEvent::Kind::Cancel:
            if (it == touches_.end()) return;
            it->position = it->rawPosition = e.position;
            it->phase = e.kind == InputEvent::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            if (isPrimary) {
                primary_ = Holder::None;
                primaryFinger_ = -1;
                position_ = e.position;
                Lift(0);
            }
            break;
    }
}

void InputSystem::Press(int button) {
    Button& b = buttons_[button];
    if (b.held) return;
    b.held = true;
    b.down = true;
}

void InputSystem::Lift(int button) {
    Button& b = buttons_[button];
    if (!b.held) return;
    b.held = false;
    b.up = true;
}

} // namespace Engine
