#pragma once
// The ad services of a test: the recording mediation SDK and revenue bridge installed, the shipped
// SDK key and check-id salt in use, the ad facade's state of a new process. Start runs the ad
// manager's start over the built-in configuration (no game server: the one fetch fails at once) and
// runs the clock until both full-screen ads are loaded. Make it after the test's runtime: the SDK
// delivers its callbacks in that runtime's frames.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/loop/Runtime.h"
#include "engine/settings/Settings.h"
#include "sdk/ads/AdServices.h"
#include "sdk/ads/RecordingAdRevenueBridge.h"
#include "sdk/ads/RecordingAdSdk.h"
#include "src/ads/ADHelper.h"
#include "src/ads/ADManager.h"
#include "src/ads/AdConfigHelper.h"
#include "src/ads/BuiltInAdIds.h"
#include "src/ads/MediationPlatform.h"
#include "tests/support/ShippedSettings.h"

namespace AdTest {

using TestSupport::ShippedSettings;

// The check-id salt the game ships with, which the game server is given too.
inline std::string ShippedSalt() {
    return ShippedSettings().GetString(Pelk::Ads::AdConfigHelper::kSaltSetting);
}

class AdTestKit {
public:
    std::shared_ptr<Sdk::Ads::RecordingAdSdk> sdk = std::make_shared<Sdk::Ads::RecordingAdSdk>();
    std::shared_ptr<Sdk::Ads::RecordingAdRevenueBridge> bridge =
        std::make_shared<Sdk::Ads::RecordingAdRevenueBridge>();

    AdTestKit() {
        const Engine::Settings settings = ShippedSettings();
        Pelk::Ads::AdConfigHelper::UseSettings(settings);
        Pelk::Ads::MediationPlatform::UseSettings(settings);
        Pelk::Ads::ADHelper::ResetState();
        Sdk::Ads::AdServices::Install({sdk, bridge});
    }
    ~AdTestKit() {
        Sdk::Ads::AdServices::Reset();
        Pelk::Ads::ADHelper::ResetState();
    }
    AdTestKit(const AdTestKit&) = delete;
    AdTestKit& operator=(const AdTestKit&) = delete;

    // The ad manager's start, then the clock until the built-in ad units hold an ad.
    void Start(Engine::Runtime& rt, double seconds = 1.5) {
        Pelk::Ads::ADManager::Instance().Initialize(true).Forget();
        rt.RunFor(seconds);
    }

    static std::string ManualId() { return Pelk::Ads::BuiltInAdIds::ManualId; }
    static std::string PassiveId() { return Pelk::Ads::BuiltInAdIds::PassiveId; }
    int RewardedShows() const { return sdk->CountOf("ShowRewardedAd"); }
    int InterstitialShows() const { return sdk->CountOf("ShowInterstitial"); }
};

} // namespace AdTest
