#pragma once
// Sdk::AppPlatform::CloudMessaging: the cloud-messaging service of the app-platform SDK (stands in for
// the app-platform SDK on this platform): the device's push token, topic subscriptions and the event of a
// received message with its data map. Messages are raised on the main thread. Main thread only.
#include <map>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Event.h"

namespace Sdk::AppPlatform {

struct CloudMessage {
    std::string messageId;
    std::string from;
    std::map<std::string, std::string> data;
    bool notificationOpened = false;
};

class CloudMessaging {
public:
    virtual ~CloudMessaging() = default;
    // The device's token; fails when the service cannot give one.
    virtual Engine::Task<std::string> GetTokenAsync() = 0;
    virtual Engine::Task<void> SubscribeAsync(const std::string& topic) = 0;
    virtual Engine::Event<const CloudMessage&>& messageReceived() = 0;
};

} // namespace Sdk::AppPlatform
