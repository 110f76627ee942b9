#pragma once
// Sdk::Attribution::RecordingAttribution: a scriptable attribution SDK for tests (stands in for the
// attribution SDK on this platform): the id it answers, an error every call throws when set, and a record
// of the customer user id and the events. Main thread only.
#include <exception>
#include <utility>
#include <vector>

#include "sdk/attribution/AttributionSdk.h"

namespace Sdk::Attribution {

class RecordingAttribution : public AttributionSdk {
public:
    std::string attributionId = "recorded-attribution-id";
    std::exception_ptr error;
    bool started = false;
    std::string customerUserId;
    std::vector<std::pair<std::string, EventValues>> events;
    int idRequests = 0;

    void Start() override {
        Fail();
        started = true;
    }
    void SetCustomerUserId(const std::string& id) override {
        Fail();
        customerUserId = id;
    }
    std::string GetAttributionId() override {
        ++idRequests;
        Fail();
        return attributionId;
    }
    void SendEvent(const std::string& eventName, const EventValues& values) override {
        Fail();
        events.emplace_back(eventName, values);
    }
    Engine::Event<const EventValues&>& conversionDataReceived() override { return conversionData_; }
    void DeliverConversionData(const EventValues& data) { conversionData_.Raise(data); }

private:
    void Fail() const {
        if (error) std::rethrow_exception(error);
    }
    Engine::Event<const EventValues&> conversionData_;
};

} // namespace Sdk::Attribution
