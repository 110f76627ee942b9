#include "src/ads/ADHelper.h"

namespace Pelk::Ads {

void ADHelper::TryShow(PassiveADPlacementType, std::function<void(bool)> closeHandler, std::function<void()>,
                       std::function<void()>) {
    if (closeHandler) closeHandler(false);
}

void ADHelper::TryShow(ManualADPlacementType, std::function<void(bool)> closeHandler, std::function<void()>,
                       std::function<void()>) {
    if (closeHandler) closeHandler(false);
}

bool ADHelper::TryShowBanner(bool) { return false; }

void ADHelper::HideBanner(bool) {}

void ADHelper::Save() {}

}  // namespace Pelk::Ads
