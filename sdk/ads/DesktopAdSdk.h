#pragma once
// Sdk::Ads::DesktopAdSdk: the ad mediation SDK of the desktop game (stands in for the outside
// mediation SDK on this platform). Every ad unit fills after a second, with zero revenue from the
// network "desktop-fake". A full-screen ad is a placeholder the player sees over the game: "Test ad -
// not real", a countdown and a Close button. A rewarded video grants its reward when the countdown
// ends (5 s); closing it earlier earns nothing. An interstitial closes itself after 3 s. While it
// shows, the app is reported paused and game time stands still, as on a phone. A shown banner is a
// grey bar at the bottom of the window, 50 density-independent pixels high. A desktop is no tablet,
// and its density is the display's: a density-independent pixel is the desktop's logical pixel,
// 1/96 inch, so the density is the display's dots per inch over 96.
//
// Presets (the environment variable POMVEX_AD_PRESET) let a person see the other paths: "nofill"
// (every load fails with no fill), "fail-display" (every show fails) and "never-start" (the SDK never
// reports its start). Main thread only; make it after the runtime.
#include <string>

#include "engine/core/Ref.h"
#include "sdk/ads/RecordingAdSdk.h"

namespace Engine {
class GameObject;
}

namespace Sdk::Ads {

class DesktopAdSdk : public RecordingAdSdk {
public:
    static constexpr const char* kPresetVariable = "POMVEX_AD_PRESET";

    struct Options {
        double fillSeconds = 1;
        double rewardedSeconds = 5;
        double interstitialSeconds = 3;
        std::string preset; // "", "nofill", "fail-display" or "never-start"
    };
    explicit DesktopAdSdk(Options options);
    ~DesktopAdSdk() override;

    float GetScreenDensity() const override;
    bool IsTablet() const override { return false; }
    // The options with the preset named by POMVEX_AD_PRESET.
    static Options FromEnvironment();

    // The placeholder's Close button (also for tests and scripted players).
    void PressClose();
    bool IsPlaceholderShowing() const;
    bool IsBannerBarShowing() const;

protected:
    void OnShowStarted(const std::string& adUnitId, bool rewarded, double seconds) override;
    void OnShowEnded(const std::string& adUnitId) override;
    void OnBannerShown(const std::string& adUnitId, bool shown) override;

private:
    std::string showingUnit_;
    Engine::Ref<Engine::GameObject> placeholder_;
    Engine::Ref<Engine::GameObject> bannerBar_;
    double savedTimeScale_ = 1;
};

} // namespace Sdk::Ads
