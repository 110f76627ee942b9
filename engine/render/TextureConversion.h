#pragma once
// Conversions of a texture's pixels on the CPU (our textures keep their pixels in memory, so no
// render target or read-back is needed): the PNG file bytes of a texture, and a copy scaled to
// another size. Any thread for textures whose pixels are decoded; main thread otherwise.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace Engine {

// The texture as a PNG file (RGBA, 8 bits a channel), written by SDL2_image. Empty on failure, with
// the reason in *error.
std::vector<std::uint8_t> EncodeToPNG(const Texture& texture, std::string* error = nullptr);

// A new texture of width x height holding the texture scaled with bilinear filtering (each new
// pixel reads the source at its centre). Null when a size is not positive.
std::shared_ptr<Texture> ScaledCopy(const Texture& texture, int width, int height);

} // namespace Engine
