#pragma once
// Sdk::Ads::AdMediationSdk: the ad mediation SDK (stands in for the outside mediation SDK on this
// platform): start with a key, a user id and extra parameters, load, readiness and show of
// interstitials and rewarded videos by ad unit id, one bottom banner per ad unit, and the SDK's
// callbacks. Every callback of a full-screen ad type is shared by all ad units of that type: its
// first argument is the ad unit id, and a subscriber filters on it itself. Callbacks never run inside
// the call that caused them; they arrive later, on the main thread. Main thread only.
#include <optional>
#include <string>

#include "engine/core/Event.h"

namespace Sdk::Ads {

// The SDK's record of one ad.
struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat; // "interstitial", "rewarded" or "banner"
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string CreativeIdentifier;
    std::optional<std::string> Placement; // the placement name given to the show; never one here
    double Revenue = 0.0;                 // in US dollars
};

struct ErrorInfo {
    int Code = 0;
    std::string Message;
};

struct Reward {
    std::string Label;
    int Amount = 0;
};

struct SdkConfiguration {
    std::optional<std::string> CountryCode;
};

enum class BannerPosition { BottomCenter };

struct BannerColor {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const BannerColor&) const = default;
};

// The SDK's error codes. Only NoFill is fixed by the mediation service; the others are this SDK's.
namespace ErrorCode {
constexpr int NoFill = 204;
constexpr int InternalError = 1;
constexpr int NetworkError = 2;
constexpr int Timeout = 3;
constexpr int InvalidAdUnit = 4;
constexpr int NotInitialized = 5;
constexpr int NotReady = 6;
constexpr int AlreadyShowing = 7;
constexpr int DisplayError = 8;
} // namespace ErrorCode

// The SDK's name of an error code ("NoFill", "Timeout", ...), or its decimal number when unnamed.
std::string ErrorCodeName(int code);

// The callbacks of one full-screen ad type (interstitials or rewarded videos).
struct FullscreenAdEvents {
    Engine::Event<const std::string&, const AdInfo&> OnAdLoadedEvent;
    Engine::Event<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
    Engine::Event<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    Engine::Event<const std::string&, const AdInfo&> OnAdClickedEvent;
    Engine::Event<const std::string&, const AdInfo&> OnAdHiddenEvent;
    Engine::Event<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    Engine::Event<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    // Rewarded videos only.
    Engine::Event<const std::string&, const Reward&, const AdInfo&> OnAdReceivedRewardEvent;
};

class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;

    // Start.
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetExtraParameter(const std::string& key, const std::string& value) = 0;
    virtual void SetHasUserConsent(bool consent) = 0;
    // Starts the SDK without naming ad units; OnSdkInitializedEvent follows once per process.
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    // None before the start.
    virtual std::optional<SdkConfiguration> GetSdkConfiguration() const = 0;

    // The screen as the SDK reports it: pixels per density-independent pixel (0 when unknown),
    // and whether the device is a tablet.
    virtual float GetScreenDensity() const = 0;
    virtual bool IsTablet() const = 0;

    // Interstitials.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId,
                                  const std::optional<std::string>& placement = std::nullopt,
                                  const std::optional<std::string>& customData = std::nullopt) = 0;

    // Rewarded videos.
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId,
                                const std::optional<std::string>& placement = std::nullopt,
                                const std::optional<std::string>& customData = std::nullopt) = 0;

    // Banners: created hidden.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, BannerColor color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    Engine::Event<const SdkConfiguration&> OnSdkInitializedEvent;
    FullscreenAdEvents Interstitial;
    FullscreenAdEvents Rewarded;
    Engine::Event<const std::string&, const AdInfo&> OnBannerAdRevenuePaidEvent;
};

} // namespace Sdk::Ads
