/*
 * Draws a sprite as a nine-slice grid filled up to a fraction from one of four sides, and can test
 * taps against that fill and the sprite's alpha. GenerateSlicedFilledSprite works out how much of
 * each cell is filled, and GenerateFilledSprite cuts and emits the quad. IsRaycastLocationValid
 * goes the other way, from a screen point through MapCoordinate to a sprite pixel. An enabled
 * image whose sprite has no texture yet waits in a static list, which OnAtlasRegistered scans when
 * an atlas arrives.
 */
#include "src/ui/SlicedFilledImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using Engine::Rect;
using Engine::Vec2;
using Engine::Vec4;

namespace {

// Fills below this amount draw nothing.
constexpr float kMinimumFill = 0.001f;

// A live image is listed exactly while its m_Tracked is true; the code that adds or removes an
// entry must change both.
std::vector<Engine::Ref<SlicedFilledImage>>& WaitingImages() {
    static std::vector<Engine::Ref<SlicedFilledImage>> waiting;
    return waiting;
}

// Set once and not cleared, so a single static subscription serves all images.
bool& AtlasEventSubscribed() {
    static bool subscribed = false;
    return subscribed;
}

// An empty range gives 0 instead of dividing by zero, and values outside the range are clamped to
// 0 or 1.
float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Engine::Mathf::Clamp01((value - a) / (b - a));
}

// Order is left, bottom, right, top, so i and i + 2 are the two opposite edges of one axis (0
// horizontal, 1 vertical).
float Edge(Vec4 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w; }

} // namespace

void SlicedFilledImage::SetSprite(std::shared_ptr<Engine::Sprite> value) {
    if (m_Sprite == value) return;
    m_Sprite = std::move(value);
    SetAllDirty();
    // An image that is already waiting keeps its one entry, which serves the new sprite too, since
    // the scan reads the active sprite at that moment.
    TrackSprite();
}

void SlicedFilledImage::SetOverrideSprite(std::shared_ptr<Engine::Sprite> value) {
    if (m_OverrideSprite == value) return;
    m_OverrideSprite = std::move(value);
    SetAllDirty();
    TrackSprite();
}

void SlicedFilledImage::SetFillDirection(FillDirection value) {
    if (m_FillDirection == value) return;
    m_FillDirection = value;
    SetVerticesDirty();
}

void SlicedFilledImage::SetFillAmount(float value) {
    // Clamped before the comparison, so setting 1.5 on a full image counts as no change and causes
    // no rebuild.
    value = Engine::Mathf::Clamp01(value);
    if (m_FillAmount == value) return;
    m_FillAmount = value;
    SetVerticesDirty();
}

void SlicedFilledImage::SetFillCenter(bool value) {
    if (m_FillCenter == value) return;
    m_FillCenter = value;
    SetVerticesDirty();
}

void SlicedFilledImage::SetPixelsPerUnitMultiplier(float value) {
    // The floor keeps the multiplier from making pixelsPerUnit zero or negative; borders and sizes
    // are divided by it.
    m_PixelsPerUnitMultiplier = std::max(0.01f, value);
}

// Sprite pixels per canvas unit. Example: a sprite of 200, multiplier 1 and a canvas reference of
// 100 give 2, so a 30-pixel border becomes 15 units wide.
float SlicedFilledImage::pixelsPerUnit() const {
    const auto& sprite = activeSprite();
    const float spritePixels = sprite ? sprite->pixelsPerUnit() : 100.0f;
    Engine::Canvas* root = canvas();
    const float reference = root ? root->referencePixelsPerUnit() : 100.0f;
    return spritePixels * m_PixelsPerUnitMultiplier / reference;
}

bool SlicedFilledImage::hasBorder() const {
    const auto& sprite = activeSprite();
    return sprite && sprite->hasBorder();
}

std::shared_ptr<Engine::Texture> SlicedFilledImage::mainTexture() const {
    const auto& sprite = activeSprite();
    if (sprite && sprite->texture()) return sprite->texture();
    // The material's texture is used only when there is no sprite at all; a sprite still waiting
    // for its texture falls through to white.
    if (!sprite && material()->mainTexture) return material()->mainTexture;
    return Engine::Texture::White();
}

float SlicedFilledImage::preferredWidth() const {
    const auto& sprite = activeSprite();
    return sprite ? sprite->minSize().x / pixelsPerUnit() : 0.0f;
}

float SlicedFilledImage::preferredHeight() const {
    const auto& sprite = activeSprite();
    return sprite ? sprite->minSize().y / pixelsPerUnit() : 0.0f;
}

