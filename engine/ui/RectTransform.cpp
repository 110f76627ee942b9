/*
 * Computes an element's rectangle from its parent's rectangle, anchors, pivot and size delta, and
 * writes the resulting position to the Transform. Setters end in Changed, which lays out the chain
 * of ancestors and then the element. The applied_ fields remember what was last written, so that
 * anchoredPosition() can notice a move made directly on the Transform and take it over. A root
 * canvas on the same object sets size and placement instead.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Engine {

namespace {
// The canvas that drives this element's own rectangle: a root canvas on the same object.
Canvas* DrivingCanvas(const GameObject& object) {
    Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}
} // namespace

RectTransform& RectTransform::Of(GameObject& object) {
    // Adds the component when it is missing, so even a query through Of can change the object.
    return object.GetOrAddComponent<RectTransform>();
}

void RectTransform::SetAnchorMin(Vec2 value) {
    anchoredPosition(); // takes in a move made on the Transform before the anchors change
    anchorMin_ = value;
    Changed();
}

void RectTransform::SetAnchorMax(Vec2 value) {
    anchoredPosition();
    anchorMax_ = value;
    Changed();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    Changed();
}

void RectTransform::SetPivot(Vec2 value) {
    anchoredPosition();
    pivot_ = value;
    Changed();
}

void RectTransform::SetSizeDelta(Vec2 value) {
    anchoredPosition();
    sizeDelta_ = value;
    Changed();
}

Vec2 RectTransform::anchoredPosition() const {
    if (applied_) {
        Vec3 local = transform().localPosition();
        // A Transform that differs from the last written position was moved from outside. With
        // reference 50 and anchored 10, 60 was written; if the Transform now says 75, the anchored
        // position becomes 25.
        if (local.x != appliedPosition_.x || local.y != appliedPosition_.y)
            anchoredPosition_ = local.xy() - appliedReference_;
    }
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 value) {
    anchoredPosition_ = value;
    Changed();
}

Vec2 RectTransform::offsetMin() const {
    Vec2 p = anchoredPosition();
    return {p.x - sizeDelta_.x * pivot_.x, p.y - sizeDelta_.y * pivot_.y};
}

Vec2 RectTransform::offsetMax() const {
    Vec2 p = anchoredPosition();
    return {p.x + sizeDelta_.x * (1 - pivot_.x), p.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::SetOffsetMin(Vec2 value) {
    // Moves the lower-left corner and keeps the upper-right one.
    Vec2 offset = value - offsetMin();
    // Raising the left edge of a 100 wide element by 20 leaves a size of 80, and with pivot 0.5
    // the position moves by 10, so the right edge stays put.
    sizeDelta_ = sizeDelta_ - offset;
    anchoredPosition_ =
        anchoredPosition_ + Vec2{offset.x * (1 - pivot_.x), offset.y * (1 - pivot_.y)};
    Changed();
}

void RectTransform::SetOffsetMax(Vec2 value) {
    Vec2 offset = value - offsetMax();
    sizeDelta_ = sizeDelta_ + offset;
    anchoredPosition_ = anchoredPosition_ + Vec2{offset.x * pivot_.x, offset.y * pivot_.y};
    Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    anchoredPosition();
    // Inverse of the sum in rect(): with a parent 400 wide and anchors at 0.25 and 0.75, the
    // anchors give 200, so a size of 300 needs a delta of 100.
    Rect parent = parentRect();
    if (axis == Axis::Horizontal)
        sizeDelta_.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
    else
        sizeDelta_.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
    Changed();
}

Rect RectTransform::rect() const {
    Vec2 size;
    if (Canvas* driver = DrivingCanvas(gameObject())) {
        size = driver->size();
    } else {
        Rect parent = parentRect();
        size = {parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    }
    // The pivot is the origin of the element's space: 200 x 100 with pivot 0.5 starts at (-100,
    // -50).
    return {-size.x * pivot_.x, -size.y * pivot_.y, size.x, size.y};
}

Rect RectTransform::parentRect() const {
    RectTransform* parent = parentRectTransform();
    // Without a parent rectangle the anchors add nothing and the size is the size delta.
    return parent ? parent->rect() : Rect{};
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // Goes on to the top without stopping at the first match, so the outermost enabled canvas wins
    // over nested ones.
    for (Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) found = c;
    return found;
}

void RectTransform::ApplyLayout() const {
    if (Canvas* driver = DrivingCanvas(gameObject())) {
        driver->ApplyScreenPlacement();
        return;
    }
    Rect parent = parentRect();
    // The point in the parent that anchored position (0, 0) stands for: the pivot's fraction of
    // the way between the anchors. In a parent from -200 to 200 with both anchors at 0 it is -200;
    // with anchors 0 and 1 and pivot 0.5 it is 0.
    Vec2 reference{
        parent.x + parent.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
        parent.y + parent.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
    // Read before appliedReference_ is replaced below, because an outside move is measured against
    // the old reference.
    Vec2 position = anchoredPosition() + reference;
    Vec3 local = transform().localPosition();
    // Writes only on a real change and keeps the Transform's own z.
    if (!applied_ || local.x != position.x || local.y != position.y)
        transform().SetLocalPosition({position.x, position.y, local.z});
    applied_ = true;
    // Must match what the Transform holds, or the next read would take the difference for an
    // outside move.
    appliedPosition_ = position;
    appliedReference_ = reference;
}

void RectTransform::ForceUpdate() const {
    std::vector<const RectTransform*> chain;
    for (const RectTransform* r = this; r; r = r->parentRectTransform()) chain.push_back(r);
    // Outermost ancestor first, as the world position depends on every Transform above. The chain
    // ends at a parent without a RectTransform.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ApplyLayout();
}

void RectTransform::Changed() {
    if (!IsDestroyed()) ForceUpdate();
}

std::array<Vec2, 4> RectTransform::GetWorldCorners() const {
    ForceUpdate();
    Rect r = rect();
    const Transform& t = transform();
    // Order: lower left, upper left, upper right, lower right.
    return {t.TransformPoint({r.xMin(), r.yMin()}), t.TransformPoint({r.xMin(), r.yMax()}),
            t.TransformPoint({r.xMax(), r.yMax()}), t.TransformPoint({r.xMax(), r.yMin()})};
}

Rect RectTransform::screenRect() const {
    // Bounds along the screen axes, so a rotated element gets a larger rectangle: a 100 x 100
    // square turned by 45 degrees gives about 141 x 141.
    auto corners = GetWorldCorners();
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (Vec2 c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect RectTransform::canvasRect() const {
    Rect screen = screenRect();
    Canvas* root = canvas();
    float scale = root ? root->scaleFactor() : 1.0f;
    // A canvas without a usable scale gives an empty rectangle instead of a division by zero.
    if (scale <= 0) return {};
    return {screen.x / scale, screen.y / scale, screen.width / scale, screen.height / scale};
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 screenPoint, Vec2* local) const {
    ForceUpdate();
    Vec3 scale = transform().lossyScale();
    // A collapsed axis cannot be inverted; local is left untouched, so check the result before
    // using it.
    if (scale.x == 0 || scale.y == 0) return false;
    *local = transform().InverseTransformPoint(screenPoint);
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screenPoint) const {
    Vec2 local;
    if (!ScreenPointToLocalPoint(screenPoint, &local)) return false;
    Rect r = rect();
    // Tested in the element's own space, so rotation is respected, unlike with screenRect().
    // Points on the edges count as inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

} // namespace Engine
