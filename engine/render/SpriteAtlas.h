#pragma once
// Engine::SpriteAtlas: a named set of sprites looked up by name, built from a folder of PNG files
// (one sprite per file, named after the file without extension), from a sheet cut into rectangles,
// or from a list. Atlases are shared (std::shared_ptr). Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"

namespace Engine {

class SpriteAtlas {
public:
    explicit SpriteAtlas(std::string name = {}) : name_(std::move(name)) {}

    // Every *.png directly in folder, in file-name order. Null when the folder cannot be read or a
    // file does not decode, with the reason in *error.
    static std::shared_ptr<SpriteAtlas> FromFolder(const std::string& folder,
                                                   float pixelsPerUnit = 100.0f,
                                                   std::string* error = nullptr);
    // One texture cut into named rectangles (texture pixels, origin bottom-left).
    static std::shared_ptr<SpriteAtlas> FromSheet(
        std::string name, std::shared_ptr<Texture> sheet,
        const std::vector<std::pair<std::string, Rect>>& cells, float pixelsPerUnit = 100.0f);
    static std::shared_ptr<SpriteAtlas> FromList(std::string name,
                                                 std::vector<std::shared_ptr<Sprite>> sprites);

    const std::string& name() const { return name_; }
    // Adds or replaces the sprite of the same name.
    void Add(std::shared_ptr<Sprite> sprite);
    // The sprite of that name, or null.
    std::shared_ptr<Sprite> GetSprite(std::string_view name) const;
    const std::vector<std::shared_ptr<Sprite>>& sprites() const { return sprites_; }
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    // Whether this atlas holds that sprite (or one of the same name).
    bool CanBindTo(const Sprite& sprite) const;

    // Announces an atlas that has just become available, so that images waiting for its sprites redraw.
    static void Register(const std::shared_ptr<SpriteAtlas>& atlas);
    static Event<const std::shared_ptr<SpriteAtlas>&>& atlasRegistered();

private:
    std::string name_;
    std::vector<std::shared_ptr<Sprite>> sprites_;
};

} // namespace Engine
