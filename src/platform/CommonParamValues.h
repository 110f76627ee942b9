#pragma once
// CommonParamValues: the common query parameters' values that the account and platform services
// own, for URLHelper: the ids of UDIDManager, the A/B values of ABManager, the attribution id of
// Tracker, the rooted flag of JailbreakDetection and the fallback addresses of AppConfigManager.
// The start-up installs it as URLHelper's value source. Main thread only.
#include "src/net/URLHelper.h"

class CommonParamValues : public Pelk::Global::URLHelper::ValueSource {
public:
    std::string AUID() override;
    std::string UDID() override;
    std::string AttributionId() override;
    bool IsJailbroken() override;
    std::vector<std::pair<std::string, std::optional<std::string>>> ABQueryValues() override;
    std::vector<std::string> IPsList() override;
};
