// The push set-up with the recording messaging and notification services and a scripted Java push
// plugin: registration, the token report, the launch message, open URLs and clicks as forced records.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "sdk/appplatform/RecordingAppPlatform.h"
#include "sdk/java/JavaBridge.h"
#include "sdk/java/RecordingJavaClass.h"
#include "sdk/notifications/RecordingLocalNotifications.h"
#include "sdk/platform/SdkServices.h"
#include "src/foundation/Singleton.h"
#include "src/platform/AndroidPushManager.h"
#include "src/platform/PushManager.h"
#include "src/platform/PushNotificationManager.h"
#include "tests/src/platform/PlatformFixture.h"

using namespace PlatformTest;
using namespace Sdk::Java;

namespace {

// Runs the push front against recording services and the local server, and reads the outcome as
// log records. Setting up registers a notification channel, hands a listener to the scripted Java
// plugin and posts the token; messages and plugin calls then become "perform" or "click" records.
// Those records may already be on the server or still wait in the log manager, so the fixture
// gathers both. The front and the Android manager are singletons, so they are reset around each
// test, before the services are installed and again before they are removed.
class PushSetUpTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Pelk::Utility::SingletonRegistry::ResetAll();
        // Keeps the listener that the code under test registers, so that a test can call it as the
        // plugin would. It stays null until the registration happens.
        pushHelper->On("setAndroidPushOpenURLListener", [this](const JavaArgs& args) -> JavaValue {
            javaListener = As<JavaObjectRef>(args.at(0));
            return JavaNull{};
        });
        // The launch check later turns this address into the click record with the refer
        // "launch_check".
        pushHelper->Returns("GetLaunchPushClickOpenUrlOnlyOnce", std::string("local://launch"));
        bridge->Register(pushHelper);
        Sdk::Services::Install({.java = bridge,
                                .availability = availability,
                                .messaging = messaging,
                                .notifications = notifications});
    }
    void TearDown() override {
        // The singletons go while the services and the server are still in place.
        Pelk::Utility::SingletonRegistry::ResetAll();
        Sdk::Services::Reset();
        ServerFixture::TearDown();
    }
    // The forced push records, oldest first: those the server keeps, then those still waiting.
    std::vector<std::string> PushRecords() {
        // An upload in flight could have reached the server while its records are still pending
        // here, and they would be counted twice. Nothing is filtered afterwards: any other record
        // a test logs shows up in the result too.
        EXPECT_TRUE(Pump([] { return !ServerLogManager::isReporting(); }));
        std::vector<std::string> found;
        auto describe = [](const std::string& label, const std::optional<std::string>& url,
                           const std::optional<std::string>& refer) {
            return label + " " + url.value_or("") + (refer ? " " + *refer : "");
        };
        for (const auto& log : server.store().Logs()) {
            const Engine::Json r = Engine::ParseJson(log.record).value;
            found.push_back(describe(
                log.label, r["open_url"].is_string() ? r["open_url"].get<std::string>() : "",
                r.contains("refer") ? std::optional<std::string>(r["refer"]) : std::nullopt));
        }
        for (const LogEvent& e : ServerLogManager::Pending())
            found.push_back(describe(e.label, e.openURL, e.refer));
        return found;
    }
    PushManager& Front() {
        PushManager* front = PushManager::Instance();
        runtime.RunFrames(1); // its Start
        return *front;
    }
    static Sdk::AppPlatform::CloudMessage Message(const std::string& openUrl) {
        Sdk::AppPlatform::CloudMessage message;
        message.messageId = "m1";
        message.data = {{"open_url", openUrl}};
        return message;
    }

    // The runtime belongs to the base class and so exists before this initializer uses it.
    // Listener calls from other threads are queued for its main thread.
    std::shared_ptr<JavaBridge> bridge = std::make_shared<JavaBridge>(MainThread::Of(runtime));
    std::shared_ptr<RecordingJavaClass> pushHelper =
        std::make_shared<RecordingJavaClass>(AndroidPushManager::kPushHelperClass);
    std::shared_ptr<Sdk::AppPlatform::RecordingAvailability> availability =
        std::make_shared<Sdk::AppPlatform::RecordingAvailability>();
    std::shared_ptr<Sdk::AppPlatform::RecordingCloudMessaging> messaging =
        std::make_shared<Sdk::AppPlatform::RecordingCloudMessaging>();
    std::shared_ptr<Sdk::Notifications::RecordingLocalNotifications> notifications =
        std::make_shared<Sdk::Notifications::RecordingLocalNotifications>();
    JavaObjectRef javaListener;
};

