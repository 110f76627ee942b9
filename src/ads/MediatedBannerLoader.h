#pragma once
// MediatedBannerLoader: the bottom banner of one ad unit of the mediation SDK, created hidden at once
// (not adaptive, on a transparent background) and shown, hidden or destroyed on request; a destroyed
// banner is made again by the next show. Main thread only.
#include <memory>
#include <string>

#include "sdk/ads/AdMediationSdk.h"
#include "src/ads/BaseBannerLoader.h"

namespace Pelk::Ads {

class MediatedBannerLoader : public BaseBannerLoader {
public:
    explicit MediatedBannerLoader(const std::string& adUnitId);
    ~MediatedBannerLoader() override;

    void InitializeBannerAds();
    bool IsReady() override { return true; }
    void ShowBanner() override;
    void HideBanner() override;
    void AntiRegistered() override;

    bool hasInitialized = false;

private:
    std::shared_ptr<Sdk::Ads::AdMediationSdk> sdk;
    unsigned long revenueSubscription = 0;
};

} // namespace Pelk::Ads
