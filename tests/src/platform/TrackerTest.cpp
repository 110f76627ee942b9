// The analytics facade: event naming and filtering, the record it queues for the server log, the
// behaviour log's events, and the once-per-install sends with their markers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sdk/appplatform/RecordingAppPlatform.h"
#include "sdk/attribution/RecordingAttribution.h"
#include "sdk/platform/SdkServices.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/platform/AppLogger.h"
#include "src/platform/CrashReportHelper.h"
#include "src/platform/Tracker.h"
#include "src/platform/UniversalLog.h"
#include "tests/src/platform/PlatformFixture.h"

using namespace PlatformTest;

namespace {

// Puts recording SDKs behind the facade and collects in reported what reaches the error funnel, so
// a test can look at both sides of a send: what the SDK got and what was queued for the server
// log.
class TrackerTest : public PrefsFixture {
protected:
    void SetUp() override {
        PrefsFixture::SetUp();
        Sdk::Services::Install({.availability = availability,
                                .analytics = analytics,
                                .crashReporting = crash,
                                .attribution = attribution});
        Pelk::Global::ExceptionHelper::SetCrashReporter(
            [this](std::exception_ptr e) { reported.push_back(e); });
    }
    void TearDown() override {
        // The reporter captures this fixture, so it has to be taken out before the fixture is
        // destroyed; a later error would otherwise be pushed into a dead vector.
        Pelk::Global::ExceptionHelper::SetCrashReporter(nullptr);
        Sdk::Services::Reset();
        PrefsFixture::TearDown();
    }
    // Flattens the queued records to "event/label" in queue order, so one comparison checks the
    // names, their order and that no dropped event got in. An empty label leaves a trailing slash,
    // as in "wq_group/".
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const LogEvent& e : ServerLogManager::Pending())
            names.push_back(e.event + "/" + e.label);
        return names;
    }

    Engine::Runtime runtime;
    std::shared_ptr<Sdk::AppPlatform::RecordingAvailability> availability =
        std::make_shared<Sdk::AppPlatform::RecordingAvailability>();
    std::shared_ptr<Sdk::AppPlatform::RecordingAnalytics> analytics =
        std::make_shared<Sdk::AppPlatform::RecordingAnalytics>();
    std::shared_ptr<Sdk::AppPlatform::RecordingCrashReporting> crash =
        std::make_shared<Sdk::AppPlatform::RecordingCrashReporting>();
    std::shared_ptr<Sdk::Attribution::RecordingAttribution> attribution =
        std::make_shared<Sdk::Attribution::RecordingAttribution>();
    std::vector<std::exception_ptr> reported;
};

// Twelve calls leave eight records: the four SendStr and Send calls with an empty category, event
// or label queue nothing, while ServerLog queues its record with an empty label.
TEST_F(TrackerTest, EventsAreNamedCategoryUnderscoreEventAndIncompleteOnesAreDropped) {
    using C = Tracker::Category;
    using E = Tracker::Event;
    Tracker::Send(C::SPLASH, E::LOAD, "finished");
    Tracker::Send(C::ILLUSTRATION, E::EVALUATION, "shown");
    Tracker::Send(C::MAINGAME, E::PLAYROOM, ""); // no label
    Tracker::Send(C::PUSH, E::NOTIFICATION_AUTH_STATUS, "on");
    Tracker::SendStr("ad", "passive", "");      // no label
    Tracker::SendStr("", "passive", "display"); // no category
    Tracker::SendStr("ad", "", "display");      // no event
    Tracker::SendStr("game_ad", "manual", "rewarded");
    UniversalLog::SendLogApp(UniversalLog::Label::SplashDestroy);
    UniversalLog::SendLogDialog(UniversalLog::Label::Display, "ErrorDialog");
    UniversalLog::SendLogFeedback("hello");
    Tracker::ServerLog("wq_group", ""); // the plain server log does not test for emptiness
    // The names are compared exactly as they are sent, and they do not follow the enumerator
    // spelling: ILLUSTRATION gives "Illsdtration" and EVALUATION gives "Evaluation", but SPLASH
    // and LOAD come out in lower case.
    EXPECT_EQ(Names(), (std::vector<std::string>{
                           "splash_load/finished", "Illsdtration_Evaluation/shown",
                           "push_notification_auth_status/on", "game_ad_manual/rewarded",
                           "user_behavior_app/splash_destroy", "user_behavior_dialog/display",
                           "user_behavior_feedback/send", "wq_group/"}));
    // The indices count the queued records, not the calls: 0 is the splash event, 5 the dialog and
    // 6 the feedback.
    const auto pending = ServerLogManager::Pending();
    EXPECT_EQ(pending[0].extra, Engine::Json::object()) << "an empty extras object, not none";
    EXPECT_EQ(pending[5].extra, (Engine::Json{{"dialog", "ErrorDialog"}}));
    EXPECT_EQ(pending[6].extra, (Engine::Json{{"content", "hello"}}));
    EXPECT_FALSE(pending[0].openURL);
    EXPECT_FALSE(pending[0].refer);
}

