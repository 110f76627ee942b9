/*
 * Turns a value into anchors for the fill and handle, and a pointer position back into a value.
 * Changes of value pass through Set, which clamps, stores, redraws and then notifies. Pointer
 * presses and drags reach it through UpdateFromPointer and SetValue, so they raise the event too.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
    value = Mathf::Clamp01(value);
    // Compared after clamping, so setting 1.5 on a slider already at 1 raises nothing.
    if (value == value_) return;
    value_ = value;
    UpdateVisuals();
    // Raised last, so listeners see the new value and anchors.
    if (notify) onValueChanged.Raise(value_);
}

void Slider::SetDirection(Direction direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    int axis = vertical() ? 1 : 0;
    auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect_.Get()) {
        Vec2 min{0, 0}, max{1, 1};
        // At value 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed; the other axis keeps
        // the full 0 to 1.
        if (reversed())
            set(min, 1 - value_);
        else
            set(max, value_);
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vec2 min{0, 0}, max{1, 1};
        float at = reversed() ? 1 - value_ : value_;
        set(min, at);
        set(max, at);
        handle->SetAnchors(min, max);
    }
}

void Slider::UpdateFromPointer(Vec2 screenPoint) {
    // The area the value runs along: the parent of the handle or of the fill, else the slider itself.
    RectTransform* area = nullptr;
    if (RectTransform* handle = handleRect_.Get()) area = handle->parentRectTransform();
    if (!area)
        if (RectTransform* fill = fillRect_.Get()) area = fill->parentRectTransform();
    if (!area) area = &RectTransform::Of(gameObject());
    Vec2 local;
    if (!area->ScreenPointToLocalPoint(screenPoint, &local)) return;
    Rect r = area->rect();
    float length = vertical() ? r.height : r.width;
    // Also keeps the division below from dividing by zero.
    if (length <= 0) return;
    // With r.x at -50, a width of 200 and local.x at 20, t is 70 / 200 = 0.35, or a value of 0.65
    // when reversed.
    float t = Mathf::Clamp01(((vertical() ? local.y - r.y : local.x - r.x)) / length);
    SetValue(reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (isActiveAndEnabled() && IsInteractable()) UpdateFromPointer(data.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& data) {
    if (isActiveAndEnabled() && IsInteractable()) UpdateFromPointer(data.position);
}

} // namespace Engine
