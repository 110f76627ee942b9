/*
 * Brings push messages, notification clicks and the device token into the app, and passes local
 * notifications on to the engine. Init waits for the app-platform SDK, then subscribes to
 * messages, gives the Java plugin a listener, registers the channel and starts the token report,
 * which goes on by itself. Incoming messages and intents land in two stored fields, from which
 * GetLastRespondedNotificationOpenUrl answers. The launch queries ask the Java plugin instead, and
 * their errors reach the caller.
 */
#include "src/platform/AndroidPushManager.h"

#include <memory>

#include "engine/async/Scheduler.h"
#include "engine/json/Json.h"
#include "engine/loop/Time.h"
#include "sdk/platform/SdkServices.h"
#include "src/account/UDIDManager.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/net/NetworkHelper.h"
#include "src/net/URLHelper.h"
#include "src/platform/AppPlatformHelper.h"
#include "src/platform/PushManager.h"

namespace {

using Pelk::Global::ExceptionHelper;

// Call it from inside a catch block: elsewhere std::current_exception is null and there is no
// error to hand on.
void HandleError() {
    ExceptionHelper::Handle(std::current_exception(), ExceptionHelper::UploadMode::UPLOAD_IF_NEED);
}

// Throws instead of returning null, so callers use the result without a check.
std::shared_ptr<Sdk::Java::JavaBridge> Bridge() {
    auto bridge = Sdk::Services::Current().java;
    if (!bridge)
        throw Sdk::Java::JavaException("java.lang.UnsatisfiedLinkError",
                                       "no Java runtime on this device");
    return bridge;
}

// An argument missing from the call reads as empty text, so no index runs past the end.
std::string TextArg(const Sdk::Java::JavaArgs& args, size_t index) {
    return index < args.size() ? Sdk::Java::As<std::string>(args[index]) : std::string();
}

} // namespace

AndroidPushManager::AndroidPushManager()
    : registerMessagingListenersTime(static_cast<float>(Engine::Time::time())) {}

// The subscribed handler holds a bare this, so it has to go when the object does; an id of 0 means
// nothing was subscribed.
void AndroidPushManager::OnDestroy() {
    if (subscribedMessaging && messageSubscription != 0)
        subscribedMessaging->messageReceived().Unsubscribe(messageSubscription);
}

Engine::Task<void> AndroidPushManager::Init() {
    try {
        AppPlatformHelper::Init();
        co_await AppPlatformHelper::WaitInitFinish();
        if (!AppPlatformHelper::isAvailable) co_return;
        // Stamped again because the wait above may outlast the launch window, and before
        // subscribing so that the first message is measured from here. An error in a step below
        // skips the rest: without a Java bridge neither the channel nor the token report is
        // reached.
        registerMessagingListenersTime = static_cast<float>(Engine::Time::time());
        RegisterMessagingListeners();
        RegisterAndroidPushOpenURLListener();
        const std::string appName = Pelk::Utility::BaseUtilities::AppName();
        RegisterNotificationChannel(appName, appName);
        TryGetAndroidReportToken().Forget();
    } catch (...) {
        HandleError();
    }
}

void AndroidPushManager::RegisterMessagingListeners() {
    auto messaging = Sdk::Services::Current().messaging;
    if (!messaging) throw std::runtime_error("no cloud-messaging service on this device");
    // Drops the earlier subscription, so registering again does not handle a message twice. The
    // null check comes first, so a missing service leaves the old subscription in place.
    if (subscribedMessaging && messageSubscription != 0)
        subscribedMessaging->messageReceived().Unsubscribe(messageSubscription);
    subscribedMessaging = messaging;
    messageSubscription = messaging->messageReceived().Subscribe(
        [this](const Sdk::AppPlatform::CloudMessage& message) { OnMessageReceived(message); });
}

void AndroidPushManager::RegisterAndroidPushOpenURLListener() {
    auto bridge = Bridge();
    std::shared_ptr<Sdk::Java::JavaProxy> listener = bridge->MakeProxy(kOpenURLListener);
    listener->On("OnOpenURL", [](const Sdk::Java::JavaArgs& args) {
        const std::string openURL = TextArg(args, 0);
        if (!openURL.empty()) Instance().lastOnNewIntentOpenURL = openURL;
    });
    // The action is copied now: one assigned to OnClickNotificationAction later is not called
    // until the listener is registered again.
    listener->On("OnClickNotification",
                 [action = OnClickNotificationAction](const Sdk::Java::JavaArgs& args) {
                     if (action) action({TextArg(args, 0), TextArg(args, 1)});
                 });
    auto helper = bridge->FindClass(kPushHelperClass);
    const Sdk::Java::JavaObjectRef made = helper->New({});
    // Moves the listener away, so both handlers must be set before this.
    helper->CallStatic("setAndroidPushOpenURLListener",
                       {Sdk::Java::JavaObjectRef(std::move(listener))});
}

void AndroidPushManager::RegisterNotificationChannel(const std::string& id,
                                                     const std::string& name) {
    if (auto notifications = Sdk::Services::Current().notifications)
        notifications->RegisterChannel({id, name, 3, name});
}

