/*
 * Turns a texture's CPU pixels into PNG bytes or into a resized texture. Encoding lays an SDL
 * surface over the existing pixels and lets SDL2_image write through a custom stream into a
 * vector, so no temporary file is needed. Scaling samples the source once per destination pixel
 * and hands the finished buffer to Texture::FromPixels. Both read through the texture, which may
 * trigger its first decode.
 */
#include "engine/render/TextureConversion.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// An SDL stream that appends what is written to a byte vector.
SDL_RWops* VectorWriter(std::vector<std::uint8_t>& out) {
    // The stream keeps only a pointer to the vector, so the vector must outlive it and stay in
    // place until the stream is closed.
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(
            static_cast<std::vector<std::uint8_t>*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64, int whence) -> Sint64 {
        // Only "where am I" is answered: the PNG writer writes front to back.
        if (whence != RW_SEEK_CUR) return -1;
        return static_cast<Sint64>(
            static_cast<std::vector<std::uint8_t>*>(self->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(self->hidden.unknown.data1);
        const auto* p = static_cast<const std::uint8_t*>(data);
        // Size is bytes per item and count is items; returning the full count tells SDL that
        // nothing was cut short.
        bytes->insert(bytes->end(), p, p + size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

// Clamping comes before rounding so the cast cannot wrap: 1.2 gives 255, and 0.5 gives 127.5,
// which rounds to 128.
std::uint8_t Byte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

} // namespace

std::vector<std::uint8_t> EncodeToPNG(const Texture& texture, std::string* error) {
    auto fail = [error](std::string reason) {
        if (error) *error = std::move(reason);
        return std::vector<std::uint8_t>{};
    };
    const std::vector<std::uint8_t>& pixels = texture.pixels();
    if (texture.width() <= 0 || texture.height() <= 0 ||
        pixels.size() != static_cast<size_t>(texture.width()) * texture.height() * 4)
        return fail("the texture has no pixels to encode");
    // The surface borrows the pixels without copying them, so the texture must stay alive until it
    // is freed. RGBA32 names the byte order in memory, whatever the machine's endianness.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels.data()), texture.width(), texture.height(), 32,
        texture.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return fail(std::string("cannot wrap the pixels: ") + SDL_GetError());
    std::vector<std::uint8_t> png;
    SDL_RWops* rw = VectorWriter(png);
    // The last argument, 1, makes SDL2_image close the stream, which frees it through the close
    // callback; freeing it here again would be a double free.
    const int result = rw ? IMG_SavePNG_RW(surface, rw, 1) : -1;
    SDL_FreeSurface(surface);
    if (result != 0) return fail(std::string("cannot encode the PNG: ") + IMG_GetError());
    return png;
}

std::shared_ptr<Texture> ScaledCopy(const Texture& texture, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        // Rows are stored top row first; v counts from the bottom.
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const Color c = texture.GetPixelBilinear(u, v);
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
            p[3] = Byte(c.a);
        }
    }
    return Texture::FromPixels(width, height, std::move(rgba), texture.name());
}

} // namespace Engine