// Needs an active sprite, which the drawing and the raycast both check before they get here.
Vec4 SlicedFilledImage::AdjustedBorders(Rect adjustedRect) const {
    const Vec4 b = activeSprite()->border();
    const float ppu = pixelsPerUnit();
    return Engine::Image::GetAdjustedBorders({b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu},
                                             adjustedRect, rectTransform().rect());
}

// ---- mesh -------------------------------------------------------------------------------------------

void SlicedFilledImage::OnPopulateMesh(Engine::VertexHelper& vh) {
    // Without a sprite the base class builds the mesh, and the fill settings play no part.
    if (!activeSprite()) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    GenerateSlicedFilledSprite(vh);
}

void SlicedFilledImage::GenerateSlicedFilledSprite(Engine::VertexHelper& vh) const {
    // Cleared before the early return, so that an empty fill also removes the quads of the
    // previous mesh.
    vh.Clear();
    if (m_FillAmount < kMinimumFill) return;

    const Engine::Sprite& sprite = *activeSprite();
    const Rect rect = GetPixelAdjustedRect();
    const Vec4 outer = sprite.outerUV();
    Vec4 padding = sprite.padding();

    if (!hasBorder()) {
        // The quad covers the sprite's drawn pixels, its transparent margins left out.
        const float spriteW = std::nearbyint(sprite.rect().width);
        const float spriteH = std::nearbyint(sprite.rect().height);
        // Example: a sprite 100 wide with padding 10 left and 20 right, in a rectangle 200 wide at
        // x = 0, is drawn from 200 * 0.1 = 20 to 200 * 0.8 = 160.
        const Vec4 vertices{rect.x + rect.width * (padding.x / spriteW),
                            rect.y + rect.height * (padding.y / spriteH),
                            rect.x + rect.width * ((spriteW - padding.z) / spriteW),
                            rect.y + rect.height * ((spriteH - padding.w) / spriteH)};
        GenerateFilledSprite(vh, vertices, outer, m_FillAmount);
        return;
    }

    const Vec4 inner = sprite.innerUV();
    const Vec4 border = AdjustedBorders(rect);
    const float ppu = pixelsPerUnit();
    // Padding arrives in sprite pixels, while the rectangle and adjusted borders are in canvas
    // units.
    padding = {padding.x / ppu, padding.y / ppu, padding.z / ppu, padding.w / ppu};

    // Four diagonal points hold the grid lines: p[c].x is a vertical line and p[r].y a horizontal
    // one, so cell (c, r) lies between entries c, r and c + 1, r + 1. The uv array below keeps the
    // same order.
    std::array<Vec2, 4> p{Vec2{padding.x, padding.y}, Vec2{border.x, border.y},
                          Vec2{rect.width - border.z, rect.height - border.w},
                          Vec2{rect.width - padding.z, rect.height - padding.w}};
    for (Vec2& v : p) v += Vec2{rect.x, rect.y};
    const std::array<Vec2, 4> uv{Vec2{outer.x, outer.y}, Vec2{inner.x, inner.y},
                                 Vec2{inner.z, inner.w}, Vec2{outer.z, outer.w}};

    const bool horizontal =
        m_FillDirection == FillDirection::Left || m_FillDirection == FillDirection::Right;
    // The fill is measured between the outer grid lines, so transparent padding uses up none of
    // it.
    const float start = horizontal ? p[0].x : p[0].y;
    const float length = horizontal ? p[3].x - p[0].x : p[3].y - p[0].y;
    // A grid of no length would otherwise divide by zero.
    const float reciprocal = length > 0 ? 1.0f / length : 1.0f;

    // Each cell gets its range along the fill as fractions of the whole length. Example: lines at
    // 0, 20, 80 and 100, direction Right, amount 0.5. Column 0 spans 0 to 0.2 and is drawn whole;
    // column 1 spans 0.2 to 0.8 and gets (0.5 - 0.2) / 0.6 = 0.5; column 2 starts at 0.8 and is
    // skipped.
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            if (!m_FillCenter && c == 1 && r == 1) continue;
            float sliceStart = 0, sliceEnd = 0;
            switch (m_FillDirection) {
                case FillDirection::Right:
                    sliceStart = (p[c].x - start) * reciprocal;
                    sliceEnd = (p[c + 1].x - start) * reciprocal;
                    break;
                case FillDirection::Up:
                    sliceStart = (p[r].y - start) * reciprocal;
                    sliceEnd = (p[r + 1].y - start) * reciprocal;
                    break;
                // Mirrored, with the ends swapped so that sliceStart stays the smaller. With lines
                // at 80 and 100 of 100, the last column spans 0 to 0.2 and so fills first.
                case FillDirection::Left:
                    sliceStart = 1.0f - (p[c + 1].x - start) * reciprocal;
                    sliceEnd = 1.0f - (p[c].x - start) * reciprocal;
                    break;
                case FillDirection::Down:
                    sliceStart = 1.0f - (p[r + 1].y - start) * reciprocal;
                    sliceEnd = 1.0f - (p[r].y - start) * reciprocal;
                    break;
            }
            if (sliceStart >= m_FillAmount) continue;
            const Vec4 vertices{p[c].x, p[r].y, p[c + 1].x, p[r + 1].y};
            const Vec4 uvs{uv[c].x, uv[r].y, uv[c + 1].x, uv[r + 1].y};
            // A cell of no extent along the fill is drawn whole (it has nothing to cut).
            const float f = sliceEnd > sliceStart
                                ? (m_FillAmount - sliceStart) / (sliceEnd - sliceStart)
                                : 1.0f;
            GenerateFilledSprite(vh, vertices, uvs, f);
        }
    }
}

