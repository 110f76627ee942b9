#pragma once
// Engine::RectTransform: the rectangle layout of an interface element, a component beside its
// Transform. Main thread only.
//
// Units and spaces:
//   canvas units   the element's local space: the parent's space scaled by the canvas scaler; y up.
//                  rect() is measured from the element's pivot.
//   screen pixels  origin at the bottom-left of the logical surface, y up (as Graphics and input use).
//                  A root canvas places its Transform so that world space is screen pixels.
// The anchored position is the truth for layout: the Transform's local position is written from it
// (anchor reference point + anchored position) whenever the layout is brought up to date, so a parent
// that changes size moves its children as their anchors say. A local position set directly on the
// Transform (a tween, for example) is taken back into the anchored position at the next update.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Rect.h"

namespace Engine {

class Canvas;

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // The RectTransform of an object, added when it has none.
    static RectTransform& Of(GameObject& object);

    Vec2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vec2 value);
    Vec2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vec2 value);
    void SetAnchors(Vec2 min, Vec2 max);
    // Normalised point of the rectangle that anchoredPosition places and that scale and rotation turn about.
    Vec2 pivot() const { return pivot_; }
    void SetPivot(Vec2 value);
    // Size minus the part given by the anchors (with anchors together it is the size).
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 value);
    // The pivot's position relative to the anchor reference point, in canvas units.
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 value);
    // Corner offsets from the anchors: lower-left corner from anchorMin, upper-right from anchorMax.
    Vec2 offsetMin() const;
    void SetOffsetMin(Vec2 value);
    Vec2 offsetMax() const;
    void SetOffsetMax(Vec2 value);
    // Makes the size along one axis `size`, keeping the anchors (sizeDelta changes).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in its own space: origin at the pivot, canvas units.
    Rect rect() const;
    // The rectangle of the parent element (the canvas's for elements right under it; empty at the
    // origin when the parent is not an interface element).
    Rect parentRect() const;

    // The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> GetWorldCorners() const;
    // The axis-aligned bounds of the world corners, screen pixels.
    Rect screenRect() const;
    // The rectangle in the root canvas's units, origin at the canvas's bottom-left corner.
    Rect canvasRect() const;

    // A screen point in the element's own space (origin at the pivot, canvas units). False when the
    // element is collapsed (zero scale) so no point maps.
    bool ScreenPointToLocalPoint(Vec2 screenPoint, Vec2* local) const;
    bool ContainsScreenPoint(Vec2 screenPoint) const;

    // The root canvas above (or on) this element, or null.
    Canvas* canvas() const;
    RectTransform* parentRectTransform() const;

    // Brings the Transforms of this element and its parents up to date with their layout.
    void ForceUpdate() const;

private:
    // Writes this element's local position from its layout; the parent must be up to date.
    void ApplyLayout() const;
    void Changed();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    mutable Vec2 anchoredPosition_{};
    // What ApplyLayout last wrote, to notice a local position set from outside.
    mutable bool applied_ = false;
    mutable Vec2 appliedPosition_{};
    mutable Vec2 appliedReference_{};
};

} // namespace Engine
