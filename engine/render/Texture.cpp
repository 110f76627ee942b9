#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>

namespace Engine {
namespace {

std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Every live texture, so that a renderer going away can take its uploads with it.
std::set<Texture*>& LiveTextures() {
    // Never destroyed: assets held by other static objects may outlive any static set.
    static auto* live = new std::set<Texture*>();
    return *live;
}

} // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : serial_(NextSerial()),
      width_(width),
      height_(height),
      name_(std::move(name)),
      pixels_(std::move(rgba)) {
    decoded_ = true;
    std::call_once(decodeOnce_, [] {});
    LiveTextures().insert(this);
}

Texture::Texture(int width, int height, std::string path, std::vector<std::uint8_t> file,
                 std::string name)
    : serial_(NextSerial()),
      width_(width),
      height_(height),
      name_(std::move(name)),
      path_(std::move(path)),
      file_(std::move(file)) {
    LiveTextures().insert(this);
}

Texture::~Texture() {
    LiveTextures().erase(this);
    for (auto& [renderer, texture] : uploaded_) SDL_DestroyTexture(texture);
}

namespace {

// The file name without folder and extension.
std::string NameOf(const std::string& path) {
    std::string name = path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    return name;
}

// Decodes any image SDL2_image reads (a file, or its bytes read earlier) into RGBA8 rows, top row
// first.
bool DecodeImage(const std::string& path, const std::vector<std::uint8_t>* bytes, int& width,
                 int& height, std::vector<std::uint8_t>& pixels, std::string* error) {
    SDL_Surface* loaded =
        bytes ? IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1)
              : IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = "cannot load image " + path + ": " + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = "cannot convert image " + path + ": " + SDL_GetError();
        return false;
    }
    width = rgba->w;
    height = rgba->h;
    pixels.assign(static_cast<size_t>(rgba->w) * rgba->h * 4, 0);
    SDL_LockSurface(rgba);
    for (int row = 0; row < rgba->h; ++row)
        std::memcpy(
            pixels.data() + static_cast<size_t>(row) * rgba->w * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// The whole file, read at its size (empty when it cannot be read).
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return {};
    std::streamoff size = file.tellg();
    if (size <= 0) return {};
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return {};
    return bytes;
}

enum class PngHeader { NotPng, Valid, Broken };

// Reads width and height from a PNG's signature and leading IHDR chunk.
PngHeader ReadPngHeader(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
    const unsigned char* head = bytes.data();
    if (bytes.size() < 24) return PngHeader::NotPng;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head, signature, 8) != 0) return PngHeader::NotPng;
    if (std::memcmp(head + 12, "IHDR", 4) != 0) return PngHeader::Broken;
    auto big = [&](int at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    std::uint32_t w = big(16), h = big(20);
    // Zero is invalid; anything past the size limit is refused before a decoder allocates for it.
    if (w == 0 || h == 0 ||
        !Texture::SizeAllowed(static_cast<std::int64_t>(w), static_cast<std::int64_t>(h)))
        return PngHeader::Broken;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return PngHeader::Valid;
}

} // namespace

bool Texture::SizeAllowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

std::shared_ptr<Texture> Texture::LoadFromBytes(const std::vector<std::uint8_t>& bytes,
                                                std::string name, std::string* error) {
    std::string label = name.empty() ? std::string("image bytes") : name;
    int width = 0, height = 0;
    if (ReadPngHeader(bytes, width, height) == PngHeader::Broken) {
        if (error) *error = "cannot load image " + label + ": not a valid PNG header or too large";
        return nullptr;
    }
    if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        if (error) *error = "cannot load image " + label + ": no image data";
        return nullptr;
    }
    std::vector<std::uint8_t> pixels;
    if (!DecodeImage(label, &bytes, width, height, pixels, error)) return nullptr;
    // Formats other than PNG are only measured by decoding them; the limit still holds for them.
    if (!SizeAllowed(width, height)) {
        if (error) *error = "cannot load image " + label + ": image too large";
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(pixels), std::move(name)));
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error) {
    // The file's bytes are kept (a few percent of the pixels' size), so that the texture shows what
    // the file held at load time even when the file changes or goes before the first draw.
    std::vector<std::uint8_t> bytes = ReadFile(path);
    int width = 0, height = 0;
    switch (ReadPngHeader(bytes, width, height)) {
        case PngHeader::Valid:
            return std::shared_ptr<Texture>(
                new Texture(width, height, path, std::move(bytes), NameOf(path)));
        case PngHeader::Broken:
            if (error) *error = "cannot load image " + path + ": not a valid PNG header";
            return nullptr;
        case PngHeader::NotPng:
            break;
    }
    std::vector<std::uint8_t> pixels;
    if (!DecodeImage(path, nullptr, width, height, pixels, error)) return nullptr;
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(pixels), NameOf(path)));
}

