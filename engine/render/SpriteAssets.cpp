#include "engine/render/SpriteAssets.h"

#include <stdexcept>
#include <string>

#include "engine/assets/Addressables.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Engine {

namespace {
float Number(const nlohmann::json& entry, const char* name, float fallback) {
    auto it = entry.find(name);
    return it != entry.end() && it->is_number() ? it->get<float>() : fallback;
}
std::vector<float> Numbers(const nlohmann::json& entry, const char* name) {
    std::vector<float> out;
    auto it = entry.find(name);
    if (it == entry.end() || !it->is_array()) return out;
    for (auto& v : *it)
        if (v.is_number()) out.push_back(v.get<float>());
    return out;
}
} // namespace

void RegisterSpriteAssets() {
    Addressables::RegisterLoader<Sprite>("sprite", [](const AssetLocation& at) {
        std::string error;
        auto texture = Texture::Load(at.path.string(), &error);
        if (!texture) throw std::runtime_error("sprite \"" + at.key + "\": " + error);
        float ppu = Number(at.entry, "pixelsPerUnit", 100.0f);
        if (!(ppu > 0))
            throw std::runtime_error("sprite \"" + at.key + "\": pixelsPerUnit must be positive");
        Vec2 pivot{0.5f, 0.5f};
        if (auto p = Numbers(at.entry, "pivot"); p.size() == 2) pivot = {p[0], p[1]};
        Vec4 border{};
        if (auto b = Numbers(at.entry, "border"); b.size() == 4) {
            border = {b[0], b[1], b[2], b[3]};
        } else if (auto it = at.entry.find("border"); it != at.entry.end() && it->is_object()) {
            border = {Number(*it, "left", 0), Number(*it, "bottom", 0), Number(*it, "right", 0),
                      Number(*it, "top", 0)};
        }
        Rect whole{0, 0, static_cast<float>(texture->width()),
                   static_cast<float>(texture->height())};
        auto sprite = Sprite::Create(texture, whole, pivot, ppu, border);
        if (!sprite) throw std::runtime_error("sprite \"" + at.key + "\": cannot cut the sprite");
        sprite->SetName(at.key);
        return sprite;
    });
}

} // namespace Engine
