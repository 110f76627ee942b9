/*
 * Keeps IsShowing in step with the show, hide and destroy calls it forwards to the derived loader.
 */
#include "src/ads/BaseBannerLoader.h"

namespace Pelk::Ads {

bool BaseBannerLoader::Show() {
    // A second Show without a Hide or Destroy between them returns false and leaves the banner
    // alone.
    if (IsShowing || !IsReady()) return false;
    ShowBanner();
    IsShowing = true;
    return true;
}

void BaseBannerLoader::Hide() {
    HideBanner();
    IsShowing = false;
}

void BaseBannerLoader::Destroy() {
    AntiRegistered();
    IsShowing = false;
}

} // namespace Pelk::Ads
