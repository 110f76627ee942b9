/*
 * Writes customer ids and events as time-stamped JSON records through one file object, and raises
 * the conversion data from within Start, with no network involved.
 */
#include "sdk/attribution/DesktopAttribution.h"

#include "sdk/appplatform/DesktopAppPlatform.h"

namespace Sdk::Attribution {

// Each call raises the data again, before Start returns.
void DesktopAttribution::Start() { conversionData_.Raise(EventValues{{"status", "organic"}}); }

void DesktopAttribution::SetCustomerUserId(const std::string& id) {
    Engine::Json record = Engine::Json::object();
    record["time"] = JsonLinesFile::NowMilliseconds();
    record["customer_user_id"] = id;
    file_.Append(record);
}

// Nothing is cached here; every call asks StoredId with the same folder and file name.
std::string DesktopAttribution::GetAttributionId() {
    return AppPlatform::StoredId(dataFolder_, kIdFile);
}

void DesktopAttribution::SendEvent(const std::string& eventName, const EventValues& values) {
    Engine::Json record = Engine::Json::object();
    record["time"] = JsonLinesFile::NowMilliseconds();
    record["event"] = eventName;
    record["values"] = values;
    file_.Append(record);
}

} // namespace Sdk::Attribution