TEST_F(PushSetUpTest, SetUpRegistersTheChannelAndListenersAndReportsTheTokenOnce) {
    // The token report waits for a device id, so the identity is set before the set-up begins.
    ReadyIdentity();
    Front().TryInit();
    ASSERT_TRUE(Pump([&] { return server.Requests("/common/push/token").size() >= 1; }));
    ASSERT_EQ(notifications->channels.size(), 1u);
    const auto& channel = notifications->channels[0];
    EXPECT_EQ(channel.id, "Pomvex Merge");
    EXPECT_EQ(channel.name, "Pomvex Merge");
    EXPECT_EQ(channel.description, "Pomvex Merge");
    EXPECT_EQ(channel.importance, 3);
    EXPECT_TRUE(javaListener) << "the plugin got the open-URL listener";
    const Engine::Json body = Body(server.Requests("/common/push/token")[0]);
    EXPECT_EQ(body["token"], "recorded-token");
    EXPECT_EQ(body["enabled"], true);
    EXPECT_EQ(body["client_id"].get<std::string>().size(), 32u);
    // Another second of frames would bring out a repeated report.
    runtime.RunFor(1);
    EXPECT_EQ(server.Requests("/common/push/token").size(), 1u);

    // A click that the plugin reports is a forced record with its refer.
    javaListener->Call("OnClickNotification",
                       {std::string("local://open_url?url=x"), std::string("notification")});
    PushManager::CheckClickNotificationActionWhenLaunch();
    EXPECT_EQ(PushRecords(), (std::vector<std::string>{"click local://open_url?url=x notification",
                                                       "click local://launch launch_check"}));
}

TEST_F(PushSetUpTest, AClickWithArgumentsOfTheWrongTypesIsReportedAndIgnoredAndTheNextOneCounts) {
    ReadyIdentity();
    Front().TryInit();
    // The listener arrives only while frames run, and the thread below needs it.
    ASSERT_TRUE(Pump([&] { return javaListener != nullptr; }));
    std::vector<std::string> reported;
    runtime.SetErrorSink([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported.push_back(e.what());
        }
    });
    // From the plugin's own thread, as the phone calls: both land in the main thread's queue.
    std::thread plugin([listener = javaListener] {
        // Numbers where texts are expected make the cast fail when the call is handled.
        listener->Call("OnClickNotification", {int32_t{5}, int32_t{6}});
        listener->Call("OnClickNotification",
                       {std::string("local://open_url?url=y"), std::string("notification")});
    });
    // Joining first ensures that both calls are queued, in this order, before the frames that
    // handle them.
    plugin.join();
    runtime.RunFrames(2);
    ASSERT_EQ(reported.size(), 1u);
    // Finding the name at position 0 is a prefix test; the rest of the message is left open.
    EXPECT_EQ(reported[0].rfind("java.lang.ClassCastException", 0), 0u) << reported[0];
    EXPECT_EQ(PushRecords(), (std::vector<std::string>{"click local://open_url?url=y notification"}));
}

