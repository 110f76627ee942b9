#pragma once
// Sdk::Ads::RecordingAdRevenueBridge: a revenue bridge for tests (stands in for the outside revenue
// bridge on this platform): keeps every report in order; throws `error` when set. Main thread only.
#include <exception>
#include <string>
#include <vector>

#include "sdk/ads/AdRevenueBridge.h"

namespace Sdk::Ads {

class RecordingAdRevenueBridge : public AdRevenueBridge {
public:
    struct Report {
        AdInfo adInfo;
        std::string attributionPlatform;
        std::string attributionUserId;
    };
    std::vector<Report> reports;
    std::exception_ptr error;

    void ReportAdRevenue(const AdInfo& adInfo, const std::string& attributionPlatform,
                         const std::string& attributionUserId) override {
        if (error) std::rethrow_exception(error);
        reports.push_back({adInfo, attributionPlatform, attributionUserId});
    }
};

} // namespace Sdk::Ads
