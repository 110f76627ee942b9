#pragma once
// Pelk::Utility::PlayerSwitches: the player's sound-effect and vibration switches as the foundation
// reads them (each already false while an ad silences it). The settings store
// (Game::Manager::SettingManager) installs itself here when it is linked into the program; until then
// both read on, the settings store's own default. Main thread only.
#include <functional>

namespace Pelk::Utility {

class PlayerSwitches {
public:
    struct Source {
        std::function<bool()> isSoundEffectOpen{};
        std::function<bool()> isVibrationOpen{};
    };

    static void Install(Source source);
    static bool IsSoundEffectOpen();
    static bool IsVibrationOpen();
};

} // namespace Pelk::Utility
