/*
 * Draws one quad with the full 0..1 texture range, and marks itself dirty when the texture
 * changes.
 */
#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"

namespace Engine {

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
    if (texture == texture_) return;
    texture_ = std::move(texture);
    SetAllDirty();
}

void RawImage::SetNativeSize() {
    if (!texture_) return;
    RectTransform& rt = rectTransform();
    // Joining the anchors removes the parent's share of the size, so the size delta alone gives
    // the texture's dimensions.
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta(
        {static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
    SetAllDirty();
}

std::shared_ptr<Texture> RawImage::mainTexture() const {
    return texture_ ? texture_ : material()->mainTexture;
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    Rect r = GetPixelAdjustedRect();
    vh.AddQuad(r.min(), r.max(), color(), {0, 0}, {1, 1});
}

} // namespace Engine
