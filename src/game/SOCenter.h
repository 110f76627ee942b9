#pragma once
// SOCenter: the game's data catalogue (merge settings and skins), loaded once from the asset
// service under the key "SOCenter" and shared read-only for the rest of the process.
#include <memory>

#include "src/game/GameConfigSO.h"
#include "src/game/SkinConfigSO.h"

namespace Game {

class PrefabSO {}; // an empty data asset; nothing reads it

class SOCenter {
public:
    std::shared_ptr<GameConfigSO> GameConfigSo;
    std::shared_ptr<PrefabSO> PrefabSO_;
    std::shared_ptr<SkinConfigSO> SkinConfigSo;

    // The catalogue, loaded synchronously on first use; throws when the asset service has no
    // "SOCenter" (the start-up step that needs it then fails and offers a retry).
    static SOCenter& Instance();
    static bool IsLoaded() { return instance != nullptr; }
    // Replaces the held catalogue (the content loader at start-up; tests). Null drops it.
    static void Set(std::shared_ptr<SOCenter> catalogue) { instance = std::move(catalogue); }
    void Init() {}

private:
    static inline std::shared_ptr<SOCenter> instance;
};

} // namespace Game
