#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace Engine {
namespace {

// Every live texture, so that a renderer going away can take its uploads with it.
std::set<Texture*>& LiveTextures() {
    // Never destroyed: assets held by other static objects may outlive any static set.
    static auto* live = new std::set<Texture*>();
    return *live;
}

} // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : width_(width), height_(height), name_(std::move(name)), pixels_(std::move(rgba)) {
    LiveTextures().insert(this);
}

Texture::~Texture() {
    LiveTextures().erase(this);
    for (auto& [renderer, texture] : uploaded_) SDL_DestroyTexture(texture);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = "cannot load image " + path + ": " + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = "cannot convert image " + path + ": " + SDL_GetError();
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row)
        std::memcpy(
            pixels.data() + static_cast<size_t>(row) * rgba->w * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    std::string name = path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    return std::shared_ptr<Texture>(new Texture(w, h, std::move(pixels), std::move(name)));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                             std::string name) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
        return nullptr;
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(rgba), std::move(name)));
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white =
        FromPixels(4, 4, std::vector<std::uint8_t>(64, 255), "white");
    return white;
}

Color Texture::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const std::uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Texture::GetPixelBilinear(float u, float v) const {
    // Texel centres sit at half-pixel offsets; v counts from the bottom row.
    float fx = Mathf::Clamp01(u) * width_ - 0.5f;
    float fy = (1.0f - Mathf::Clamp01(v)) * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(fx));
    int y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color top = Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color bottom = Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Lerp(top, bottom, ty);
}

float Texture::GetAlphaBilinear(float u, float v) const { return GetPixelBilinear(u, v).a; }

SDL_Texture* Texture::Get(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    if (auto it = uploaded_.find(renderer); it != uploaded_.end()) return it->second;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels_.data(), width_ * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    uploaded_.emplace(renderer, texture);
    return texture;
}

void Texture::ReleaseRenderer(SDL_Renderer* renderer) {
    for (Texture* t : LiveTextures()) {
        auto it = t->uploaded_.find(renderer);
        if (it == t->uploaded_.end()) continue;
        SDL_DestroyTexture(it->second);
        t->uploaded_.erase(it);
    }
}

} // namespace Engine
