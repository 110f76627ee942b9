#pragma once
// Sdk::Notifications::LocalNotifications: the engine's local-notification service on Android (stands in
// for the platform's notification service on this platform): channels, scheduled notifications with
// intent data, cancel all, and the intent of the notification that opened the app. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

namespace Sdk::Notifications {

struct NotificationChannel {
    std::string id;
    std::string name;
    int32_t importance = 3; // the service's default importance
    std::string description;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    int64_t fireTimeMilliseconds = 0; // UTC milliseconds since 1970
    std::string intentData;
};

struct NotificationIntent {
    int32_t id = 0;
    std::string intentData;
};

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Schedules the notification on the channel; the id of the scheduled notification.
    virtual int32_t SendNotification(const LocalNotification& notification,
                                     const std::string& channelId) = 0;
    // Cancels every scheduled and shown notification.
    virtual void CancelAllNotifications() = 0;
    virtual std::optional<NotificationIntent> GetLastNotificationIntent() = 0;
};

} // namespace Sdk::Notifications
