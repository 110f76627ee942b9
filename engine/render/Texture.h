#pragma once
// Engine::Texture: an RGBA8 image kept in memory for reads (hit tests read its alpha), with the GPU
// copy made lazily for each SDL renderer that draws it. Textures are shared (std::shared_ptr);
// main thread only for Get(), reads of the pixels are safe on any thread.
//
// Pixel rows are stored top row first, as in the image file. Texture coordinates (u, v) run 0..1
// with v = 0 at the BOTTOM edge and v = 1 at the top (the convention of sprite UVs); SDL geometry
// wants v from the top, so pass 1 - v to SDL_RenderGeometry.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class Texture {
public:
    // Decodes a PNG (or any format SDL2_image reads). Null on failure, with the reason in *error.
    static std::shared_ptr<Texture> Load(const std::string& path, std::string* error = nullptr);
    // Wraps RGBA8 pixels (width * height * 4 bytes, top row first). Null when the size does not match.
    static std::shared_ptr<Texture> FromPixels(int width, int height,
                                               std::vector<std::uint8_t> rgba,
                                               std::string name = {});
    // A 4x4 opaque white texture shared by everything that draws plain colour.
    static const std::shared_ptr<Texture>& White();

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // The pixel at (x, y) counted from the top-left corner; clamped to the edges.
    Color GetPixel(int x, int y) const;
    // Bilinear reads at (u, v), v = 0 at the bottom; coordinates outside 0..1 clamp to the edge.
    Color GetPixelBilinear(float u, float v) const;
    float GetAlphaBilinear(float u, float v) const;

    // The SDL texture for this renderer, made on first use (null when renderer is null or upload fails).
    SDL_Texture* Get(SDL_Renderer* renderer);
    // Releases the SDL textures made for a renderer; Graphics calls it before destroying the renderer.
    static void ReleaseRenderer(SDL_Renderer* renderer);

private:
    Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name);

    int width_ = 0;
    int height_ = 0;
    std::string name_;
    std::vector<std::uint8_t> pixels_;
    std::map<SDL_Renderer*, SDL_Texture*> uploaded_;
};

} // namespace Engine
