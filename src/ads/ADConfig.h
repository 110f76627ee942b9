#pragma once
// ADConfig: the ad configuration, the payload of the game server's "c_advertise_config" reply and
// the stored document of the next launch.
#include <optional>

#include "engine/json/Json.h"
#include "src/ads/ADConfigItem.h"
#include "src/ads/BannerConfigItem.h"

namespace Pelk::Ads {

struct ADConfig {
    std::optional<ADConfigItem> PassiveAd;
    std::optional<ADConfigItem> ManualAd;
    std::optional<BannerConfigItem> BannerAd;
};

POMVEX_JSON_FIELDS(ADConfig, (PassiveAd, "passive_ad"), (ManualAd, "manual_ad"),
                   (BannerAd, "banner_ad"))

} // namespace Pelk::Ads
