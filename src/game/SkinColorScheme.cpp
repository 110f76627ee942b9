/*
 * Builds a scheme by starting from the neutral defaults and overwriting the colours the skin
 * names. The result is a value, so a caller holding one must ask again after a skin change.
 */
#include "src/game/SkinColorScheme.h"

#include "src/game/SkinAssetSO.h"
#include "src/game/SkinLoader.h"

namespace Game {

SkinColorScheme SkinColorScheme::For(const std::shared_ptr<SkinAssetSO>& skinAsset) {
    SkinColorScheme scheme;
    if (!skinAsset) return scheme;
    // A missing name leaves the default untouched: a skin naming only "panelColor" changes that
    // colour and keeps the other four.
    auto take = [&](const char* name, Engine::Color& into) {
        auto it = skinAsset->colorScheme.find(name);
        if (it != skinAsset->colorScheme.end()) into = it->second;
    };
    take("backgroundColor", scheme.backgroundColor);
    take("panelColor", scheme.panelColor);
    take("accentColor", scheme.accentColor);
    take("textColor", scheme.textColor);
    take("buttonTextColor", scheme.buttonTextColor);
    return scheme;
}

SkinColorScheme SkinColorScheme::Current() { return For(SkinLoader::CurSkinAssetSo); }

} // namespace Game
