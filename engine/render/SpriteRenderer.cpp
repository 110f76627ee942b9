/*
 * Passes the transform's world values to DrawSprite. Draw tests the sprite itself before
 * dereferencing it and does not rely on isVisible, which also asks the base class and the tint's
 * alpha.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/SpriteDraw.h"

namespace Engine {

bool SpriteRenderer::isVisible() const { return Renderer::isVisible() && sprite_ && color_.a > 0; }

void SpriteRenderer::Draw(const DrawContext& context) {
    if (!sprite_ || !context.camera) return;
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    SpritePlacement placement{t.position(), t.rotationZ(), {scale.x, scale.y},
                              color_,       flipX_,        flipY_};
    DrawSprite(context, *sprite_, placement);
}

} // namespace Engine
