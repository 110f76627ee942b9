#pragma once
// Sdk::Ads::AdRevenueBridge: the ad network's revenue bridge to an attribution platform (stands in for
// the outside revenue bridge on this platform): one report per paid impression. May throw. Main thread
// only.
#include <string>

#include "sdk/ads/AdMediationSdk.h"

namespace Sdk::Ads {

class AdRevenueBridge {
public:
    virtual ~AdRevenueBridge() = default;
    virtual void ReportAdRevenue(const AdInfo& adInfo, const std::string& attributionPlatform,
                                 const std::string& attributionUserId) = 0;
};

} // namespace Sdk::Ads
