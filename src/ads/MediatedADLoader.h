#pragma once
// MediatedADLoader: the loader of one full-screen ad unit of the mediation SDK. It loads as soon as
// it exists, keeps an ad loaded (again after every show, and after a load failure with a pause that
// doubles from 2 s up to 64 s), and turns the SDK's callbacks into one completion per show. The SDK's
// callbacks of one ad type are shared by all its ad units: this loader acts only on those of its own
// ad unit. It writes the ad log and reports revenue. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/rx/Disposable.h"
#include "sdk/ads/AdMediationSdk.h"
#include "src/ads/BaseADLoader.h"

namespace Pelk::Ads {

class MediatedADLoader : public BaseADLoader {
public:
    // The attribution platform's name handed to the revenue bridge (a neutral stand-in value).
    static constexpr const char* kAttributionPlatform = "standin_attribution";

    MediatedADLoader(ADPlacement placement, ADType type, const std::string& adUnitId);
    ~MediatedADLoader() override;

    bool IsRewardedAdReady() override;
    bool IsInterstitialReady() override;
    void ShowRewardedAd(std::function<void(bool)> closeHandler) override;
    void ShowInterstitial(std::function<void(bool)> closeHandler) override;
    void LoadRewardedAd();
    void LoadInterstitial();
    std::optional<std::string> GetPlatform() override { return netWorkName; }
    std::optional<std::string> GetIlrd() override;
    void AntiRegistered() override;

    // The pause before the next load after `attempt` failures in a row: 2^min(6, attempt) seconds.
    static double RetryDelaySeconds(int attempt);

    std::function<void(bool)> closeHandler;
    bool isRewardedAdReceivedReward = false;
    std::optional<std::string> netWorkName;
    std::optional<Sdk::Ads::AdInfo> currentAdInfo;
    int rewardedAdRetryAttempt = 0;
    int interstitialsRetryAttempt = 0;

private:
    void InitializeRewardedAds();
    void InitializeInterstitialAds();
    void Subscribe(Sdk::Ads::FullscreenAdEvents& events, bool rewarded);
    std::string OwnId() const;
    bool Mine(const std::string& adUnitId) const;
    void Load();
    // Runs the show's completion once: it is taken before it runs.
    void Complete(bool result);

    void OnLoaded(const Sdk::Ads::AdInfo& info);
    void OnLoadFailed(const Sdk::Ads::ErrorInfo& error);
    void OnHidden(const Sdk::Ads::AdInfo& info);
    void OnDisplayFailed(const Sdk::Ads::ErrorInfo& error, const Sdk::Ads::AdInfo& info);
    void OnRevenuePaid(const Sdk::Ads::AdInfo& info);

    std::shared_ptr<Sdk::Ads::AdMediationSdk> sdk;
    std::vector<std::function<void()>> unsubscribe;
    Engine::Disposable retryTimer;
};

} // namespace Pelk::Ads
