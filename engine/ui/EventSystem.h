#pragma once
// Engine::EventSystem: the runtime service that turns the primary pointer into interface events.
// Each frame (in the Input phase, after the input snapshot of InputSystem) it hit-tests the primary
// pointer against every interface element and delivers, to the nearest handler up the hierarchy of
// the top element:
//   press      pointer down (and select the selectable pressed, deselecting the previous one);
//   release    pointer up to the object that took the press, then a click when the release is over
//              that same object and no drag began;
//   drag       begin drag / drag / end drag once the pointer moved dragThreshold pixels from the press
//              (a drag that another object takes cancels the press: no click).
// Hit test order: root canvases by descending sortingOrder (equal orders: later in the hierarchy
// first), then elements from the top of the draw order down. An element counts when it is active,
// enabled, a raycast target, contains the point and every raycast filter above it accepts the point
// (so a canvas group that blocks no raycasts lets presses through).
// Keyboard text for the selected input field comes from the window back end's SDL text events
// (or ProcessText / ProcessKey). Every enabled canvas makes the service. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

union SDL_Event;

namespace Engine {

class Runtime;

class EventSystem {
public:
    // One frame of the primary pointer, screen pixels.
    struct PointerFrame {
        bool pressed = false;  // went down this frame
        bool held = false;     // is down
        bool released = false; // went up this frame
        Vec2 position;
    };

    explicit EventSystem(Runtime& runtime);
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem& Current();
    static EventSystem* Find();

    // Every interface element under the point, the top one first.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
    // Whether the primary pointer (Input::mousePosition) lies over an interface element now.
    bool IsPointerOverGameObject();
    bool IsPointerOverGameObject(Vec2 screenPoint);

    GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    // Deselects the previous object (IDeselectHandler) and selects this one (ISelectHandler).
    void SetSelectedGameObject(GameObject* object);

    // Pixels the pointer moves from the press before a drag begins.
    float dragThreshold() const { return dragThreshold_; }
    void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // Delivers the events of one pointer frame; the Input hook calls it with the input snapshot.
    // Tests without InputSystem events may call it directly.
    void Process(const PointerFrame& frame);
    // Keyboard input for the selected object (an input field): text typed (UTF-8) and editing keys.
    void ProcessText(std::string_view utf8);
    void ProcessKey(EditKey key);
    const PointerEventData& pointer() const { return pointer_; }

private:
    void ProcessInputSnapshot();
    void OnSdlEvent(const SDL_Event& event);
    void Press(Vec2 position);
    void Move(Vec2 position);
    void Release(Vec2 position);
    GameObject* TopObjectAt(Vec2 position);

    Runtime& runtime_;
    unsigned long hook_ = 0;
    PointerEventData pointer_;
    bool pointerHeld_ = false;
    Ref<GameObject> selected_;
    float dragThreshold_ = 10.0f;
    // The SDL event subscription may outlive this service (Graphics can go later); it checks this first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace Engine
