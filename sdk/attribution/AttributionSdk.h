#pragma once
// Sdk::Attribution::AttributionSdk: the attribution SDK (stands in for the attribution SDK on this
// platform): start, the customer user id, the SDK's id of this install, events with a map of texts, and
// the conversion data of the install (raised on the main thread once known). Calls may throw; the
// system's callers say which errors they pass on. Main thread only.
#include <map>
#include <string>

#include "engine/core/Event.h"

namespace Sdk::Attribution {

using EventValues = std::map<std::string, std::string>;

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    virtual void Start() = 0;
    virtual void SetCustomerUserId(const std::string& id) = 0;
    // The SDK's id of this install; empty while it has none.
    virtual std::string GetAttributionId() = 0;
    virtual void SendEvent(const std::string& eventName, const EventValues& values) = 0;
    virtual Engine::Event<const EventValues&>& conversionDataReceived() = 0;
};

} // namespace Sdk::Attribution
