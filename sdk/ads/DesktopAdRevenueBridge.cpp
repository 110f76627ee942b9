/*
 * Flattens one ad record and its attribution arguments into a single JSON object and hands it to
 * the file member, once per call.
 */
#include "sdk/ads/DesktopAdRevenueBridge.h"

namespace Sdk::Ads {

void DesktopAdRevenueBridge::ReportAdRevenue(const AdInfo& adInfo,
                                             const std::string& attributionPlatform,
                                             const std::string& attributionUserId) {
    Engine::Json record = Engine::Json::object();
    record["time"] = JsonLinesFile::NowMilliseconds();
    record["attribution_platform"] = attributionPlatform;
    record["attribution_user_id"] = attributionUserId;
    record["ad_unit"] = adInfo.AdUnitIdentifier;
    record["ad_format"] = adInfo.AdFormat;
    record["network"] = adInfo.NetworkName;
    record["network_placement"] = adInfo.NetworkPlacement;
    record["creative"] = adInfo.CreativeIdentifier;
    // An absent placement still gets its key, with a default-constructed Json as value, so each
    // record has the same keys.
    record["placement"] = adInfo.Placement ? Engine::Json(*adInfo.Placement) : Engine::Json();
    record["revenue"] = adInfo.Revenue;
    // Fixed, because AdInfo gives its revenue in US dollars.
    record["currency"] = "USD";
    file_.Append(record);
}

} // namespace Sdk::Ads
