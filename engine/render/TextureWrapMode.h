#pragma once
// Engine::TextureWrapMode: how a texture is read past its edges. Engine textures are read one way
// only: a read beyond an edge takes the edge's texel (pixel reads, bilinear reads and the scaled
// copies made from them), and drawing never asks for more than the texture's own area. The mode
// names that, so code that relies on clamped edges says so where it sets it.
namespace Engine {

enum class TextureWrapMode {
    Clamp,
};

} // namespace Engine
