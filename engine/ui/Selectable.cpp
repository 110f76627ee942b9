#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace Engine {

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    ApplyTransition();
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::InteractableFor(transform());
}

Graphic* Selectable::targetGraphic() const {
    if (targetSet_) return targetGraphic_.Get();
    return IsDestroyed() ? nullptr : gameObject().GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    if (Graphic* old = targetGraphic(); old && old != graphic) old->SetTintColor(Color::White());
    targetGraphic_ = graphic;
    targetSet_ = true;
    ApplyTransition();
}

void Selectable::SetTransition(Transition transition) {
    transition_ = transition;
    if (transition_ == Transition::None)
        if (Graphic* g = targetGraphic()) g->SetTintColor(Color::White());
    ApplyTransition();
}

void Selectable::SetColors(const ColorBlock& colors) {
    colors_ = colors;
    ApplyTransition();
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    return pointerDown_ ? State::Pressed : State::Normal;
}

void Selectable::OnPointerDown(PointerEventData&) {
    pointerDown_ = true;
    if (IsInteractable())
        if (EventSystem* events = EventSystem::Find()) events->SetSelectedGameObject(&gameObject());
    ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    ApplyTransition();
}

void Selectable::LateUpdate() { ApplyTransition(); }

void Selectable::OnEnable() { ApplyTransition(); }

void Selectable::OnDisable() {
    pointerDown_ = false;
    if (Graphic* g = targetGraphic()) g->SetTintColor(Color::White());
}

void Selectable::ApplyTransition() {
    if (transition_ != Transition::ColorTint || IsDestroyed()) return;
    Graphic* g = targetGraphic();
    if (!g) return;
    Color tint;
    switch (currentState()) {
        case State::Normal:
            tint = colors_.normalColor;
            break;
        case State::Pressed:
            tint = colors_.pressedColor;
            break;
        case State::Disabled:
            tint = colors_.disabledColor;
            break;
    }
    g->SetTintColor(tint * colors_.colorMultiplier);
}

} // namespace Engine
