#pragma once
// Sdk::Ads::AdServices: the ad mediation SDK and the revenue bridge in use (stand in for the outside
// ad services on this platform), chosen once at start-up: the desktop game installs the desktop back
// end, tests a recording fake. Null: the device has no ad SDK. Main thread only.
#include <memory>

#include "sdk/ads/AdMediationSdk.h"
#include "sdk/ads/AdRevenueBridge.h"

namespace Sdk::Ads {

struct AdServiceSet {
    std::shared_ptr<AdMediationSdk> sdk{};
    std::shared_ptr<AdRevenueBridge> revenueBridge{};
};

class AdServices {
public:
    static void Install(AdServiceSet services);
    static void Reset() { Install({}); }
    static const AdServiceSet& Current();
    // The SDK, or null.
    static AdMediationSdk* Sdk() { return Current().sdk.get(); }
};

} // namespace Sdk::Ads
