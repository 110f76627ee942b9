/*
 * Turns pointer snapshots and SDL keyboard events into calls on interface handlers. The Input hook
 * hands button 0 and the pointer position to Process, which runs Press, Move and Release in that
 * order. These three share pointer_, so the objects chosen at the press remain the targets until
 * the release. Hit tests find the top graphic, and ExecuteEvents walks up from its object to one
 * with a suitable handler. Keyboard events need no hit test: they go to selected_, which is kept
 * apart from the pointer state.
 */
#include "engine/ui/EventSystem.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Graphic.h"

namespace Engine {

EventSystem::EventSystem(Runtime& runtime) : runtime_(runtime) {
    runtime.Service<CanvasSystem>();
    runtime.Service<InputSystem>();
    hook_ = runtime.AddHook(
        Phase::Input, [this] { ProcessInputSnapshot(); }, HookOrder::PointerEvents);
    // The callback holds a weak reference, so the flag expires with this object; capturing alive_
    // itself would keep the flag alive and let the callback use a dead this.
    std::weak_ptr<bool> alive = alive_;
    runtime.Service<Graphics>().sdlEvent.Subscribe([this, alive](const SDL_Event& event) {
        if (alive.lock()) OnSdlEvent(event);
    });
}

EventSystem::~EventSystem() {
    if (hook_) runtime_.RemoveHook(hook_);
}

EventSystem& EventSystem::Current() { return Runtime::Current().Service<EventSystem>(); }

EventSystem* EventSystem::Find() {
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime ? runtime->FindService<EventSystem>() : nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) {
    CanvasSystem& canvases = runtime_.Service<CanvasSystem>();
    // Layout is brought up to date first, so the rectangles tested below are the current ones.
    canvases.UpdateLayout();
    std::vector<RaycastResult> hits;
    std::vector<Canvas*> roots = canvases.DrawnCanvases();
    // Draw order reversed: the last canvas drawn and its last graphic lie on top.
    for (auto canvas = roots.rbegin(); canvas != roots.rend(); ++canvas) {
        std::vector<Graphic*> graphics = canvases.GraphicsInDrawOrder(**canvas);
        // The signed counter lets the loop end below zero: three graphics are tested as 2, 1, 0,
        // and an empty canvas starts at -1 and is skipped.
        for (int depth = static_cast<int>(graphics.size()) - 1; depth >= 0; --depth) {
            Graphic* g = graphics[static_cast<size_t>(depth)];
            if (!g->Raycast(screenPoint)) continue;
            hits.push_back(
                {g, &g->gameObject(), *canvas, (*canvas)->sortingOrder(), depth, screenPoint});
        }
    }
    return hits;
}

bool EventSystem::IsPointerOverGameObject() {
    return IsPointerOverGameObject(runtime_.Service<InputSystem>().pointerPosition());
}

void EventSystem::ProcessInputSnapshot() {
    const InputSystem& input = runtime_.Service<InputSystem>();
    Process({input.ButtonDown(0), input.ButtonHeld(0), input.ButtonUp(0), input.pointerPosition()});
}

void EventSystem::OnSdlEvent(const SDL_Event& event) {
    if (event.type == SDL_TEXTINPUT) {
        ProcessText(event.text.text);
    } else if (event.type == SDL_KEYDOWN) {
        switch (event.key.keysym.sym) {
            case SDLK_BACKSPACE:
                ProcessKey(EditKey::Backspace);
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                ProcessKey(EditKey::Submit);
                break;
            case SDLK_ESCAPE:
                ProcessKey(EditKey::Cancel);
                break;
            default:
                break;
        }
    }
}

bool EventSystem::IsPointerOverGameObject(Vec2 screenPoint) {
    return !RaycastAll(screenPoint).empty();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* previous = selected_.Get();
    if (previous == object) return;
    // Stored before the handlers run, so a deselect handler that asks for the selection, or
    // changes it, works on the new state.
    selected_ = object;
    ExecuteEvents::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    // A deselect handler may have selected something else already.
    if (selected_.Get() == object)
        ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

GameObject* EventSystem::TopObjectAt(Vec2 position) {
    std::vector<RaycastResult> hits = RaycastAll(position);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

void EventSystem::Process(const PointerFrame& frame) {
    if (frame.pressed) {
        // The late release uses the last known position, not the place of the new press.
        if (pointerHeld_) Release(pointer_.position); // a press whose release was never seen
        Press(frame.position);
    }
    // This also runs in the frame of the press, where the delta is zero and so no drag starts. A
    // press and release within one frame still pass through all three steps.
    if (pointerHeld_ && (frame.held || frame.released)) Move(frame.position);
    if (frame.released && pointerHeld_) Release(frame.position);
    if (!frame.pressed && !frame.held && !frame.released) {
        pointer_.delta = frame.position - pointer_.position;
        pointer_.position = frame.position;
    }
}

void EventSystem::Press(Vec2 position) {
    PointerEventData& p = pointer_;
    // Starting from fresh data drops whatever the last gesture or its handlers left behind.
    p = PointerEventData{};
    p.position = p.pressPosition = position;
    // Over empty space this is null: no handler is called, but the press still counts as held and
    // clears the selection.
    GameObject* current = TopObjectAt(position);
    p.pointerCurrentRaycast = current;
    p.pointerPressRaycast = current;
    pointerHeld_ = true;

    // A press elsewhere than on the selected object deselects it.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(current) != selected_.Get())
        SetSelectedGameObject(nullptr);

    GameObject* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        current, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
    // Without a down handler the object that would take the click takes the press.
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    p.pointerPress = press;
    p.eligibleForClick = true;

    // The drag target is looked up separately from the press target, so a child can take the press
    // while one of its parents takes the drag.
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    p.pointerDrag = drag;
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::Move(Vec2 position) {
    PointerEventData& p = pointer_;
    p.delta = position - p.position;
    p.position = position;
    GameObject* drag = p.pointerDrag.Get();
    if (!drag) return;
    float threshold = p.useDragThreshold ? dragThreshold_ : 0.0f;
    // Distance is measured from the press point, not per frame: at a threshold of 10, moving 6 and
    // then 5 pixels the same way gives 6, then 11, and the drag begins on the second move. The
    // delta test keeps a still pointer from starting a drag when the threshold is 0.
    if (!p.dragging && p.delta != Vec2{} &&
        Vec2::Distance(position, p.pressPosition) >= threshold) {
        p.dragging = true;
        ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                  [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
        // The drag belongs to another object than the press: the press ends without a click.
        GameObject* press = p.pointerPress.Get();
        if (press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(
                press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
            p.eligibleForClick = false;
            // With this cleared, Release finds no press target and sends no second pointer up.
            p.pointerPress = nullptr;
        }
    }
    // The first drag event follows begin drag in the same frame. The target is read again because
    // the begin handler may have destroyed it.
    if (p.dragging && p.delta != Vec2{} && p.pointerDrag)
        ExecuteEvents::Execute<IDragHandler>(p.pointerDrag.Get(),
                                             [&](IDragHandler& h) { h.OnDrag(p); });
}

void EventSystem::Release(Vec2 position) {
    PointerEventData& p = pointer_;
    p.position = position;
    pointerHeld_ = false;
    GameObject* current = TopObjectAt(position);
    p.pointerCurrentRaycast = current;

    GameObject* press = p.pointerPress.Get();
    ExecuteEvents::Execute<IPointerUpHandler>(press,
                                              [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    GameObject* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    // The target must still be set after the pointer up handlers, which may have destroyed it.
    // Comparing handlers rather than graphics lets a press on one child of a button and a release
    // on another still click the button.
    if (press && press == clickTarget && p.eligibleForClick && p.pointerPress)
        ExecuteEvents::Execute<IPointerClickHandler>(
            press, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    if (p.dragging && p.pointerDrag)
        ExecuteEvents::Execute<IEndDragHandler>(p.pointerDrag.Get(),
                                                [&](IEndDragHandler& h) { h.OnEndDrag(p); });

    // Cleared last, since the up, click and end drag handlers above all receive this data.
    p.pointerPress = nullptr;
    p.pointerDrag = nullptr;
    p.dragging = false;
    p.eligibleForClick = false;
}

void EventSystem::ProcessText(std::string_view utf8) {
    if (utf8.empty()) return;
    ExecuteEvents::Execute<ITextInputHandler>(selected_.Get(),
                                              [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::ProcessKey(EditKey key) {
    // With nothing selected, Execute gets null and the key is dropped.
    ExecuteEvents::Execute<ITextInputHandler>(selected_.Get(),
                                              [&](ITextInputHandler& h) { h.OnEditKey(key); });
}

} // namespace Engine