// Cuts the position and the texture coordinate by the same fraction, so the art is cropped at the
// fill edge and not squeezed.
void SlicedFilledImage::GenerateFilledSprite(Engine::VertexHelper& vh, Vec4 v, Vec4 uv,
                                             float f) const {
    if (m_FillAmount < kMinimumFill) return;
    // Cells wholly inside the fill arrive with 1 or more and stay uncut: amount 0.5 over a cell
    // from 0 to 0.2 gives 2.5.
    if (f < 1.0f) {
        switch (m_FillDirection) {
            case FillDirection::Right:
                v.z = v.x + (v.z - v.x) * f;
                uv.z = uv.x + (uv.z - uv.x) * f;
                break;
            // The right edge stays fixed and the left one moves. Example: from 20 to 80 with f =
            // 0.5, v.x becomes 80 - 60 * 0.5 = 50.
            case FillDirection::Left:
                v.x = v.z - (v.z - v.x) * f;
                uv.x = uv.z - (uv.z - uv.x) * f;
                break;
            case FillDirection::Up:
                v.w = v.y + (v.w - v.y) * f;
                uv.w = uv.y + (uv.w - uv.y) * f;
                break;
            // The top edge stays fixed here, and the bottom one rises towards it.
            case FillDirection::Down:
                v.y = v.w - (v.w - v.y) * f;
                uv.y = uv.w - (uv.w - uv.y) * f;
                break;
        }
    }
    const Engine::Color tint = color();
    // Corners go round from bottom left through top left and top right to bottom right; positions
    // and texture coordinates must keep the same order.
    vh.AddUIVertexQuad({Engine::UIVertex{{v.x, v.y}, tint, {uv.x, uv.y}},
                        Engine::UIVertex{{v.x, v.w}, tint, {uv.x, uv.w}},
                        Engine::UIVertex{{v.z, v.w}, tint, {uv.z, uv.w}},
                        Engine::UIVertex{{v.z, v.y}, tint, {uv.z, uv.y}}});
}

// ---- raycast ----------------------------------------------------------------------------------------

Vec2 SlicedFilledImage::MapCoordinate(Vec2 local, Rect rect) const {
    const Engine::Sprite& sprite = *activeSprite();
    const Rect spriteRect = sprite.rect();
    const Vec4 border = sprite.border();
    const Vec4 adjusted = AdjustedBorders(rect);
    float point[2] = {local.x, local.y};
    const float size[2] = {rect.width, rect.height};
    const float pixels[2] = {spriteRect.width, spriteRect.height};
    for (int i = 0; i < 2; ++i) {
        const float b1 = Edge(adjusted, i), b2 = Edge(adjusted, i + 2);
        // Inside the near border the coordinate passes through unchanged.
        if (point[i] <= b1) continue;
        if (size[i] - point[i] <= b2) {
            // The far border keeps its distance from the far edge. Example: size 300, sprite 100,
            // point 290 gives 290 - 200 = 90, still 10 from the end.
            point[i] -= size[i] - pixels[i];
            continue;
        }
        // The stretched middle is scaled back. Example: borders of 20, size 300, sprite 100, point
        // 150: t = 130 / 260 = 0.5, and the pixel is 20 + 0.5 * 60 = 50.
        const float t = InverseLerp(b1, size[i] - b2, point[i]);
        const float B1 = Edge(border, i), B2 = Edge(border, i + 2);
        point[i] = B1 + t * (pixels[i] - B2 - B1);
    }
    return {point[0], point[1]};
}

