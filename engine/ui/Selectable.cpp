/*
 * Keeps a control's tint in step with its state. Setters and pointer handlers change a field and
 * then call ApplyTransition, which works out the wanted colour afresh and either sets it or starts
 * a fade. LateUpdate repeats that call, which both advances a running fade and picks up canvas
 * group changes. Disabling drops the held press and the tint.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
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
    // Once a target has been set, even to null, the graphic on the same object is no longer used
    // as a fallback.
    if (targetSet_) return targetGraphic_.Get();
    return IsDestroyed() ? nullptr : gameObject().GetComponent<Graphic>();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // Runs before the fields change, while targetGraphic() still gives the old graphic, which
    // would otherwise keep its last tint.
    if (Graphic* old = targetGraphic(); old && old != graphic) old->SetTintColor(Color::White());
    targetGraphic_ = graphic;
    targetSet_ = true;
    ApplyTransition(true);
}

void Selectable::SetTransition(Transition transition) {
    transition_ = transition;
    // ApplyTransition returns early for None, so the tint has to be cleared here.
    if (transition_ == Transition::None)
        if (Graphic* g = targetGraphic()) g->SetTintColor(Color::White());
    ApplyTransition(true);
}

void Selectable::SetColors(const ColorBlock& colors) {
    colors_ = colors;
    ApplyTransition(true);
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    return pointerDown_ ? State::Pressed : State::Normal;
}

void Selectable::OnPointerDown(PointerEventData&) {
    // Recorded even when not interactable: a control enabled during the press then shows Pressed.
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

void Selectable::OnEnable() { ApplyTransition(true); }

void Selectable::OnDisable() {
    pointerDown_ = false;
    fading_ = false;
    if (Graphic* g = targetGraphic()) g->SetTintColor(Color::White());
}

Color Selectable::StateColor() const {
    switch (currentState()) {
        case State::Pressed:
            return colors_.pressedColor * colors_.colorMultiplier;
        case State::Disabled:
            return colors_.disabledColor * colors_.colorMultiplier;
        case State::Normal:
            break;
    }
    return colors_.normalColor * colors_.colorMultiplier;
}

void Selectable::ApplyTransition(bool instant) {
    if (transition_ != Transition::ColorTint || IsDestroyed()) return;
    Graphic* g = targetGraphic();
    if (!g) return;
    Color wanted = StateColor();
    double now = Time::unscaledTime();
    if (instant || colors_.fadeDuration <= 0) {
        fading_ = false;
        fadeTo_ = wanted;
        g->SetTintColor(wanted);
        return;
    }
    // fadeTo_ doubles as the memory of the last wanted colour, so an unchanged state does not
    // restart the fade.
    if (!(wanted == fadeTo_)) {
        // A new state: fade from what shows now, even in the middle of another fade.
        fadeFrom_ = g->tintColor();
        fadeTo_ = wanted;
        fadeStart_ = now;
        fading_ = true;
    }
    if (!fading_) {
        g->SetTintColor(fadeTo_);
        return;
    }
    // With a fadeDuration of 0.1, 0.05 seconds after a press t is 0.5, and a channel going from 1
    // to 0.784 shows 0.892.
    float t = Mathf::Clamp01(static_cast<float>((now - fadeStart_) / colors_.fadeDuration));
    g->SetTintColor(LerpUnclamped(fadeFrom_, fadeTo_, t));
    if (t >= 1) fading_ = false;
}

} // namespace Engine
