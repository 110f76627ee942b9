/*
 * Finds an icon by looking up its type's atlas in allSprites and then the sprite by name. On a
 * miss, GetIcon registers LoadAtlas as the loader for "atlas" entries and asks Addressables for
 * the key given by ToName. LoadAtlas reads the sheet, cuts it and signals problems by throwing,
 * which GetIcon turns into a report and a null result.
 */
#include "src/assets/SpriteManager.h"

#include <stdexcept>

#include "engine/assets/Addressables.h"
#include "engine/render/Texture.h"
#include "src/foundation/ExceptionHelper.h"

namespace {

// "atlas" entries of the manifest: a sheet cut into the entry's "cells"
// ([{"name": ..., "rect": [x, y, width, height]}], pixels from the bottom-left).
std::shared_ptr<Engine::SpriteAtlas> LoadAtlas(const Engine::AssetLocation& at) {
    std::string error;
    auto sheet = Engine::Texture::Load(at.path.string(), &error);
    if (!sheet) throw std::runtime_error("atlas \"" + at.key + "\": " + error);
    std::vector<std::pair<std::string, Engine::Rect>> cells;
    // Missing "cells" count as an empty list, whereas a cell without its name or one of the four
    // numbers throws.
    for (const auto& cell : at.entry.value("cells", nlohmann::json::array())) {
        const auto& rect = cell.at("rect");
        cells.emplace_back(cell.at("name").get<std::string>(),
                           Engine::Rect{rect.at(0).get<float>(), rect.at(1).get<float>(),
                                        rect.at(2).get<float>(), rect.at(3).get<float>()});
    }
    auto atlas = Engine::SpriteAtlas::FromSheet(at.key, sheet, cells,
                                                at.entry.value("pixelsPerUnit", 100.0f));
    if (!atlas) throw std::runtime_error("atlas \"" + at.key + "\": cannot cut the sheet");
    return atlas;
}

} // namespace

const char* SpriteManager::ToName(IconType iconType) {
    // The result is also the addressable key. Any value other than BoosterIcon yields
    // "RewardIcon", so a new type needs its own branch here.
    return iconType == IconType::BoosterIcon ? "BoosterIcon" : "RewardIcon";
}

std::shared_ptr<Engine::Sprite> SpriteManager::GetIcon(IconType iconType,
                                                       const std::string& spriteName) {
    auto it = allSprites.find(iconType);
    if (it == allSprites.end()) {
        try {
            Engine::Addressables::RegisterLoader<Engine::SpriteAtlas>("atlas", LoadAtlas);
            auto atlas = Engine::Addressables::LoadAsset<Engine::SpriteAtlas>(ToName(iconType));
            // Reached only when loading did not throw, so a failure is not cached and the next
            // call tries again.
            it = allSprites.emplace(iconType, atlas).first;
        } catch (...) {
            Pelk::Global::ExceptionHelper::Handle(std::current_exception());
            return nullptr;
        }
    }
    return it->second ? it->second->GetSprite(spriteName) : nullptr;
}
