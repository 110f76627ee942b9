#pragma once
// ADConfigItem: the configuration of the manual (rewarded) or the passive (interstitial) ads: per
// source the ad ids of each ad type, and the mediation list that says what to load, in order.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/json/Json.h"
#include "src/ads/ADMediationItem.h"

namespace Pelk::Ads {

struct ADConfigItem {
    bool Disable = false; // nothing reads it
    // Source name -> ad id entry (kept as read; turned into an AdIDItem when a loader is built).
    std::optional<Engine::Json> RewardVideo;
    std::optional<Engine::Json> Interstitial;
    std::optional<std::vector<std::optional<ADMediationItem>>> Mediation;
    int32_t CountdownInterval = 0; // nothing reads it
    int32_t RetryBaseInterval = 0; // nothing reads it
};

POMVEX_JSON_FIELDS(ADConfigItem, (Disable, "disable"), (RewardVideo, "reward_video"),
                   (Interstitial, "interstitial"), (Mediation, "mediation"),
                   (CountdownInterval, "count_down_interval"),
                   (RetryBaseInterval, "retry_base_interval"))

} // namespace Pelk::Ads
