/*
 * Turns a sprite and the stored type, fill, border and aspect settings into vertices. The setters
 * store a value and mark the graphic dirty; OnPopulateMesh then picks a generator by type, and
 * without a sprite leaves the mesh to Graphic. The generators take their rectangle from
 * DrawingDimensions or GetPixelAdjustedRect and their texture coordinates from the active sprite,
 * so an override sprite changes both. Rectangles held in a Vec4 are two corners (x0, y0, x1, y1),
 * whereas a Rect is a position and a size.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {

// Texture coordinates of a point inside the drawn rectangle (x0, y0, x1, y1) whose corners carry the UV
// rectangle uv: the mapping is linear on both axes.
Vec2 UvAt(Vec2 p, Vec4 rect, Vec4 uv) {
    float w = rect.z - rect.x, h = rect.w - rect.y;
    // A rectangle with no width or height maps to its low UV edge instead of dividing by zero.
    float tx = w != 0 ? (p.x - rect.x) / w : 0;
    float ty = h != 0 ? (p.y - rect.y) / h : 0;
    return {uv.x + (uv.z - uv.x) * tx, uv.y + (uv.w - uv.y) * ty};
}

// Where a ray from the centre of a rectangle with half extents (hw, hh) at `angle` radians leaves it.
Vec2 RayToEdge(Vec2 centre, float hw, float hh, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    // The ray leaves through whichever side it meets first, hence the smaller of the two
    // distances. A direction almost parallel to an axis never reaches that pair of sides, so its
    // division is skipped; cosine and sine cannot both be near zero, so t is set at least once.
    // With hw 50, hh 25 and angle 0, only the first test applies and t is 50.
    float t = std::numeric_limits<float>::max();
    if (std::fabs(c) > 1e-6f) t = std::min(t, hw / std::fabs(c));
    if (std::fabs(s) > 1e-6f) t = std::min(t, hh / std::fabs(s));
    return {centre.x + c * t, centre.y + s * t};
}

// A radial fill: the part of the rectangle swept from the origin's direction through amount x 360
// degrees, as a triangle fan around the centre. The boundary runs through the corners the sweep passes.
void AddRadialFill(VertexHelper& vh, Vec4 rect, Vec4 uv, Color color, float amount, int origin,
                   bool clockwise) {
    constexpr float kTwoPi = 2.0f * Mathf::PI;
    static constexpr float kStartAngles[4] = {-Mathf::PI / 2, 0.0f, Mathf::PI / 2,
                                              Mathf::PI}; // bottom, right, top, left
    Vec2 centre{(rect.x + rect.z) / 2, (rect.y + rect.w) / 2};
    float hw = (rect.z - rect.x) / 2, hh = (rect.w - rect.y) / 2;
    if (hw <= 0 || hh <= 0) return;
    // Wraps any integer into 0..3, negatives included: -1 gives 3, the left side.
    float start = kStartAngles[((origin % 4) + 4) % 4];
    float direction = clockwise ? -1.0f : 1.0f; // y points up: clockwise turns to smaller angles
    float sweep = amount * kTwoPi;

    // Corners passed by the sweep, ordered by how far along the sweep they lie.
    float cornerAngle = std::atan2(hh, hw);
    // Angles of the upper right, upper left, lower left and lower right corners. They come from
    // the half extents, so they are 45 degrees off the axes only in a square.
    const float corners[4] = {cornerAngle, Mathf::PI - cornerAngle, -Mathf::PI + cornerAngle,
                              -cornerAngle};
    std::vector<float> along;
    for (float corner : corners) {
        // Distance from the start in the direction of the sweep. fmod keeps the sign of its first
        // argument, so a negative result is moved up by a full turn. In a square filled clockwise
        // from the bottom by 0.5, the sweep is 180 degrees and the lower left (45) and upper left
        // (135) corners are kept, while the other two (225 and 315) are not.
        float d = std::fmod((corner - start) * direction, kTwoPi);
        if (d < 0) d += kTwoPi;
        // Strict at both ends, because the start and end points are added to the boundary
        // separately and a corner there would give an empty triangle.
        if (d > 0 && d < sweep) along.push_back(d);
    }
    std::sort(along.begin(), along.end());

    std::vector<Vec2> boundary;
    boundary.push_back(RayToEdge(centre, hw, hh, start));
    for (float d : along) boundary.push_back(RayToEdge(centre, hw, hh, start + direction * d));
    boundary.push_back(RayToEdge(centre, hw, hh, start + direction * sweep));

    // The helper may already hold vertices, so the fan's indices start at its current count.
    int first = vh.currentVertCount();
    vh.AddVert(centre, color, UvAt(centre, rect, uv));
    for (Vec2 p : boundary) vh.AddVert(p, color, UvAt(p, rect, uv));
    // Each neighbouring pair of boundary points makes one triangle with the centre: the half fill
    // above has 4 points and so 3 triangles.
    for (int i = 0; i + 1 < static_cast<int>(boundary.size()); ++i)
        vh.AddTriangle(first, first + 1 + i, first + 2 + i);
}

} // namespace

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    if (sprite_ == sprite) return;
    sprite_ = std::move(sprite);
    // A sprite brings its own texture as well as its UVs and border, so more than the vertices is
    // marked dirty.
    SetAllDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> sprite) {
    if (overrideSprite_ == sprite) return;
    overrideSprite_ = std::move(sprite);
    SetAllDirty();
}

void Image::SetType(Type type) {
    if (type_ != type) SetVerticesDirty();
    type_ = type;
}

void Image::SetPreserveAspect(bool value) {
    if (preserveAspect_ != value) SetVerticesDirty();
    preserveAspect_ = value;
}

void Image::SetFillCenter(bool value) {
    if (fillCenter_ != value) SetVerticesDirty();
    fillCenter_ = value;
}

void Image::SetFillMethod(FillMethod method) {
    if (fillMethod_ != method) {
        SetVerticesDirty();
        // Origin numbers mean different sides for each method (1 is Right, Top or Radial360Right),
        // so the old one is dropped. Set the method first and the origin after it.
        fillOrigin_ = 0;
    }
    fillMethod_ = method;
}

void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so going from 1 to 5 changes nothing and rebuilds nothing.
    amount = Mathf::Clamp01(amount);
    if (fillAmount_ != amount) SetVerticesDirty();
    fillAmount_ = amount;
}

void Image::SetFillOrigin(int origin) {
    // Stored without a range check: the radial fill wraps it, and the straight fills treat
    // anything but Right or Top as the opposite side.
    if (fillOrigin_ != origin) SetVerticesDirty();
    fillOrigin_ = origin;
}

void Image::SetFillClockwise(bool value) {
    if (fillClockwise_ != value) SetVerticesDirty();
    fillClockwise_ = value;
}

void Image::SetPixelsPerUnitMultiplier(float value) {
    // The lower bound keeps the multiplier above zero, since pixelsPerUnit() is used as a divisor
    // for native sizes and borders.
    pixelsPerUnitMultiplier_ = std::max(0.01f, value);
    SetVerticesDirty();
}

float Image::pixelsPerUnit() const {
    const auto& sprite = activeSprite();
    float spritePixels = sprite ? sprite->pixelsPerUnit() : 100.0f;
    Canvas* root = canvas();
    float reference = root ? root->referencePixelsPerUnit() : 100.0f;
    // A sprite at 200 with multiplier 1 on a canvas with reference 100 gives 2, so 64 sprite
    // pixels take 32 canvas units.
    return spritePixels * pixelsPerUnitMultiplier_ / reference;
}

bool Image::hasBorder() const {
    const auto& sprite = activeSprite();
    return sprite && sprite->hasBorder();
}

void Image::SetNativeSize() {
    const auto& sprite = activeSprite();
    if (!sprite) return;
    float ppu = pixelsPerUnit();
    RectTransform& rt = rectTransform();
    // With both anchors on one point the parent's size adds nothing, so the size delta set next is
    // the full size.
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta({sprite->rect().width / ppu, sprite->rect().height / ppu});
    SetAllDirty();
}

std::shared_ptr<Texture> Image::mainTexture() const {
    const auto& sprite = activeSprite();
    return sprite ? sprite->texture() : nullptr;
}

Vec4 Image::GetAdjustedBorders(Vec4 border, Rect adjustedRect, Rect ownRect) {
    float b[4] = {border.x, border.y, border.z, border.w};
    const float drawn[2] = {adjustedRect.width, adjustedRect.height};
    const float own[2] = {ownRect.width, ownRect.height};
    // Axis 0 pairs left with right (x, z) and axis 1 bottom with top (y, w), which is why the
    // opposite side is at axis + 2.
    for (int axis = 0; axis < 2; ++axis) {
        if (own[axis] != 0) {
            float ratio = drawn[axis] / own[axis];
            b[axis] *= ratio;
            b[axis + 2] *= ratio;
        }
        float combined = b[axis] + b[axis + 2];
        // Borders of 40 and 40 in a width of 60 are both scaled by 60 / 80 to 30, so they meet
        // instead of overlapping.
        if (combined != 0 && drawn[axis] < combined) {
            float ratio = drawn[axis] / combined;
            b[axis] *= ratio;
            b[axis + 2] *= ratio;
        }
    }
    return {b[0], b[1], b[2], b[3]};
}

Vec4 Image::DrawingDimensions(bool keepAspect) const {
    const auto& sprite = activeSprite();
    Rect r = GetPixelAdjustedRect();
    // Part of the rectangle that gets drawn, as fractions; all of it without a sprite. Left
    // padding of 10 in a sprite 100 wide makes x start at 0.1.
    Vec4 fraction{0, 0, 1, 1};
    if (sprite) {
        Vec4 padding = sprite->padding();
        Vec2 size = sprite->rect().size();
        float w = std::nearbyint(size.x), h = std::nearbyint(size.y);
        if (w > 0 && h > 0)
            fraction = {padding.x / w, padding.y / h, (w - padding.z) / w, (h - padding.w) / h};
        if (keepAspect && size.x > 0 && size.y > 0 && r.width > 0 && r.height > 0) {
            // Shrink one side so the sprite keeps its proportions, placed by the pivot.
            Vec2 pivot = rectTransform().pivot();
            float spriteRatio = size.x / size.y;
            // A sprite twice as wide as high in a 100 x 100 rectangle gets height 50, and with
            // pivot.y 0.5 the 50 left over moves it up by 25.
            if (spriteRatio > r.width / r.height) {
                float old = r.height;
                r.height = r.width / spriteRatio;
                r.y += (old - r.height) * pivot.y;
            } else {
                float old = r.width;
                r.width = r.height * spriteRatio;
                r.x += (old - r.width) * pivot.x;
            }
        }
    }
    return {r.x + r.width * fraction.x, r.y + r.height * fraction.y, r.x + r.width * fraction.z,
            r.y + r.height * fraction.w};
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    if (!activeSprite()) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    switch (type_) {
        case Type::Simple:
            GenerateSimple(vh);
            break;
        case Type::Sliced:
            GenerateSliced(vh);
            break;
        case Type::Filled:
            GenerateFilled(vh);
            break;
    }
}

void Image::GenerateSimple(VertexHelper& vh) const {
    Vec4 v = DrawingDimensions(preserveAspect_);
    Vec4 uv = activeSprite()->outerUV();
    vh.AddQuad({v.x, v.y}, {v.z, v.w}, color(), {uv.x, uv.y}, {uv.z, uv.w});
}

void Image::GenerateSliced(VertexHelper& vh) const {
    if (!hasBorder()) {
        GenerateSimple(vh);
        return;
    }
    const Sprite& sprite = *activeSprite();
    Vec4 outer = sprite.outerUV(), inner = sprite.innerUV();
    float ppu = pixelsPerUnit();
    Rect r = GetPixelAdjustedRect();
    Vec4 b = sprite.border();
    Vec4 border =
        GetAdjustedBorders({b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu}, r, rectTransform().rect());
    Vec4 p = sprite.padding();
    Vec4 padding{p.x / ppu, p.y / ppu, p.z / ppu, p.w / ppu};

    // Four points on the diagonal supply the x of every column and the y of every row in the 3 x 3
    // grid. The outer two are inset by the transparent padding, the inner two by the borders. The
    // uv array has to follow the same order.
    const Vec2 pos[4] = {{r.x + padding.x, r.y + padding.y},
                         {r.x + border.x, r.y + border.y},
                         {r.x + r.width - border.z, r.y + r.height - border.w},
                         {r.x + r.width - padding.z, r.y + r.height - padding.w}};
    const Vec2 uv[4] = {
        {outer.x, outer.y}, {inner.x, inner.y}, {inner.z, inner.w}, {outer.z, outer.w}};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (!fillCenter_ && x == 1 && y == 1) continue;
            vh.AddQuad({pos[x].x, pos[y].y}, {pos[x + 1].x, pos[y + 1].y}, color(),
                       {uv[x].x, uv[y].y}, {uv[x + 1].x, uv[y + 1].y});
        }
}

void Image::GenerateFilled(VertexHelper& vh) const {
    // Too thin a part to draw; the mesh stays empty.
    if (fillAmount_ < 0.001f) return;
    Vec4 v = DrawingDimensions(preserveAspect_);
    Vec4 uv = activeSprite()->outerUV();
    float f = fillAmount_;
    // The straight fills cut the rectangle and its UVs by the same fraction, so the sprite is
    // uncovered rather than squeezed. From the right with 0.25, a rectangle from 0 to 100 keeps 75
    // to 100.
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            if (fillOrigin_ == Right) {
                v.x = v.z - (v.z - v.x) * f;
                uv.x = uv.z - (uv.z - uv.x) * f;
            } else {
                v.z = v.x + (v.z - v.x) * f;
                uv.z = uv.x + (uv.z - uv.x) * f;
            }
            break;
        case FillMethod::Vertical:
            if (fillOrigin_ == Top) {
                v.y = v.w - (v.w - v.y) * f;
                uv.y = uv.w - (uv.w - uv.y) * f;
            } else {
                v.w = v.y + (v.w - v.y) * f;
                uv.w = uv.y + (uv.w - uv.y) * f;
            }
            break;
        case FillMethod::Radial360:
            // A full circle is the whole rectangle, so it falls through to the plain quad below.
            if (f < 1.0f) {
                AddRadialFill(vh, v, uv, color(), f, fillOrigin_, fillClockwise_);
                return;
            }
            break;
    }
    vh.AddQuad({v.x, v.y}, {v.z, v.w}, color(), {uv.x, uv.y}, {uv.z, uv.w});
}

} // namespace Engine
