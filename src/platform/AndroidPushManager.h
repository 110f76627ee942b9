#pragma once
// AndroidPushManager: the push set-up's SDK and Java side. It binds the cloud-messaging service of the
// app-platform SDK (message-received event, device token) and the maker's Java push plugin
// ("com.pelk.module.push.AndroidPushHelper", its open-URL listener), registers the notification channel
// and reports the push token to "/common/push/token". It remembers the push message that opened the
// app (the first one within 0.3 s of registering) and the open URL of the last new intent, and forwards
// local notifications to the engine's local-notification service. Plain singleton; main thread only
// (the plugin's calls reach its proxy on the main thread).
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/async/Task.h"
#include "engine/core/Event.h"
#include "sdk/appplatform/CloudMessaging.h"
#include "sdk/notifications/LocalNotifications.h"
#include "src/foundation/Singleton.h"

class AndroidPushManager : public Pelk::Utility::Singleton<AndroidPushManager> {
public:
    static constexpr const char* kPushHelperClass = "com.pelk.module.push.AndroidPushHelper";
    static constexpr const char* kOpenURLListener =
        "com.pelk.module.push.IAndroidPushOpenURLListener";
    static constexpr const char* kSmallIcon = "icon_anroid_notification_small";
    static constexpr double kLaunchMessageWindowSeconds = 0.3;

    std::optional<Sdk::AppPlatform::CloudMessage> lastMessageReceivedEventArgs;
    std::optional<std::string> lastOnNewIntentOpenURL;
    float registerMessagingListenersTime = 0;
    std::function<void(std::pair<std::string, std::string>)> OnClickNotificationAction;

    // Started and not awaited: the availability check, then listeners, channel and token report.
    Engine::Task<void> Init();
    void RegisterMessagingListeners();
    void RegisterAndroidPushOpenURLListener();
    void RegisterNotificationChannel(const std::string& id, const std::string& name);
    // Waits for the device id (3, 6, ... 27 s, nine times at most), asks for the token and reports
    // it; a failure is tried again after 8 and 16 s.
    Engine::Task<void> TryGetAndroidReportToken();
    // Starts the token POST; an error in starting it is tried again up to five times.
    Engine::Task<void> ReportToken(std::string token);
    void OnMessageReceived(const Sdk::AppPlatform::CloudMessage& args);
    std::optional<std::string> GetLastRespondedNotificationOpenUrl();
    std::string GetLaunchPushClickOpenUrl();
    std::string GetLaunchPushClickOpenUrlOnlyOnce();
    static void SendNotification(const std::string& title, const std::string& text,
                                 const std::string& customDataJson, int64_t fireTimeMilliseconds);
    void ClearLocalNotification();
    std::optional<Sdk::Notifications::NotificationIntent> GetLastNotificationIntent();
    const std::optional<Sdk::AppPlatform::CloudMessage>& GetLastMessageReceivedEventArgs() const {
        return lastMessageReceivedEventArgs;
    }
    void OnNotificationReceivedCallback(const std::string& /*data*/) {}

protected:
    AndroidPushManager();
    friend class Pelk::Utility::Singleton<AndroidPushManager>;
    void OnDestroy() override;

private:
    std::string CallPushHelper(const char* method);
    Engine::Event<const Sdk::AppPlatform::CloudMessage&>::Id messageSubscription = 0;
    std::shared_ptr<Sdk::AppPlatform::CloudMessaging> subscribedMessaging;
};
