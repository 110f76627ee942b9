#pragma once
// Sdk::Notifications::DesktopLocalNotifications: the local-notification service on the desktop (stands
// in for the platform's notification service on this platform). A desktop shows no phone notifications:
// channels, scheduled notifications and cancellations are written to notifications.jsonl, and no
// notification ever opens the app. Main thread only.
#include <filesystem>

#include "sdk/notifications/LocalNotifications.h"
#include "sdk/platform/JsonLinesFile.h"

namespace Sdk::Notifications {

class DesktopLocalNotifications : public LocalNotifications {
public:
    static constexpr const char* kFile = "notifications.jsonl";
    explicit DesktopLocalNotifications(const std::filesystem::path& dataFolder)
        : file_(dataFolder / kFile) {}

    void RegisterChannel(const NotificationChannel& channel) override;
    int32_t SendNotification(const LocalNotification& notification,
                             const std::string& channelId) override;
    void CancelAllNotifications() override;
    std::optional<NotificationIntent> GetLastNotificationIntent() override { return std::nullopt; }

private:
    JsonLinesFile file_;
    int32_t nextId_ = 1;
};

} // namespace Sdk::Notifications
