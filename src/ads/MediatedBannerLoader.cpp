/*
 * Creates one banner in the SDK and forwards show, hide and destroy to it by ad unit id.
 * hasInitialized tells whether the banner currently exists and guards the SDK calls: the
 * constructor normally sets it, AntiRegistered clears it, and ShowBanner creates the banner again
 * when it is clear.
 */
#include "src/ads/MediatedBannerLoader.h"

#include "sdk/ads/AdServices.h"

namespace Pelk::Ads {

MediatedBannerLoader::MediatedBannerLoader(const std::string& adUnitId)
    : sdk(Sdk::Ads::AdServices::Current().sdk) {
    SetBannerAdUnitId(adUnitId);
    InitializeBannerAds();
}

MediatedBannerLoader::~MediatedBannerLoader() {
    if (sdk && revenueSubscription)
        sdk->OnBannerAdRevenuePaidEvent.Unsubscribe(revenueSubscription);
}

void MediatedBannerLoader::InitializeBannerAds() {
    const std::string id = BannerAdUnitId();
    // Returns with hasInitialized unchanged when there is no id or SDK, so a later ShowBanner
    // tries again.
    if (id.empty() || hasInitialized || !sdk) return;
    sdk->CreateBanner(id, Sdk::Ads::BannerPosition::BottomCenter);
    sdk->SetBannerExtraParameter(id, "adaptive_banner", "false");
    sdk->SetBannerBackgroundColor(id, Sdk::Ads::BannerColor{0, 0, 0, 0});
    // The platform object reports banner revenue; the loader's own callback does nothing.
    if (!revenueSubscription)
        revenueSubscription = sdk->OnBannerAdRevenuePaidEvent.Subscribe(
            [](const std::string&, const Sdk::Ads::AdInfo&) {});
    hasInitialized = true;
}

void MediatedBannerLoader::ShowBanner() {
    if (!hasInitialized) InitializeBannerAds();
    // Creation may have been declined, in which case sdk can be null and must not be used.
    if (!hasInitialized) return;
    sdk->ShowBanner(BannerAdUnitId());
}

void MediatedBannerLoader::HideBanner() {
    if (hasInitialized) sdk->HideBanner(BannerAdUnitId());
}

void MediatedBannerLoader::AntiRegistered() {
    if (!hasInitialized) return;
    sdk->DestroyBanner(BannerAdUnitId());
    hasInitialized = false;
}

} // namespace Pelk::Ads
