/*
 * Registers the loaders that turn manifest entries and bundle assets into sprites, and bundle
 * assets into textures. Both sprite routes meet in WholeSprite, which reads the shaping fields
 * from JSON; they differ in where the image comes from and where the key and fields are taken
 * from. Failures leave these loaders as std::runtime_error, not as null.
 */
#include "engine/render/SpriteAssets.h"

#include <stdexcept>
#include <string>

#include "engine/assets/Addressables.h"
#include "engine/assets/AssetBundle.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {
// A field of the wrong type counts as absent: "pixelsPerUnit": "64" is a string, so the fallback
// is used and nothing is reported.
float Number(const nlohmann::json& entry, const char* name, float fallback) {
    auto it = entry.find(name);
    return it != entry.end() && it->is_number() ? it->get<float>() : fallback;
}
// Elements that are not numbers are dropped, so callers must check the size: a pivot of [0.5, "x"]
// gives one value and the sprite stays centred.
std::vector<float> Numbers(const nlohmann::json& entry, const char* name) {
    std::vector<float> out;
    auto it = entry.find(name);
    if (it == entry.end() || !it->is_array()) return out;
    for (auto& v : *it)
        if (v.is_number()) out.push_back(v.get<float>());
    return out;
}
// A sprite of the whole texture, shaped by the entry's "pixelsPerUnit", "pivot" and "border".
std::shared_ptr<Sprite> WholeSprite(const std::string& key, std::shared_ptr<Texture> texture,
                                    const nlohmann::json& entry) {
    float ppu = Number(entry, "pixelsPerUnit", 100.0f);
    // Sprite::Create would refuse zero or less as well, but with a bare null; checking here lets
    // the message name the field.
    if (!(ppu > 0))
        throw std::runtime_error("sprite \"" + key + "\": pixelsPerUnit must be positive");
    Vec2 pivot{0.5f, 0.5f};
    if (auto p = Numbers(entry, "pivot"); p.size() == 2) pivot = {p[0], p[1]};
    Vec4 border{};
    // The array form needs exactly four numbers. The object form below may leave sides out, and
    // those become 0.
    if (auto b = Numbers(entry, "border"); b.size() == 4) {
        border = {b[0], b[1], b[2], b[3]};
    } else if (auto it = entry.find("border"); it != entry.end() && it->is_object()) {
        border = {Number(*it, "left", 0), Number(*it, "bottom", 0), Number(*it, "right", 0),
                  Number(*it, "top", 0)};
    }
    Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    auto sprite = Sprite::Create(texture, whole, pivot, ppu, border);
    if (!sprite) throw std::runtime_error("sprite \"" + key + "\": cannot cut the sprite");
    // Create named the sprite after its texture; the asset's key replaces that name.
    sprite->SetName(key);
    return sprite;
}

std::shared_ptr<Texture> BundleTexture(const BundleAsset& asset) {
    std::string error;
    auto texture = Texture::LoadFromBytes(asset.bytes, asset.name(), &error);
    if (!texture) throw std::runtime_error(error);
    return texture;
}

// Bundles carry "texture" assets (image bytes) and "sprite" assets (image bytes shaped by the
// same meta fields as a manifest entry).
void RegisterBundleImageLoaders() {
    AssetBundle::RegisterLoader<Texture>("texture", BundleTexture);
    AssetBundle::RegisterLoader<Sprite>("sprite", [](const BundleAsset& asset) {
        return WholeSprite(asset.name(), BundleTexture(asset), asset.meta());
    });
}

} // namespace

void RegisterSpriteAssets() {
    RegisterBundleImageLoaders();
    Addressables::RegisterLoader<Sprite>("sprite", [](const AssetLocation& at) {
        std::string error;
        auto texture = Texture::Load(at.path.string(), &error);
        if (!texture) throw std::runtime_error("sprite \"" + at.key + "\": " + error);
        return WholeSprite(at.key, texture, at.entry);
    });
}

} // namespace Engine
