#pragma once
// Sdk::Notifications::RecordingLocalNotifications: a recording local-notification service for tests
// (stands in for the platform's notification service on this platform): channels, scheduled
// notifications (cancel all empties them and is counted), and a scripted intent of the notification that
// opened the app. Main thread only.
#include <utility>
#include <vector>

#include "sdk/notifications/LocalNotifications.h"

namespace Sdk::Notifications {

class RecordingLocalNotifications : public LocalNotifications {
public:
    std::vector<NotificationChannel> channels;
    std::vector<std::pair<std::string, LocalNotification>> scheduled; // (channel id, notification)
    int cancelAllCalls = 0;
    std::optional<NotificationIntent> lastIntent;

    void RegisterChannel(const NotificationChannel& channel) override {
        channels.push_back(channel);
    }
    int32_t SendNotification(const LocalNotification& notification,
                             const std::string& channelId) override {
        scheduled.emplace_back(channelId, notification);
        return static_cast<int32_t>(scheduled.size());
    }
    void CancelAllNotifications() override {
        ++cancelAllCalls;
        scheduled.clear();
    }
    std::optional<NotificationIntent> GetLastNotificationIntent() override { return lastIntent; }
};

} // namespace Sdk::Notifications