Engine::Task<void> AndroidPushManager::TryGetAndroidReportToken() {
    int udidEmptyCount = 0;
    int failCount = 0;
    for (;;) {
        if (Pelk::Global::UDIDManager::UDID().empty()) {
            udidEmptyCount += 1;
            // The tenth empty reading gives up, after waits of 3 + 6 + ... + 27 = 135 s in all.
            if (udidEmptyCount > 9) co_return;
            co_await Engine::Delay(udidEmptyCount * 3.0, Engine::TimeKind::Unscaled);
            continue;
        }
        // C++ allows no co_await inside a catch handler, so this flag carries the failure out to
        // the delay below.
        bool failed = false;
        try {
            auto messaging = Sdk::Services::Current().messaging;
            if (!messaging) throw std::runtime_error("no cloud-messaging service on this device");
            std::string token = co_await messaging->GetTokenAsync();
            // The report retries on its own, apart from failCount. An empty token ends this loop
            // too, and ReportToken then sends nothing.
            ReportToken(std::move(token)).Forget();
            co_return;
        } catch (...) {
            failed = true;
        }
        if (failed) {
            failCount += 1;
            if (failCount > 2) co_return;
            co_await Engine::Delay(failCount * 8.0, Engine::TimeKind::Unscaled);
        }
    }
}

Engine::Task<void> AndroidPushManager::ReportToken(std::string token) {
    if (token.empty()) co_return;
    constexpr int MAX_RETRY = 5;
    for (int retryCount = 0;; ++retryCount) {
        bool started = false;
        try {
            auto body = std::make_shared<Engine::Json>(Engine::Json::object());
            (*body)["token"] = token;
            (*body)["enabled"] = true;
            // With no callbacks the outcome of the POST is not seen here; an exception while
            // starting it is what leads to another try.
            Pelk::Network::NetworkHelper::EasyPost(Pelk::Global::URLHelper::PUSH_TOKEN, body,
                                                   nullptr, nullptr);
            started = true;
        } catch (...) {}
        // Failed starts at retryCount 0 to 4 wait 2, 12, 22, 32 and 42 s; the sixth, at 5, gives
        // up.
        if (started || retryCount >= MAX_RETRY) co_return;
        co_await Engine::Delay((2000.0 + 10000.0 * retryCount) / 1000.0,
                               Engine::TimeKind::Unscaled);
    }
}

void AndroidPushManager::OnMessageReceived(const Sdk::AppPlatform::CloudMessage& args) {
    try {
        if (lastMessageReceivedEventArgs) return;
        const double since = Engine::Time::time() - registerMessagingListenersTime;
        // Registered at 5.0 s, a message at 5.2 s counts as the one that opened the app, and one
        // at 5.5 s is ignored.
        if (since >= kLaunchMessageWindowSeconds) return;
        // GetLastRespondedNotificationOpenUrl looks at this field first, so an older intent URL
        // would hide the one in this message.
        lastOnNewIntentOpenURL.reset();
        lastMessageReceivedEventArgs = args;
        // The message is stored before this call so that the front can already read it; with no
        // front yet it simply stays stored.
        if (PushManager* front = PushManager::Instance())
            front->OnReceiveNotificationResponseInternal(false);
    } catch (...) {
        ExceptionHelper::Handle(std::current_exception());
    }
}

std::optional<std::string> AndroidPushManager::GetLastRespondedNotificationOpenUrl() {
    try {
        // An intent that came after the launch message wins, since storing that message cleared
        // the earlier URL.
        if (lastOnNewIntentOpenURL) return lastOnNewIntentOpenURL;
        if (lastMessageReceivedEventArgs && !lastMessageReceivedEventArgs->data.empty()) {
            const auto found = lastMessageReceivedEventArgs->data.find("open_url");
            if (found != lastMessageReceivedEventArgs->data.end()) return found->second;
        }
    } catch (...) {
        ExceptionHelper::Handle(std::current_exception());
    }
    return std::nullopt;
}

std::string AndroidPushManager::CallPushHelper(const char* method) {
    auto helper = Bridge()->FindClass(kPushHelperClass);
    const Sdk::Java::JavaObjectRef made = helper->New({});
    return Sdk::Java::As<std::string>(helper->CallStatic(method, {}));
}

std::string AndroidPushManager::GetLaunchPushClickOpenUrl() {
    return CallPushHelper("GetLaunchPushClickOpenUrl");
}

std::string AndroidPushManager::GetLaunchPushClickOpenUrlOnlyOnce() {
    return CallPushHelper("GetLaunchPushClickOpenUrlOnlyOnce");
}

void AndroidPushManager::SendNotification(const std::string& title, const std::string& text,
                                          const std::string& customDataJson,
                                          int64_t fireTimeMilliseconds) {
    auto notifications = Sdk::Services::Current().notifications;
    if (!notifications) return;
    Sdk::Notifications::LocalNotification notification;
    notification.title = title;
    notification.text = text;
    notification.smallIcon = kSmallIcon;
    notification.fireTimeMilliseconds = fireTimeMilliseconds;
    notification.intentData = customDataJson;
    // The channel is named by the app name, the same value Init registers as its id; the two must
    // stay equal.
    notifications->SendNotification(notification, Pelk::Utility::BaseUtilities::AppName());
}

void AndroidPushManager::ClearLocalNotification() {
    if (auto notifications = Sdk::Services::Current().notifications)
        notifications->CancelAllNotifications();
}

std::optional<Sdk::Notifications::NotificationIntent>
AndroidPushManager::GetLastNotificationIntent() {
    auto notifications = Sdk::Services::Current().notifications;
    return notifications ? notifications->GetLastNotificationIntent() : std::nullopt;
}