bool SlicedFilledImage::IsRaycastLocationValid(Vec2 screenPoint) const {
    // A threshold of zero or less accepts the point before the fill is looked at, so the unfilled
    // part takes taps as well. Above 1 no alpha can reach it, so nothing is hit.
    if (m_AlphaHitTestMinimumThreshold <= 0) return true;
    if (m_AlphaHitTestMinimumThreshold > 1) return false;
    const auto& sprite = activeSprite();
    if (!sprite) return true;

    Vec2 local;
    if (!rectTransform().ScreenPointToLocalPoint(screenPoint, &local)) return false;
    const Rect rect = GetPixelAdjustedRect();
    const Vec2 pivot = rectTransform().pivot();
    // The local point is relative to the pivot; this moves the origin to the lower-left corner.
    // With pivot 0.5 and width 200, -100 becomes 0.
    local += Vec2{pivot.x * rect.width, pivot.y * rect.height};
    local = MapCoordinate(local, rect);

    // The mapped pixel as a fraction of the sprite's drawn pixels. The fill is tested on this fraction,
    // so that a sprite cut from a larger atlas texture is filled along its own extent.
    const Rect textureRect = sprite->textureRect();
    // A texture rectangle without extent gives 0 instead of a division by zero.
    const Vec2 fraction{textureRect.width > 0 ? local.x / textureRect.width : 0.0f,
                        textureRect.height > 0 ? local.y / textureRect.height : 0.0f};
    // A point exactly on the fill edge still counts as filled. Example: fraction 0.4 with amount
    // 0.5 hits for Right, but misses for Left, where 1 - 0.4 = 0.6 is beyond the fill.
    switch (m_FillDirection) {
        case FillDirection::Right:
            if (fraction.x > m_FillAmount) return false;
            break;
        case FillDirection::Up:
            if (fraction.y > m_FillAmount) return false;
            break;
        case FillDirection::Left:
            if (1.0f - fraction.x > m_FillAmount) return false;
            break;
        case FillDirection::Down:
            if (1.0f - fraction.y > m_FillAmount) return false;
            break;
    }

    const auto& texture = sprite->texture();
    // With no texture there is no alpha to sample, so passing the fill test is enough.
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return true;
    // The fraction becomes a position in the whole texture. Example: a sprite from 256 to 384 in a
    // texture 1024 wide, at 0.5, gives 320 / 1024 = 0.3125.
    const float u =
        Engine::Mathf::Lerp(textureRect.xMin(), textureRect.xMax(), fraction.x) / texture->width();
    const float v =
        Engine::Mathf::Lerp(textureRect.yMin(), textureRect.yMax(), fraction.y) / texture->height();
    return texture->GetAlphaBilinear(u, v) >= m_AlphaHitTestMinimumThreshold;
}

// ---- atlas tracking ---------------------------------------------------------------------------------

void SlicedFilledImage::OnEnable() {
    Graphic::OnEnable();
    TrackSprite();
}

void SlicedFilledImage::OnDisable() {
    // A disabled image leaves the list, so an arriving atlas does not mark it dirty; OnEnable
    // lists it again if its texture is still absent.
    UntrackSprite();
    Graphic::OnDisable();
}

void SlicedFilledImage::TrackSprite() {
    const auto& sprite = activeSprite();
    // The m_Tracked test prevents a second entry when the sprite is changed while the image
    // already waits.
    if (!sprite || sprite->texture() || m_Tracked || !isActiveAndEnabled()) return;
    m_Tracked = true;
    WaitingImages().emplace_back(this);
    if (!AtlasEventSubscribed()) {
        AtlasEventSubscribed() = true;
        Engine::SpriteAtlas::atlasRegistered().Subscribe(&SlicedFilledImage::OnAtlasRegistered);
    }
}

void SlicedFilledImage::UntrackSprite() {
    if (!m_Tracked) return;
    m_Tracked = false;
    auto& waiting = WaitingImages();
    waiting.erase(
        std::remove_if(waiting.begin(), waiting.end(),
                       [this](const Engine::Ref<SlicedFilledImage>& r) { return r.Raw() == this; }),
        waiting.end());
}

void SlicedFilledImage::OnAtlasRegistered(const std::shared_ptr<Engine::SpriteAtlas>& atlas) {
    auto& waiting = WaitingImages();
    for (auto it = waiting.begin(); it != waiting.end();) {
        // A null result means the image is gone, and its entry is dropped during the scan.
        SlicedFilledImage* image = it->Get();
        if (!image) {
            it = waiting.erase(it);
            continue;
        }
        const auto& sprite = image->activeSprite();
        // Tests the sprite active now, which may differ from the one the image was listed for. A
        // null atlas matches nothing.
        if (sprite && atlas && atlas->CanBindTo(*sprite)) {
            // Cleared along with the entry; left true, it would stop TrackSprite from listing this
            // image for a later sprite.
            image->m_Tracked = false;
            image->SetAllDirty();
            // erase returns the following entry, so the iterator advances only in the other
            // branch; advancing here too would skip an image.
            it = waiting.erase(it);
        } else {
            ++it;
        }
    }
}
