/*
 * Scrolls by shifting the content's anchored position. The offset is not stored but measured from
 * where the content lies in the viewport, so a content moved by other code is still read
 * correctly. Drags and normalised positions both end in SetVerticalOffset, which clamps, moves and
 * then raises the event.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

RectTransform& ScrollRect::viewport() const {
    if (RectTransform* v = viewport_.Get()) return *v;
    return RectTransform::Of(gameObject());
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content_.Get();
    if (!c) return {};
    auto corners = c->GetWorldCorners();
    const Transform& view = viewport().transform();
    // Corners 0 and 2 are bottom-left and top-right; min and abs keep the size positive if the
    // mapping flips them.
    Vec2 a = view.InverseTransformPoint(corners[0]);
    Vec2 b = view.InverseTransformPoint(corners[2]);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

float ScrollRect::verticalOffset() const {
    if (!content_) return 0;
    return ContentBounds().yMax() - viewport().rect().yMax();
}

float ScrollRect::maxVerticalOffset() const {
    if (!content_) return 0;
    return std::max(0.0f, ContentBounds().height - viewport().rect().height);
}

void ScrollRect::SetVerticalOffset(float offset) {
    RectTransform* c = content_.Get();
    if (!c) return;
    // With content 300 and viewport 100 high, a request for 250 becomes 200; from offset 50 the
    // content moves up by 150.
    offset = std::clamp(offset, 0.0f, maxVerticalOffset());
    float move = offset - verticalOffset();
    if (move == 0) return;
    // The content is a child of the viewport: its anchored position moves in the viewport's units.
    Vec2 p = c->anchoredPosition();
    c->SetAnchoredPosition({p.x, p.y + move});
    onValueChanged.Raise(verticalNormalizedPosition());
}

float ScrollRect::verticalNormalizedPosition() const {
    float range = maxVerticalOffset();
    // An offset of 50 in a range of 200 gives 0.75; content that fits counts as at the top, which
    // also avoids dividing by zero.
    return range > 0 ? 1.0f - Mathf::Clamp01(verticalOffset() / range) : 1.0f;
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    SetVerticalOffset((1.0f - Mathf::Clamp01(value)) * maxVerticalOffset());
}

Vec2 ScrollRect::PointerInViewport(Vec2 screenPoint, bool* ok) const {
    Vec2 local;
    *ok = viewport().ScreenPointToLocalPoint(screenPoint, &local);
    return local;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    bool ok = false;
    // Measured from the press, so the part of the movement used up by the drag threshold is not lost.
    Vec2 start = PointerInViewport(data.pressPosition, &ok);
    // Without a mapped point or a content dragging_ stays false, and OnDrag ignores the gesture.
    if (!ok || !content_) return;
    dragging_ = true;
    dragStartPointer_ = start;
    dragStartOffset_ = verticalOffset();
}

// Each offset is computed from the drag's start, not added to the last one, so movement beyond a
// limit does not build up an error.
void ScrollRect::OnDrag(PointerEventData& data) {
    if (!dragging_) return;
    bool ok = false;
    Vec2 now = PointerInViewport(data.position, &ok);
    if (!ok) return;
    // Moving the pointer up moves the content up: the offset grows.
    SetVerticalOffset(dragStartOffset_ + (now.y - dragStartPointer_.y));
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

} // namespace Engine
