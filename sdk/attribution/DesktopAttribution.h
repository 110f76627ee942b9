#pragma once
// Sdk::Attribution::DesktopAttribution: the attribution SDK on the desktop (stands in for the attribution
// SDK on this platform). Its id of this install is made once per data folder (file attribution_id); the
// customer user id and every event go to attribution_events.jsonl; a desktop install is organic, which
// Start reports as the conversion data {"status": "organic"}. Main thread only.
#include <filesystem>

#include "sdk/attribution/AttributionSdk.h"
#include "sdk/platform/JsonLinesFile.h"

namespace Sdk::Attribution {

class DesktopAttribution : public AttributionSdk {
public:
    static constexpr const char* kIdFile = "attribution_id";
    static constexpr const char* kFile = "attribution_events.jsonl";

    explicit DesktopAttribution(std::filesystem::path dataFolder)
        : dataFolder_(std::move(dataFolder)), file_(dataFolder_ / kFile) {}

    void Start() override;
    void SetCustomerUserId(const std::string& id) override;
    std::string GetAttributionId() override;
    void SendEvent(const std::string& eventName, const EventValues& values) override;
    Engine::Event<const EventValues&>& conversionDataReceived() override { return conversionData_; }

private:
    std::filesystem::path dataFolder_;
    JsonLinesFile file_;
    Engine::Event<const EventValues&> conversionData_;
};

} // namespace Sdk::Attribution
