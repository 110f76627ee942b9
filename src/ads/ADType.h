#pragma once
// ADType: the kind of an ad in the ad configuration ("type" of a mediation item).
#include <cstdint>

namespace Pelk::Ads {

enum class ADType : int32_t {
    Unkonwn = -100,
    Interstitial = 0,
    RewardedVideo = 1,
    Banner = 2,
    Batch = 3,
};

// The type of a configuration number; a number that names no type reads as Unkonwn.
inline ADType ADTypeFromNumber(int32_t number) {
    switch (number) {
        case 0:
        case 1:
        case 2:
        case 3:
            return static_cast<ADType>(number);
        default:
            return ADType::Unkonwn;
    }
}

} // namespace Pelk::Ads
