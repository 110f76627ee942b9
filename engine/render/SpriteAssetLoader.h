#pragma once
// Engine::LoadSpriteAsset: how an asset of type "sprite" is made: a PNG file becomes a sprite of the
// whole image, centred pivot, with the pixels per unit of its manifest entry ("pixelsPerUnit") when
// given, else 100. The asset service's loader for "sprite" calls this. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Sprite.h"

namespace Engine {

// Null with the reason in *error when the file does not decode or pixelsPerUnit is not positive.
std::shared_ptr<Sprite> LoadSpriteAsset(const std::string& path, std::optional<float> pixelsPerUnit,
                                        std::string* error = nullptr);

} // namespace Engine
