#pragma once
// SkinLoader: the current skin, which decides the look of the board, the pieces, the evolution
// chart and the music. Lives in memory only; start-up always selects "Pomvex". Main thread only.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "src/game/SkinAssetSO.h"

namespace Game {

class SkinLoader {
public:
    static inline std::shared_ptr<SkinAssetSO> CurSkinAssetSo;
    static inline Engine::Event<> OnSkinChanged;

    // Selects the record's skin ("Pomvex"); throws std::runtime_error when the catalogue lacks it.
    static void Init();
    static void ChangeSkin(const std::string& skinId, std::shared_ptr<SkinAssetSO> skinAssetSo);
};

} // namespace Game
