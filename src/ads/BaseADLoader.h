#pragma once
// BaseADLoader: what every full-screen loader shares: its placement, source and ad type, the show
// request with its impression log, and the ad log with the loader's platform and ad record.
// Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "src/ads/ADPlacement.h"
#include "src/ads/ADType.h"
#include "src/ads/IADLoader.h"

namespace Pelk::Ads {

class BaseADLoader : public IADLoader {
public:
    BaseADLoader(ADPlacement placement, ADType type, const std::string& adUnitId,
                 std::string sourceName, bool isMediation);

    void Show(std::function<void(bool)> closeHandler) override;
    bool IsReady() override;
    virtual std::string RewardedAdUnitId() const { return rewardedAdUnitId; }
    virtual void SetRewardedAdUnitId(const std::string& id) { rewardedAdUnitId = id; }
    virtual std::string InterstitialAdUnitId() const { return interstitialAdUnitId; }
    virtual void SetInterstitialAdUnitId(const std::string& id) { interstitialAdUnitId = id; }
    // The ad log of this loader's placement, with its platform, source and ad record.
    virtual void SendLog(const std::string& label);

    virtual std::optional<std::string> GetPlatform() = 0;
    virtual std::optional<std::string> GetIlrd() = 0;
    virtual void ShowRewardedAd(std::function<void(bool)> closeHandler) = 0;
    virtual void ShowInterstitial(std::function<void(bool)> closeHandler) = 0;
    virtual bool IsRewardedAdReady() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void AntiRegistered() = 0;

    ADPlacement placement;
    bool isMediation;
    std::string sourceName;
    ADType Type;

protected:
    // Sets the ad unit id that matches Type; other types keep none.
    void SetIdForType(const std::string& adUnitId);

private:
    std::string rewardedAdUnitId;
    std::string interstitialAdUnitId;
};

} // namespace Pelk::Ads
