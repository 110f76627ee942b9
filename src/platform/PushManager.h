#pragma once
// PushManager: the push set-up's front, a scene singleton kept across scene loads. When it starts and at
// every return to the foreground it looks for the open URL of the push that opened the app; one that
// begins with "local:" is logged once to the server log (event "push", label "perform", a forced
// record) and told to the perform listener when one is set. Notification clicks that the Java plugin
// reports are logged as "push" / "click". Nothing in the system starts the set-up (TryInit); the A/B
// values reach it through PushNotificationManager::ClearNotification. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "src/foundation/SingletonMono.h"

// Told when a push open URL is performed.
class IPushPerformListener {
public:
    virtual ~IPushPerformListener() = default;
    virtual void OnReceiveNotificationResponse(const std::string& openURL) = 0;
};

class SimplePushPerformListener : public IPushPerformListener {
public:
    explicit SimplePushPerformListener(std::function<void(const std::string&)> callback)
        : callback(std::move(callback)) {}
    void OnReceiveNotificationResponse(const std::string& openURL) override {
        if (callback) callback(openURL);
    }
    std::function<void(const std::string&)> callback;
};

class PushManager : public Pelk::Utility::SingletonMono<PushManager> {
public:
    static constexpr const char* kTypeFullName = "PushManager";
    enum class NotificationAuthStatus : int32_t { Authorized = 0, Denied = 1, NotDetermined = 2 };

    std::shared_ptr<IPushPerformListener> pushPerformListeners;
    std::string lastSendedOpenURL;
    bool performFlag = false;

    void Start() override;
    void OnApplicationPause(bool paused) override;

    void TryInit();
    static void RegisterClickNotificationListener();
    void OnReceiveNotificationResponseInternal(bool requestIfNeed);
    void OnReceiveNotificationResponse(const std::string& /*unusedMsg*/) {
        OnReceiveNotificationResponseInternal(false);
    }
    void RequestPerformIfNeed();
    void SetPushPerformListener(std::shared_ptr<IPushPerformListener> listener) {
        pushPerformListeners = std::move(listener);
    }
    std::optional<std::string> GetLastPushOpenUrl();
    static void SendPushPerformLog(const std::string& openURL);
    static void OnClickNotificationAction(const std::string& openUrl, const std::string& refer,
                                          const std::string& platform = {});
    static void CheckClickNotificationActionWhenLaunch();
    static void SendNotification(const std::string& title, const std::string& text,
                                 const std::string& customDataJson, int64_t fireTimeMilliseconds);
    void ClearLocalNotification();
    NotificationAuthStatus GetNotificationAuthStatus() const {
        return NotificationAuthStatus::Authorized;
    }
    void RequestDeviceTokenAuthorizationAndReport() {}
    void ReportPushAuthStatus() {}
    void TryRequestNotificationAuth() {}
};
