#pragma once
// MediationPlatform: starts the ad mediation SDK once per process with the SDK key (a setting,
// "ad_sdk_key", never logged), the user id and its extra parameter, and reports the revenue of every
// ad of every type to the app-platform analytics as "ad_impression". Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "sdk/ads/AdMediationSdk.h"
#include "src/ads/IAdPlatform.h"
#include "src/foundation/Singleton.h"

namespace Engine {
class Settings;
}

namespace Pelk::Ads {

class MediationPlatform : public Pelk::Utility::Singleton<MediationPlatform>, public IAdPlatform {
public:
    static constexpr const char* kSdkKeySetting = "ad_sdk_key";
    // The mediation SDK's name sent as "ad_platform" (a neutral stand-in value).
    static constexpr const char* kVendorName = "standin_mediation";

    static void UseSettings(const Engine::Settings& settings);
    static void SetSdkKey(std::string key);

    // Starts the SDK unless it has started or is starting.
    void Init(const std::string& userId);
    std::string UserID();
    bool IsInitialized() const override { return isInitialized; }
    void SetDebugMode(bool) override {}

    void OnAdRevenuePaidEvent(const std::string& adUnitId, const Sdk::Ads::AdInfo& adInfo);

    std::string userID;
    bool isInitialized = false;

private:
    friend class Pelk::Utility::Singleton<MediationPlatform>;
    MediationPlatform() = default;
    ~MediationPlatform() override;
    static std::string& SdkKey();

    bool initing = false;
    std::vector<std::function<void()>> unsubscribe;
};

} // namespace Pelk::Ads
