#pragma once
// SkinConfigSO: the list of skins of the catalogue, in list order. Read-only after loading.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Sprite.h"
#include "src/game/SkinAssetSO.h"

namespace Game {

struct SingleSkinMetaModel {
    std::string skinId;
    std::string desKey;                   // localization key of the description
    std::shared_ptr<Engine::Sprite> icon; // picture in the skin list
    std::shared_ptr<SkinAssetSO> skinAsset;
    bool isWqNotEnable = false; // hidden while the edition switch is on
};

class SkinConfigSO {
public:
    std::vector<SingleSkinMetaModel> allSkins;

    // The first skin with exactly this id, or null.
    const SingleSkinMetaModel* GetSkinMetaModel(const std::string& skinId) const {
        for (auto& s : allSkins)
            if (s.skinId == skinId) return &s;
        return nullptr;
    }
};

} // namespace Game
