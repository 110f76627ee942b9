/*
 * Keeps the recorded skin id and the loaded assets in step. Init resolves the id through the
 * catalogue without raising OnSkinChanged, while ChangeSkin takes assets the caller already has.
 */
#include "src/game/SkinLoader.h"

#include <stdexcept>

#include "src/game/GameDataManager.h"
#include "src/game/SOCenter.h"

namespace Game {

void SkinLoader::Init() {
    GameDataManager& record = GameDataManager::Instance();
    std::string id = record.GetCurSkinId();
    // Without a recorded id the current assets stay as they are.
    if (id.empty()) return;
    const SingleSkinMetaModel* meta = SOCenter::Instance().SkinConfigSo->GetSkinMetaModel(id);
    if (!meta || !meta->skinAsset)
        throw std::runtime_error("the catalogue has no skin \"" + id + "\"");
    CurSkinAssetSo = meta->skinAsset;
}

void SkinLoader::ChangeSkin(const std::string& skinId, std::shared_ptr<SkinAssetSO> skinAssetSo) {
    // Id and assets are both replaced before the event, because listeners read CurSkinAssetSo in
    // their handlers.
    GameDataManager::Instance().SetCurSkinId(skinId);
    CurSkinAssetSo = std::move(skinAssetSo);
    if (!OnSkinChanged.Empty()) OnSkinChanged.Raise();
}

} // namespace Game
