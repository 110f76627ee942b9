#pragma once
// Engine::ScrollRect: a vertical scroll view. Its content (a child of the viewport) moves up and down
// with a pointer drag and stays within the viewport: a content taller than the viewport can move until
// its bottom edge meets the viewport's bottom, a shorter one stays at the top. Positions:
//   verticalOffset               how far the content's top lies above the viewport's top (canvas units);
//   verticalNormalizedPosition   1 at the top, 0 at the bottom.
// onValueChanged gets the normalised position whenever the content moved. Main thread only.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace Engine {

class RectTransform;

class ScrollRect : public MonoBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    RectTransform* content() const { return content_.Get(); }
    void SetContent(RectTransform* content) { content_ = content; }
    // The visible area; the scroll rect's own rectangle unless set.
    RectTransform& viewport() const;
    void SetViewport(RectTransform* viewport) { viewport_ = viewport; }

    float verticalOffset() const;
    void SetVerticalOffset(float offset);
    // The largest offset: content height - viewport height (0 when the content fits).
    float maxVerticalOffset() const;
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    bool isDragging() const { return dragging_; }

    Event<float> onValueChanged;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

private:
    // The content's rectangle in the viewport's space.
    Rect ContentBounds() const;
    Vec2 PointerInViewport(Vec2 screenPoint, bool* ok) const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool dragging_ = false;
    Vec2 dragStartPointer_;
    float dragStartOffset_ = 0;
};

} // namespace Engine
