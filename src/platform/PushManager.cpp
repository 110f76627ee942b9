/*
 * Finds the open URL of the last answered push at start and at each resume, logs it and passes it
 * to the listener. OnReceiveNotificationResponseInternal is the one path for this;
 * lastSendedOpenURL holds back repeats and performFlag allows one deliberate repeat. Clicks take a
 * separate path, from the registered action or the launch check to OnClickNotificationAction, and
 * end in a log record.
 */
#include "src/platform/PushManager.h"

#include "src/foundation/ExceptionHelper.h"
#include "src/platform/AndroidPushManager.h"
#include "src/platform/Tracker.h"

namespace {

using Pelk::Global::ExceptionHelper;

// Call this from a catch block only: elsewhere std::current_exception() is null.
void HandleError() {
    ExceptionHelper::Handle(std::current_exception(), ExceptionHelper::UploadMode::UPLOAD_IF_NEED);
}

} // namespace

void PushManager::Start() {
    gameObject().SetName("PushManager");
    OnReceiveNotificationResponseInternal(false);
}

void PushManager::OnApplicationPause(bool paused) {
    if (!paused) OnReceiveNotificationResponseInternal(false);
}

void PushManager::TryInit() {
    try {
        // The click action is in place before Init runs, so a click reported during the set-up
        // finds it.
        RegisterClickNotificationListener();
        AndroidPushManager::Instance().Init().Forget();
    } catch (...) {
        HandleError();
    }
}

void PushManager::RegisterClickNotificationListener() {
    AndroidPushManager::Instance().OnClickNotificationAction =
        [](std::pair<std::string, std::string> click) {
            OnClickNotificationAction(click.first, click.second);
        };
}

void PushManager::OnReceiveNotificationResponseInternal(bool requestIfNeed) {
    try {
        const std::optional<std::string> openURL = GetLastPushOpenUrl();
        if (!openURL || openURL->empty() || openURL->rfind("local:", 0) != 0) return;
        if (*openURL == lastSendedOpenURL && !requestIfNeed) return;
        // Remembered before the log and the listener run, so if one of them throws, the next
        // resume does not send the same URL again.
        lastSendedOpenURL = *openURL;
        SendPushPerformLog(*openURL);
        if (pushPerformListeners) pushPerformListeners->OnReceiveNotificationResponse(*openURL);
    } catch (...) {
        HandleError();
    }
}

void PushManager::RequestPerformIfNeed() {
    if (performFlag) return;
    // The flag is used up even when no URL is found. Passing true sends a URL already seen at
    // Start once more, which lets a listener set later hear of it.
    performFlag = true;
    OnReceiveNotificationResponseInternal(true);
}

std::optional<std::string> PushManager::GetLastPushOpenUrl() {
    try {
        return AndroidPushManager::Instance().GetLastRespondedNotificationOpenUrl();
    } catch (...) {
        // A failed lookup is reported here and then looks like no URL, so the caller just stops.
        ExceptionHelper::Handle(std::current_exception());
        return std::nullopt;
    }
}

void PushManager::SendPushPerformLog(const std::string& openURL) {
    LogEvent record = LogEvent::Make("push", "perform");
    record.openURL = openURL;
    Tracker::ForceServerLog(std::move(record));
}

void PushManager::OnClickNotificationAction(const std::string& openUrl, const std::string& refer,
                                            const std::string& /*platform*/) {
    LogEvent record = LogEvent::Make("push", "click");
    record.openURL = openUrl;
    record.refer = refer;
    Tracker::ForceServerLog(std::move(record));
}

void PushManager::CheckClickNotificationActionWhenLaunch() {
    const std::string url = AndroidPushManager::Instance().GetLaunchPushClickOpenUrlOnlyOnce();
    if (!url.empty()) OnClickNotificationAction(url, "launch_check");
}

void PushManager::SendNotification(const std::string& title, const std::string& text,
                                   const std::string& customDataJson,
                                   int64_t fireTimeMilliseconds) {
    AndroidPushManager::SendNotification(title, text, customDataJson, fireTimeMilliseconds);
}

void PushManager::ClearLocalNotification() {
    AndroidPushManager::Instance().ClearLocalNotification();
}
