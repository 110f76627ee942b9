#pragma once
// Engine::Sprite: a rectangle of a texture with a pivot, a pixels-per-unit scale and a nine-slice
// border. Sprites are shared (std::shared_ptr) and immutable once made, except for the name and
// the transparent padding. Main thread only for drawing; reads are safe anywhere.
//
// Units: rect, border and padding are texture pixels; the rect's origin is the texture's BOTTOM-left
// corner with y up. Border and padding are (x = left, y = bottom, z = right, w = top). UVs are
// (x = uMin, y = vMin, z = uMax, w = vMax) with v = 0 at the bottom of the texture.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Rect.h"
#include "engine/render/Texture.h"
#include "engine/render/Vec4.h"

namespace Engine {

class Sprite {
public:
    // pivot is normalised (0,0 bottom-left .. 1,1 top-right). Null when texture is null or the rect
    // does not lie inside the texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          Vec4 border = {});
    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture,
                                          float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    Rect rect() const { return rect_; }
    // The part of rect that holds the drawn pixels: rect less the transparent padding.
    Rect textureRect() const;
    Vec2 pivot() const { return pivot_; }
    // The pivot in pixels from the rect's bottom-left corner.
    Vec2 pivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    Vec4 border() const { return border_; }
    bool hasBorder() const {
        return border_.x != 0 || border_.y != 0 || border_.z != 0 || border_.w != 0;
    }
    Vec4 padding() const { return padding_; }
    void SetPadding(Vec4 padding) { padding_ = padding; }

    // UVs of textureRect() (outer) and of rect less the border (inner).
    Vec4 outerUV() const;
    Vec4 innerUV() const;
    // Size in world units: rect size / pixelsPerUnit.
    Vec2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }
    // The smallest size a sliced draw can take, in pixels: the sum of the borders on each axis.
    Vec2 minSize() const { return {border_.x + border_.z, border_.y + border_.w}; }

private:
    Sprite() = default;
    Vec4 UVOf(Rect r) const;

    std::shared_ptr<Texture> texture_;
    std::string name_;
    Rect rect_;
    Vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vec4 border_;
    Vec4 padding_;
};

} // namespace Engine
