/*
 * Builds sprites and turns their pixel rectangles into UVs. Both Create overloads end in the
 * longer one, which checks its input before allocating, so a finished sprite has a texture and a
 * rect inside it; the UV methods rely on that texture without testing it.
 */
#include "engine/render/Sprite.h"

namespace Engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit, Vec4 border) {
    if (!texture || pixelsPerUnit <= 0) return nullptr;
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
        rect.xMax() > texture->width() || rect.yMax() > texture->height())
        return nullptr;
    // The constructor is private, so std::make_shared could not call it.
    auto sprite = std::shared_ptr<Sprite>(new Sprite());
    // The name must be read before the next line moves the texture pointer away.
    sprite->name_ = texture->name();
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    sprite->pixelsPerUnit_ = pixelsPerUnit;
    sprite->border_ = border;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    if (!texture) return nullptr;
    Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return Create(std::move(texture), whole, {0.5f, 0.5f}, pixelsPerUnit, {});
}

Rect Sprite::textureRect() const {
    // A 64 pixel wide rect with padding 2 left and 3 right starts 2 further in and is 59 wide.
    return {rect_.x + padding_.x, rect_.y + padding_.y, rect_.width - padding_.x - padding_.z,
            rect_.height - padding_.y - padding_.w};
}

Vec4 Sprite::UVOf(Rect r) const {
    float w = static_cast<float>(texture_->width()), h = static_cast<float>(texture_->height());
    return {r.xMin() / w, r.yMin() / h, r.xMax() / w, r.yMax() / h};
}

Vec4 Sprite::outerUV() const { return UVOf(textureRect()); }

Vec4 Sprite::innerUV() const {
    return UVOf({rect_.x + border_.x, rect_.y + border_.y, rect_.width - border_.x - border_.z,
                 rect_.height - border_.y - border_.w});
}

} // namespace Engine