TEST_F(PushSetUpTest, OnlyTheFirstMessageWithinTheWindowIsTheLaunchMessageAndANewIntentWins) {
    struct Case {
        const char* name;
        double after;
        bool launch;
    };
    // The two delays bracket the end of the window without fixing its exact length: 0.2 s is
    // inside, 0.5 s is outside.
    for (const Case c : {Case{"at 0.2 s", 0.2, true}, Case{"at 0.5 s", 0.5, false}}) {
        SCOPED_TRACE(c.name);
        // Each case starts like a new launch, with no singleton, log record or request left from
        // the one before.
        Pelk::Utility::SingletonRegistry::ResetAll();
        ServerLogManager::ResetState();
        AppPlatformHelper::ResetState();
        server.ClearRequests();
        PushManager& front = Front();
        // A remembered address must not decide whether the message of this case is performed.
        front.lastSendedOpenURL.clear();
        front.TryInit();
        runtime.RunFrames(1); // the check ends; listeners are registered now
        // The frame just run counts towards the delay, so 0.2 s leaves about 0.183 s to run.
        runtime.RunFor(c.after - 1.0 / 60);
        // The set-up may have logged records of its own, so only the difference is checked.
        const size_t before = PushRecords().size();
        messaging->Deliver(Message("local://open_url?url=first"));
        messaging->Deliver(Message("local://open_url?url=second"));
        const std::vector<std::string> records = PushRecords();
        // Two messages add at most one record: the first takes the launch place and the second
        // comes too late even inside the window.
        EXPECT_EQ(records.size(), before + (c.launch ? 1 : 0));
        if (c.launch) {
            EXPECT_EQ(records.back(), "perform local://open_url?url=first");
        }
    }
    // The plugin's new-intent URL takes precedence over the launch message; "http" is not ours.
    ASSERT_TRUE(javaListener);
    javaListener->Call("OnOpenURL", {std::string("local://open_url?url=intent")});
    // The frame lets the queued plugin call reach the manager.
    runtime.RunFrames(1);
    EXPECT_EQ(AndroidPushManager::Instance().GetLastRespondedNotificationOpenUrl(),
              "local://open_url?url=intent");
    javaListener->Call("OnOpenURL", {std::string("")}); // ignored
    EXPECT_EQ(AndroidPushManager::Instance().GetLastRespondedNotificationOpenUrl(),
              "local://open_url?url=intent");
}

TEST_F(PushSetUpTest, TheSameOpenUrlIsPerformedOnceUntilAPerformIsRequested) {
    // Set before the front exists, so that its start already finds an address to perform.
    AndroidPushManager::Instance().lastOnNewIntentOpenURL = "local://open_url?url=a";
    PushManager& front = Front(); // its start
    Engine::Application::NotifyPause(true);
    Engine::Application::NotifyPause(false); // the resume sees the same URL
    EXPECT_EQ(PushRecords(), std::vector<std::string>{"perform local://open_url?url=a"});
    std::vector<std::string> told;
    front.SetPushPerformListener(std::make_shared<SimplePushPerformListener>(
        [&](const std::string& url) { told.push_back(url); }));
    // The first request performs the known address once more, making two records; the second finds
    // nothing new to do. The listener, set after the first perform, is told once.
    front.RequestPerformIfNeed();
    front.RequestPerformIfNeed();
    EXPECT_EQ(PushRecords().size(), 2u);
    EXPECT_EQ(told, std::vector<std::string>{"local://open_url?url=a"});

    AndroidPushManager::Instance().lastOnNewIntentOpenURL = "https://example.org";
    front.OnReceiveNotificationResponse("");
    EXPECT_EQ(PushRecords().size(), 2u) << "only the app's own links are performed";
}

TEST_F(PushSetUpTest, WithoutADeviceIdTheTokenReportGivesUpAfterNineWaits) {
    Front().TryInit();
    // The nine waits add up to 3 × 45 = 135 seconds on the manual clock, so 140 passes the last of
    // them.
    runtime.RunFor(140); // 3 + 6 + ... + 27 seconds of waits
    ReadyIdentity();     // too late: the report has given up
    // A tenth wait of 30 seconds would end at 165; running on to 170 shows that there is none.
    runtime.RunFor(30);
    runtime.RunFrames(5);
    EXPECT_EQ(server.Requests("/common/push/token").size(), 0u);
}

TEST_F(PushSetUpTest, ClearingNotificationsWithoutSetUpCancelsAllAndLeavesThePushFront) {
    // Scheduling works through the static call alone, with no set-up before it.
    PushManager::SendNotification("title", "text", "{}", 1'700'000'000'000);
    ASSERT_EQ(notifications->scheduled.size(), 1u);
    EXPECT_EQ(notifications->scheduled[0].second.smallIcon, "icon_anroid_notification_small");
    Game::Manager::PushNotificationManager::ClearNotification();
    runtime.RunFrames(1);
    EXPECT_EQ(notifications->cancelAllCalls, 1);
    EXPECT_TRUE(notifications->scheduled.empty());
    // The front exists after the clearing, but merely as an object: the availability count of zero
    // below shows that its set-up never began.
    ASSERT_TRUE(PushManager::Instance());
    EXPECT_EQ(PushManager::Instance()->gameObject().name(), "PushManager");
    EXPECT_EQ(availability->checks, 0) << "nothing set the push service up";
}

} // namespace
