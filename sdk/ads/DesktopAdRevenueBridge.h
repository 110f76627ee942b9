#pragma once
// Sdk::Ads::DesktopAdRevenueBridge: the ad network's revenue bridge on the desktop (stands in for the
// outside revenue bridge on this platform): every paid impression it is handed goes, with the
// attribution platform and user id, as one JSON line to ad_revenue.jsonl in the data folder. Main
// thread only.
#include <filesystem>
#include <string>

#include "sdk/ads/AdRevenueBridge.h"
#include "sdk/platform/JsonLinesFile.h"

namespace Sdk::Ads {

class DesktopAdRevenueBridge : public AdRevenueBridge {
public:
    static constexpr const char* kFile = "ad_revenue.jsonl";

    explicit DesktopAdRevenueBridge(const std::filesystem::path& dataFolder)
        : file_(dataFolder / kFile) {}

    void ReportAdRevenue(const AdInfo& adInfo, const std::string& attributionPlatform,
                         const std::string& attributionUserId) override;

private:
    JsonLinesFile file_;
};

} // namespace Sdk::Ads
