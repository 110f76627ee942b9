#pragma once
// Engine::Texture: an RGBA8 image kept in memory for reads (hit tests read its alpha), with the GPU
// copy made lazily for each SDL renderer that draws it. A PNG file is decoded on the first read of
// its pixels, not when it is loaded: its size comes from the file's header, so a run that never
// draws (headless) never holds the pixels. Textures are shared (std::shared_ptr); main thread only
// for Get(), reads of the pixels are safe on any thread.
//
// Pixel rows are stored top row first, as in the image file. Texture coordinates (u, v) run 0..1
// with v = 0 at the BOTTOM edge and v = 1 at the top (the convention of sprite UVs); SDL geometry
// wants v from the top, so pass 1 - v to SDL_RenderGeometry.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/TextureWrapMode.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class Texture {
public:
    // A PNG is checked and measured from its header now and decoded on first use; any other format
    // SDL2_image reads is decoded now. Null on failure, with the reason in *error. A PNG whose body
    // turns out not to decode later reads as fully transparent (and the reason is logged).
    static std::shared_ptr<Texture> Load(const std::string& path, std::string* error = nullptr);
    // Decodes an image held in memory (PNG, JPEG or any format SDL2_image reads), now. Null on
    // bytes that are no image, with the reason in *error; `name` names the texture and the error.
    static std::shared_ptr<Texture> LoadFromBytes(const std::vector<std::uint8_t>& bytes,
                                                  std::string name = {},
                                                  std::string* error = nullptr);
    // The largest side and pixel count an image may announce: a header is outside input, and a
    // larger one would make the decoder allocate gigabytes before failing.
    static constexpr int kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixels = std::int64_t{8192} * 8192;
    static bool SizeAllowed(std::int64_t width, std::int64_t height);
    // Wraps RGBA8 pixels (width * height * 4 bytes, top row first). Null when the size does not match.
    static std::shared_ptr<Texture> FromPixels(int width, int height,
                                               std::vector<std::uint8_t> rgba,
                                               std::string name = {});
    // A 4x4 opaque white texture shared by everything that draws plain colour.
    static const std::shared_ptr<Texture>& White();

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A number no other texture of this process has: caches key on it, never on the address.
    std::uint64_t serial() const { return serial_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // Decodes the image first when that has not happened yet.
    const std::vector<std::uint8_t>& pixels() const;
    // Whether the pixels are in memory (always for FromPixels).
    bool decoded() const;
    // The pixels with premultiplied alpha, as 32-bit words 0xAARRGGBB, made on first use for
    // software compositing. Main thread only.
    const std::vector<std::uint32_t>& premultipliedPixels() const;
    // Whether every pixel has full alpha: the pixels are then premultiplied as they are, and
    // software compositing reads them without a premultiplied copy. Found on first use; main
    // thread only.
    bool opaque() const;

    // How reads past the edges behave: the edge texel (the only mode engine textures have).
    TextureWrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }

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
    Texture(int width, int height, std::string path, std::vector<std::uint8_t> file,
            std::string name);
    void Decode() const;

    std::uint64_t serial_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::string name_;
    TextureWrapMode wrapMode_ = TextureWrapMode::Clamp;
    // The file and its bytes, decoded on first use; the bytes go once decoded.
    std::string path_;
    mutable std::vector<std::uint8_t> file_;
    mutable std::once_flag decodeOnce_;
    mutable std::atomic<bool> decoded_{false};
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::vector<std::uint32_t> premultiplied_;
    mutable int opaque_ = -1; // unknown until asked
    std::map<SDL_Renderer*, SDL_Texture*> uploaded_;
};

} // namespace Engine
