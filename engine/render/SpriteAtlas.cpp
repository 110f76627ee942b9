/*
 * Builds sets of sprites and finds them by name with linear scans. The builders fill an atlas
 * through Add, which skips null and replaces an entry of the same name, so the lookups can
 * dereference entries without a check. Register stores nothing: it raises one event shared by all
 * atlases.
 */
#include "engine/render/SpriteAtlas.h"

#include <algorithm>
#include <filesystem>

namespace Engine {

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromFolder(const std::string& folder, float pixelsPerUnit,
                                                     std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    // Opening and stepping the iterator report through ec instead of throwing; either failure ends
    // the loop and is handled below. The extension must match exactly, so "a.PNG" is passed over.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".png") files.push_back(it->path());
    if (ec) {
        if (error) *error = "cannot read sprite folder " + folder + ": " + ec.message();
        return nullptr;
    }
    // Directory iteration has no specified order; sorting makes the order of the sprites
    // repeatable.
    std::sort(files.begin(), files.end());
    auto atlas = std::make_shared<SpriteAtlas>(fs::path(folder).filename().string());
    for (const auto& file : files) {
        auto texture = Texture::Load(file.string(), error);
        // One unreadable image gives up the whole atlas; Load was handed the error pointer for the
        // reason.
        if (!texture) return nullptr;
        atlas->Add(Sprite::Create(std::move(texture), pixelsPerUnit));
    }
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromSheet(
    std::string name, std::shared_ptr<Texture> sheet,
    const std::vector<std::pair<std::string, Rect>>& cells, float pixelsPerUnit) {
    auto atlas = std::make_shared<SpriteAtlas>(std::move(name));
    for (const auto& [cellName, rect] : cells) {
        // The sprites share the one sheet texture. A cell that leaves the sheet fails the whole
        // atlas: x 48 with width 32 reaches 80 on a sheet 64 wide.
        auto sprite = Sprite::Create(sheet, rect, {0.5f, 0.5f}, pixelsPerUnit, {});
        if (!sprite) return nullptr;
        sprite->SetName(cellName);
        atlas->Add(std::move(sprite));
    }
    return atlas;
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromList(std::string name,
                                                   std::vector<std::shared_ptr<Sprite>> sprites) {
    auto atlas = std::make_shared<SpriteAtlas>(std::move(name));
    for (auto& s : sprites) atlas->Add(std::move(s));
    return atlas;
}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) return;
    auto same = std::find_if(sprites_.begin(), sprites_.end(),
                             [&](const auto& s) { return s->name() == sprite->name(); });
    // The replacement takes the old sprite's slot, so order and count stay the same.
    if (same != sprites_.end())
        *same = std::move(sprite);
    else
        sprites_.push_back(std::move(sprite));
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view name) const {
    for (const auto& s : sprites_)
        if (s->name() == name) return s;
    return nullptr;
}

bool SpriteAtlas::CanBindTo(const Sprite& sprite) const {
    return std::any_of(sprites_.begin(), sprites_.end(), [&](const auto& s) {
        return s.get() == &sprite || s->name() == sprite.name();
    });
}

Event<const std::shared_ptr<SpriteAtlas>&>& SpriteAtlas::atlasRegistered() {
    // Made on the first call, so static objects elsewhere can subscribe during start-up whatever
    // the initialisation order.
    static Event<const std::shared_ptr<SpriteAtlas>&> event;
    return event;
}

void SpriteAtlas::Register(const std::shared_ptr<SpriteAtlas>& atlas) {
    if (atlas) atlasRegistered().Raise(atlas);
}

} // namespace Engine
