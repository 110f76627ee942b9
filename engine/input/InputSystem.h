#pragma once
// Engine::InputSystem: the pointer state of one runtime (a service, Runtime::Service<InputSystem>()).
// Raw events queue up as they arrive; in the Input phase of each frame the queue is applied in order
// and the frame's snapshot is what Input reads for the rest of the frame. Events pushed by a hook
// that runs before this service's own Input hook count in the same frame, others in the next.
//
// The primary pointer (button 0) is the left mouse button or the first finger down while nothing
// else holds it; it stays with that mouse or finger until released. Main thread only.
#include <array>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"
#include "engine/loop/Runtime.h"

namespace Engine {

class InputSystem {
public:
    explicit InputSystem(Runtime& runtime);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    static InputSystem& Current();

    void Push(const InputEvent& event) { queue_.push_back(event); }

    // The snapshot of this frame.
    bool ButtonDown(int button) const { return Valid(button) && buttons_[button].down; }
    bool ButtonHeld(int button) const { return Valid(button) && buttons_[button].held; }
    bool ButtonUp(int button) const { return Valid(button) && buttons_[button].up; }
    Vec2 pointerPosition() const { return position_; }
    const std::vector<Touch>& touches() const { return touches_; }

private:
    struct Button {
        bool held = false, down = false, up = false;
    };
    enum class Holder { None, Mouse, Finger };

    static bool Valid(int button) { return button >= 0 && button < 3; }
    void TakeSnapshot();
    void Apply(const InputEvent& event);
    bool MustWaitForNextFrame(const InputEvent& event) const;
    const Touch* FindTouch(int fingerId) const;
    void ApplyMouse(const InputEvent& event);
    void ApplyTouch(const InputEvent& event);
    void Press(int button);
    void Lift(int button);

    Runtime& runtime_;
    Runtime::HookId hook_ = 0;
    std::vector<InputEvent> queue_;
    std::array<Button, 3> buttons_{};
    Holder primary_ = Holder::None;
    int primaryFinger_ = -1;
    Vec2 position_;
    std::vector<Touch> touches_;
};

} // namespace Engine