const std::vector<std::uint8_t>& Texture::pixels() const {
    if (!decoded_.load(std::memory_order_acquire)) Decode();
    return pixels_;
}

const std::vector<std::uint32_t>& Texture::premultipliedPixels() const {
    if (premultiplied_.empty()) {
        const std::vector<std::uint8_t>& px = pixels();
        premultiplied_.resize(px.size() / 4);
        for (size_t i = 0; i < premultiplied_.size(); ++i) {
            const std::uint8_t* p = &px[i * 4];
            std::uint32_t a = p[3];
            auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            premultiplied_[i] = a << 24 | mul(p[0]) << 16 | mul(p[1]) << 8 | mul(p[2]);
        }
    }
    return premultiplied_;
}

bool Texture::opaque() const {
    if (opaque_ < 0) {
        const std::vector<std::uint8_t>& px = pixels();
        opaque_ = 1;
        for (size_t i = 3; i < px.size(); i += 4)
            if (px[i] != 255) {
                opaque_ = 0;
                break;
            }
    }
    return opaque_ == 1;
}

bool Texture::decoded() const { return decoded_.load(std::memory_order_acquire); }

void Texture::Decode() const {
    std::call_once(decodeOnce_, [this] {
        std::string error;
        int w = 0, h = 0;
        std::vector<std::uint8_t> pixels;
        if (DecodeImage(path_, &file_, w, h, pixels, &error) && w == width_ && h == height_) {
            pixels_ = std::move(pixels);
        } else {
            if (error.empty())
                error = "image " + path_ + " decodes to another size than its header";
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", error.c_str());
            pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
        }
        file_.clear();
        file_.shrink_to_fit();
        decoded_.store(true, std::memory_order_release);
    });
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

namespace {

// The texel index a read at `at` takes along a side of `size` texels, by the wrap mode. Every read
// of the pixels goes through here, so the mode a texture holds is the way it is read.
int Wrapped(int at, int size, TextureWrapMode mode) {
    switch (mode) {
        case TextureWrapMode::Clamp:
            return std::clamp(at, 0, size - 1);
    }
    return std::clamp(at, 0, size - 1); // not reached: the switch names every mode
}

} // namespace

Color Texture::GetPixel(int x, int y) const {
    x = Wrapped(x, width_, wrapMode_);
    y = Wrapped(y, height_, wrapMode_);
    const std::uint8_t* p = pixels().data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

Color Texture::GetPixelBilinear(float u, float v) const {
    // Texel centres sit at half-pixel offsets; v counts from the bottom row. Coordinates past an
    // edge read the edge's texels through GetPixel's wrap.
    float fx = Mathf::Clamp01(u) * width_ - 0.5f;
    float fy = (1.0f - Mathf::Clamp01(v)) * height_ - 0.5f;
    int x0 = static_cast<int>(std::floor(fx));
    int y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color top = LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color bottom = LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return LerpUnclamped(top, bottom, ty);
}

float Texture::GetAlphaBilinear(float u, float v) const { return GetPixelBilinear(u, v).a; }

SDL_Texture* Texture::Get(SDL_Renderer* renderer) {
    if (!renderer) return nullptr;
    if (auto it = uploaded_.find(renderer); it != uploaded_.end()) return it->second;
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, pixels().data(), width_ * 4);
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
