#pragma once
// SkinColorScheme: the interface colours of a skin — background, panels, accent (buttons, big
// numbers), text and the text on accent buttons — taken from the skin's assets ("colorScheme" of
// the catalogue). A colour the skin does not name keeps the neutral scheme's. Main thread only.
#include <memory>

#include "engine/core/Math.h"

namespace Game {

class SkinAssetSO;

struct SkinColorScheme {
    Engine::Color backgroundColor{1.0f, 0.96f, 0.88f, 1};
    Engine::Color panelColor{1.0f, 1.0f, 1.0f, 1};
    Engine::Color accentColor{0.95f, 0.5f, 0.25f, 1};
    Engine::Color textColor{0.3f, 0.22f, 0.16f, 1};
    Engine::Color buttonTextColor{1, 1, 1, 1};

    // The scheme of a skin's assets; the neutral scheme without a skin.
    static SkinColorScheme For(const std::shared_ptr<SkinAssetSO>& skinAsset);
    // The scheme of the current skin.
    static SkinColorScheme Current();
};

} // namespace Game
