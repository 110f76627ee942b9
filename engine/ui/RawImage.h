#pragma once
// Engine::RawImage: a graphic that shows a whole texture (not a sprite) stretched over its
// rectangle, tinted by the graphic's colour. Without a texture it draws with the material's main
// texture, else in plain colour. Main thread only.
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> texture);
    // Sizes the rectangle to the texture's pixels, one pixel a canvas unit (nothing without one).
    void SetNativeSize();

    std::shared_ptr<Texture> mainTexture() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture> texture_;
};

} // namespace Engine
