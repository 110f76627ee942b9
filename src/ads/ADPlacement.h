#pragma once
// ADPlacement: who asks for a full-screen ad: the player (Manual, a rewarded video) or the app on its
// own (Passive, an interstitial). Its text in the ad logs is "manual" or "passive".
#include <string>

namespace Pelk::Ads {

enum class ADPlacement : int { Manual = 0, Passive = 1 };

inline std::string ToLogText(ADPlacement placement) {
    return placement == ADPlacement::Passive ? "passive" : "manual";
}

} // namespace Pelk::Ads
