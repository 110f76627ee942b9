#pragma once
// ADHelper: the ad facade the game asks for interstitials and rewarded videos. Until the ad
// services land it answers every request with "no ad was ready" (false) and shows nothing.
#include <functional>
#include <string>
#include <vector>

namespace Pelk::Ads {

class ADHelper {
public:
    enum class PassiveADPlacementType { debug, GameOver, InnerGame };
    enum class ManualADPlacementType { Debug, Revive, Shake };

    // Gated interstitial request; the completion gets true when the ad was closed or skipped by the gate.
    static void TryShow(PassiveADPlacementType type, std::function<void(bool)> closeHandler = {},
                        std::function<void()> displayCallback = {}, std::function<void()> manualNotReadyCallback = {});
    // Rewarded request; the completion gets true when the reward was earned.
    static void TryShow(ManualADPlacementType type, std::function<void(bool)> closeHandler = {},
                        std::function<void()> displayCallback = {}, std::function<void()> manualNotReadyCallback = {});
    static bool TryShowBanner(bool isTemp);
    static void HideBanner(bool isTemp);
    // The save pass: writes the ad counters when they were loaded (none are kept yet).
    static void Save();

    // The placements asked for in this process, oldest first ("InnerGame", "Shake", ...).
    static std::vector<std::string>& Requests();
};

}  // namespace Pelk::Ads
