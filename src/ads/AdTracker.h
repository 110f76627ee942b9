#pragma once
// AdTracker: how the ad module reaches the analytics facade: the ad logs with their ordered extras,
// and an event name sent to attribution, the social channel and the app-platform analytics. Each
// send is one step whose error is reported, so that a failing analytics call never stops an ad
// flow. Main thread only.
#include <string>
#include <utility>
#include <vector>

namespace Pelk::Ads {

class AdTracker {
public:
    using Extras = std::vector<std::pair<std::string, std::string>>;

    static void SendStr(const std::string& category, const std::string& eventName,
                        const std::string& label, const Extras& extra);
    // Tracker.SendAttribution with no values, Tracker.SendSocial, then Tracker.SendPlatformAnalytics
    // with the name, in this order; an error of one is reported and the next still runs.
    static void SendThreeWays(const std::string& eventName);
};

} // namespace Pelk::Ads
