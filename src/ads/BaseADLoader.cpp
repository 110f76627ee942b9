/*
 * Directs the shared show, readiness and logging requests to the rewarded or interstitial methods
 * of the derived loader, chosen by Type. A show first asks whether the ad is ready, then hands the
 * completion to the derived class and logs the impression. Log entries draw their platform and ad
 * record from the derived class at the moment they are sent.
 */
#include "src/ads/BaseADLoader.h"

#include "src/ads/ADManager.h"

namespace Pelk::Ads {

BaseADLoader::BaseADLoader(ADPlacement placement, ADType type, const std::string& adUnitId,
                           std::string sourceName, bool isMediation)
    : placement(placement),
      isMediation(isMediation),
      sourceName(std::move(sourceName)),
      Type(type) {
    // Runs in the body because SetIdForType reads Type. During construction the virtual setters
    // resolve to this class, so an override in a derived class is not reached from here.
    SetIdForType(adUnitId);
}

void BaseADLoader::SetIdForType(const std::string& adUnitId) {
    if (Type == ADType::RewardedVideo) SetRewardedAdUnitId(adUnitId);
    if (Type == ADType::Interstitial) SetInterstitialAdUnitId(adUnitId);
}

bool BaseADLoader::IsReady() {
    if (Type == ADType::Interstitial) return IsInterstitialReady();
    if (Type == ADType::RewardedVideo) return IsRewardedAdReady();
    return false;
}

void BaseADLoader::Show(std::function<void(bool)> closeHandler) {
    if (Type == ADType::RewardedVideo && IsRewardedAdReady()) {
        // The caller's handler runs before the finish log, and that log is written only for a
        // rewarded close. The lambda keeps this, so the loader must outlive the show.
        auto completion = [this, handler = std::move(closeHandler)](bool rewarded) {
            if (handler) handler(rewarded);
            if (rewarded) SendLog("rewarded_video_finish");
        };
        ShowRewardedAd(std::move(completion));
        SendLog("rewarded_video_impression");
        return;
    }
    if (Type == ADType::Interstitial && IsInterstitialReady()) {
        // The handler goes through unwrapped, as an interstitial has no finish log.
        ShowInterstitial(std::move(closeHandler));
        SendLog("interstitial_impression");
        return;
    }
    // With nothing ready the handler is called with false before Show returns, so callers must
    // expect it synchronously. Neither branch above has moved it by then.
    if (closeHandler) closeHandler(false);
}

void BaseADLoader::SendLog(const std::string& label) {
    // The source name is passed only for mediated loaders; others send null.
    ADManager::SendLog(ToLogText(placement), label, GetPlatform(),
                       isMediation ? std::optional<std::string>(sourceName) : std::nullopt,
                       GetIlrd());
}

} // namespace Pelk::Ads
