#pragma once
// ADHelper: the ad facade the game asks for interstitials and rewarded videos. Until the ad
// services land it shows nothing and answers every request at once, with "no ad was ready" (false)
// unless told otherwise.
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
                        std::function<void()> displayCallback = {},
                        std::function<void()> manualNotReadyCallback = {});
    // Rewarded request; the completion gets true when the reward was earned.
    static void TryShow(ManualADPlacementType type, std::function<void(bool)> closeHandler = {},
                        std::function<void()> displayCallback = {},
                        std::function<void()> manualNotReadyCallback = {});
    static bool TryShowBanner(bool isTemp);
    static void HideBanner(bool isTemp);
    // The save pass: writes the ad counters when they were loaded (none are kept yet).
    static void Save();

    // The placements asked for in this process, oldest first ("InnerGame", "Shake", ...).
    static std::vector<std::string>& Requests();
    // What the stand-in answers every request with: false ("no ad was ready", the default) or
    // true (watched / closed), so that the paths after a watched video can run.
    static void AnswerRequestsWith(bool result);
};

} // namespace Pelk::Ads
