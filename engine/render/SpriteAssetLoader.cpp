/*
 * Checks the scale first, so that a bad value fails before the file is read; a load failure is
 * reported by Texture::Load through the same error pointer.
 */
#include "engine/render/SpriteAssetLoader.h"

namespace Engine {

std::shared_ptr<Sprite> LoadSpriteAsset(const std::string& path, std::optional<float> pixelsPerUnit,
                                        std::string* error) {
    float ppu = pixelsPerUnit.value_or(100.0f);
    // Written as a negation so that NaN is refused too.
    if (!(ppu > 0)) {
        if (error) *error = "sprite " + path + ": pixelsPerUnit must be positive";
        return nullptr;
    }
    auto texture = Texture::Load(path, error);
    if (!texture) return nullptr;
    return Sprite::Create(std::move(texture), ppu);
}

} // namespace Engine
