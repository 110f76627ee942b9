#pragma once
// BannerConfigItem: the configuration of the bottom banner: per source its ad id entry, and the
// mediation list.
#include <optional>
#include <vector>

#include "engine/json/Json.h"
#include "src/ads/ADMediationItem.h"

namespace Pelk::Ads {

struct BannerConfigItem {
    bool Disable = false; // nothing reads it
    std::optional<Engine::Json> BannerVideo;
    std::optional<std::vector<std::optional<ADMediationItem>>> Mediation;
};

POMVEX_JSON_FIELDS(BannerConfigItem, (Disable, "disable"), (BannerVideo, "banner_video"),
                   (Mediation, "mediation"))

} // namespace Pelk::Ads
