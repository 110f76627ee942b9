/*
 * Starts the SDK and passes each paid-revenue callback on to analytics. The key has to be stored
 * before Init, which reads it once; Init then sets up the SDK, starts it and subscribes to the
 * revenue events of the three ad kinds. The SDK's initialized callback moves the state from
 * starting to started. Subscriptions are kept as removal functions that the destructor runs.
 */
#include "src/ads/MediationPlatform.h"

#include "engine/settings/Settings.h"
#include "sdk/ads/AdServices.h"
#include "sdk/platform/SdkServices.h"
#include "src/account/UDIDManager.h"
#include "src/foundation/ExceptionHelper.h"

namespace Pelk::Ads {

std::string& MediationPlatform::SdkKey() {
    // A function-local static is built on first use, so the key can be set before the singleton
    // exists.
    static std::string key;
    return key;
}

void MediationPlatform::UseSettings(const Engine::Settings& settings) {
    SetSdkKey(settings.GetString(kSdkKeySetting));
}

void MediationPlatform::SetSdkKey(std::string key) { SdkKey() = std::move(key); }

MediationPlatform::~MediationPlatform() {
    for (auto& remove : unsubscribe) remove();
}

std::string MediationPlatform::UserID() {
    // Falls back to the device id when no user id was given, and keeps the result, so later calls
    // return the same text.
    if (userID.empty()) userID = Pelk::Global::UDIDManager::UDID();
    return userID;
}

void MediationPlatform::Init(const std::string& userId) {
    // One start per process: a second call while the SDK is starting changes nothing.
    if (isInitialized || initing) return;
    std::shared_ptr<Sdk::Ads::AdMediationSdk> sdk = Sdk::Ads::AdServices::Current().sdk;
    // Leaves before initing is set, so Init can be called again once an SDK is available.
    if (!sdk) return;
    initing = true;
    userID = userId;
    // Subscribed before InitializeSdk, so the callback is not missed even if it comes during that
    // call.
    auto started = sdk->OnSdkInitializedEvent.Subscribe([this](const Sdk::Ads::SdkConfiguration&) {
        isInitialized = true;
        initing = false;
    });
    // The removal holds its own shared pointer, so the SDK object still exists when the destructor
    // runs it.
    unsubscribe.push_back([sdk, started] { sdk->OnSdkInitializedEvent.Unsubscribe(started); });
    sdk->SetSdkKey(SdkKey());
    // The key, the user id and the extra parameter are all handed over before the SDK starts. An
    // empty user id is not sent, though UserID can still fall back later.
    if (!userId.empty()) sdk->SetUserId(userId);
    sdk->SetExtraParameter("disable_audio_session", "true");
    sdk->InitializeSdk();
    auto revenue = [this](const std::string& unit, const Sdk::Ads::AdInfo& info) {
        OnAdRevenuePaidEvent(unit, info);
    };
    // One handler serves three separate events, so each subscription id must go back to the event
    // that issued it.
    auto a = sdk->Interstitial.OnAdRevenuePaidEvent.Subscribe(revenue);
    auto b = sdk->Rewarded.OnAdRevenuePaidEvent.Subscribe(revenue);
    auto c = sdk->OnBannerAdRevenuePaidEvent.Subscribe(revenue);
    unsubscribe.push_back([sdk, a, b, c] {
        sdk->Interstitial.OnAdRevenuePaidEvent.Unsubscribe(a);
        sdk->Rewarded.OnAdRevenuePaidEvent.Unsubscribe(b);
        sdk->OnBannerAdRevenuePaidEvent.Unsubscribe(c);
    });
}

void MediationPlatform::OnAdRevenuePaidEvent(const std::string&, const Sdk::Ads::AdInfo& info) {
    // Errors are reported here and do not reach the SDK that raised the callback.
    try {
        auto analytics = Sdk::Services::Current().analytics;
        if (!analytics) return;
        std::vector<Sdk::AppPlatform::AnalyticsParameter> parameters = {
            {"ad_platform", std::string(kVendorName)},
            {"ad_source", info.NetworkName},
            {"ad_unit_name", info.AdUnitIdentifier},
            {"ad_format", info.AdFormat},
            {"value", info.Revenue},
            {"currency", std::string("USD")}};
        // The analytics service takes no null value: a country code the SDK does not know is left out.
        std::shared_ptr<Sdk::Ads::AdMediationSdk> sdk = Sdk::Ads::AdServices::Current().sdk;
        // The configuration is read at each event, so a country code that becomes known later
        // appears from then on. Both the SDK and its configuration may be absent.
        std::optional<Sdk::Ads::SdkConfiguration> configuration =
            sdk ? sdk->GetSdkConfiguration() : std::nullopt;
        if (configuration && configuration->CountryCode)
            parameters.push_back({"max_country_code", *configuration->CountryCode});
        parameters.push_back({"creative_identifier", info.CreativeIdentifier});
        parameters.push_back({"network_placement", info.NetworkPlacement});
        analytics->LogEvent("ad_impression", parameters);
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
}

} // namespace Pelk::Ads