TEST_F(TrackerTest, AValueGoesIntoTheExtrasUnderValueAfterTheCallersMembers) {
    // The value argument wins over a "value" the caller already put in the extras: 7 replaces
    // "old" but keeps its place between the other two members. The null member is kept as null and
    // not left out.
    Tracker::SendStr("ad", "passive", "display", Engine::Json(7),
                     {{"ad_platform", "max"}, {"value", "old"}, {"ad_ird", nullptr}});
    Tracker::SendStr("ad", "passive", "display", Engine::Json{{"nested", true}});
    const auto pending = ServerLogManager::Pending();
    ASSERT_EQ(pending.size(), 2u);
    // Comparing the dumped text pins the order of the members as well as their values.
    EXPECT_EQ(pending[0].extra->dump(), R"({"ad_platform":"max","value":7,"ad_ird":null})");
    EXPECT_EQ(pending[1].extra->dump(), R"({"value":{"nested":true}})");
}

TEST_F(TrackerTest, TheAppLoggerLogsEnterQuitAndEachPauseReport) {
    // SetUp has to come before the notifications: it logs "enter" itself, and the three calls
    // after it give background, foreground and quit in that order.
    UniversalLog::SetUp();
    Engine::Application::NotifyPause(true);
    Engine::Application::NotifyPause(false);
    Engine::Application::NotifyQuit();
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"user_behavior_app/enter", "user_behavior_app/background",
                                        "user_behavior_app/foreground", "user_behavior_app/quit"}));
}

TEST_F(TrackerTest, AttributionOnceSendsOnceAcrossRestartsAndOnlyAfterASendThatSucceeded) {
    // The failing send comes first on purpose of the marker check: had the marker been written
    // before the SDK call, the retry below would be skipped and the event lost.
    attribution->error = std::make_exception_ptr(std::runtime_error("sdk not started"));
    EXPECT_NO_THROW(Tracker::SendAttributionOnce("day_one_retention"));
    EXPECT_EQ(reported.size(), 1u) << "the SDK's error goes to the error funnel";
    EXPECT_FALSE(Tracker::HasSendAttributionKey("day_one_retention"));

    attribution->error = nullptr;
    Tracker::SendAttributionOnce("day_one_retention");
    Tracker::SendAttributionOnce("day_one_retention");
    ResetPlatformState(); // a restart keeps the marker
    Tracker::SendAttributionOnce("day_one_retention");
    // Three calls after the error was cleared give one event. The first sends and stores the
    // marker; the second and the one after the restart find it and stop.
    ASSERT_EQ(attribution->events.size(), 1u);
    EXPECT_EQ(attribution->events[0].first, "day_one_retention");
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("af_day_one_retention"), 1);
    // An empty key is reported as already sent, although no send ever used it.
    EXPECT_TRUE(Tracker::HasSendAttributionKey(""));

    Tracker::SendSocialOnce("level_up");
    // The social marker is written even though nothing goes out, and its "fb_" prefix keeps it
    // apart from the "af_" marker of the attribution channel.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("fb_level_up"), 1);
    EXPECT_EQ(attribution->events.size(), 1u) << "the social channel sends nothing";

    // A plain send lets the SDK's error reach the caller.
    attribution->error = std::make_exception_ptr(std::runtime_error("down"));
    EXPECT_THROW(Tracker::SendAttribution("passive_ad_encount"), std::runtime_error);
}

