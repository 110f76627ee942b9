/*
 * Answers each request for a common parameter by asking the owning service at that moment; nothing
 * is cached here, so a changed value shows in the next call.
 */
#include "src/platform/CommonParamValues.h"

#include "src/account/ABManager.h"
#include "src/account/AppConfigManager.h"
#include "src/account/UDIDManager.h"
#include "src/platform/JailbreakDetection.h"
#include "src/platform/Tracker.h"

std::string CommonParamValues::AUID() { return Pelk::Global::UDIDManager::AUID(); }

std::string CommonParamValues::UDID() { return Pelk::Global::UDIDManager::UDID(); }

std::string CommonParamValues::AttributionId() { return Tracker::AttributionId(); }

bool CommonParamValues::IsJailbroken() { return JailbreakDetection::IsJailbroken(); }

// Yields one name and value pair per local key, in the order localAllKeys gives them. Pairs are
// not merged, so two keys that map to one query name would both appear.
std::vector<std::pair<std::string, std::optional<std::string>>> CommonParamValues::ABQueryValues() {
    using Game::Manager::ABManager;
    std::vector<std::pair<std::string, std::optional<std::string>>> values;
    for (const std::string& key : ABManager::localAllKeys())
        values.emplace_back(ABManager::RetServeQueryStringKey(key),
                            ABManager::RetServeQueryStringValue(key));
    return values;
}

std::vector<std::string> CommonParamValues::IPsList() {
    return Pelk::Global::AppConfigManager::IPsList();
}
