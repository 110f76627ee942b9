#pragma once
// Engine::Material: what a graphic is drawn with besides its mesh: a name, for logs and tools, and a
// main texture that graphics without a texture of their own draw with (none: plain colour). The
// canvas draws every graphic with one fixed blend, so a material carries no shader or settings.
// Materials are shared (std::shared_ptr); main thread only.
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace Engine {

struct Material {
    std::string name;
    std::shared_ptr<Texture> mainTexture; // null: none
};

} // namespace Engine