TEST_F(TrackerTest, PlatformAnalyticsWaitForTheCheckAndTheOnceMarkerWaitsForAnAvailableSdk) {
    // With hold set the check stays open until Complete is called, so both sends below wait on the
    // same unfinished check.
    availability->hold = true;
    Tracker::SendPlatformAnalytics([] { return std::string("passive_ad_impression"); });
    Tracker::SendPlatformAnalyticsOnce([] { return std::string("day_one_retention"); });
    runtime.RunFrames(3);
    EXPECT_TRUE(analytics->events.empty()) << "held until the check ends";
    EXPECT_EQ(availability->checks, 1) << "the first wait started the check";
    availability->status = Sdk::AppPlatform::DependencyStatus::Unavailable;
    availability->Complete();
    runtime.RunFrames(3);
    EXPECT_TRUE(analytics->events.empty()) << "the SDK is not available";
    // The marker is still unset, so the once-only event may be tried again at a later launch. The
    // plain event has no such second chance: it is missing from the final list.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("firebaseAnalytics_day_one_retention"), 0);

    // A later launch with the SDK available sends it, once.
    ResetPlatformState();
    availability->hold = false;
    availability->status = Sdk::AppPlatform::DependencyStatus::Available;
    Tracker::SendPlatformAnalyticsOnce([] { return std::string("day_one_retention"); });
    Tracker::SendPlatformAnalytics(
        [] { return std::string("manual_ad_impression"); },
        [] {
            return Tracker::Parameters{{"placement", std::string("Revive")}};
        });
    // These frames let the first once-only send finish and store its marker, which the repeat
    // below has to find.
    runtime.RunFrames(3);
    Tracker::SendPlatformAnalyticsOnce([] { return std::string("day_one_retention"); });
    // A name function that throws costs only its own event: nothing escapes from the call or from
    // the frames after it, and the SDK still holds two events.
    Tracker::SendPlatformAnalytics([]() -> std::string { throw std::runtime_error("no name"); });
    runtime.RunFrames(3);
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].name, "day_one_retention");
    EXPECT_EQ(analytics->events[1].name, "manual_ad_impression");
    ASSERT_TRUE(analytics->events[1].parameters);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("firebaseAnalytics_day_one_retention"), 1);
    // Each event that reached the SDK also has a server log record, with the event name as its
    // label. The repeat and the send without a name add none.
    EXPECT_EQ(Names(), (std::vector<std::string>{"firebase_tracker/day_one_retention",
                                                 "firebase_tracker/manual_ad_impression"}));
}

TEST_F(TrackerTest, CrashReportsWaitForAvailabilityAndInitSetsTheUserIdOnceReady) {
    // Install connects the error funnel to the crash helper, so the exceptions handled below can
    // arrive in crash->reports.
    CrashReportHelper::Install();
    Pelk::Global::ExceptionHelper::Handle(std::make_exception_ptr(std::logic_error("early")));
    EXPECT_TRUE(crash->reports.empty()) << "dropped until crash reporting is available";

    // The ids are set before Init runs, because Init hands the first of them to the crash SDK as
    // the user id.
    Pelk::Global::UDIDManager::SetIds("udid-7", "auid-7");
    Engine::Task<void> init = CrashReportHelper::Init();
    runtime.RunFrames(2);
    ASSERT_TRUE(init.IsCompleted());
    EXPECT_TRUE(CrashReportHelper::InitFinished);
    EXPECT_EQ(crash->userId, "udid-7");

    // Setting the flag does not bring back the early exception: it was dropped, not queued, so
    // "late" is the one report found at the end.
    CrashReportHelper::isAvailable = true;
    Pelk::Global::ExceptionHelper::Handle(std::make_exception_ptr(std::logic_error("late")));
    CrashReportHelper::Log("a line");
    // Log keeps an SDK error to itself: the line is lost, but the caller goes on undisturbed.
    crash->error = std::make_exception_ptr(std::runtime_error("sdk down"));
    EXPECT_NO_THROW(CrashReportHelper::Log("lost"));
    // Both flags are static and outlive the fixture. They are put back before the next ASSERT,
    // which could leave the test early and pass them on to other tests.
    CrashReportHelper::isAvailable = false;
    CrashReportHelper::InitFinished = false;
    ASSERT_EQ(crash->reports.size(), 1u);
    EXPECT_EQ(crash->reports[0].message, "late");
    EXPECT_EQ(crash->logs, std::vector<std::string>{"a line"});
}

} // namespace
