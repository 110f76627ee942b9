// The start-up chain end to end: the game's own start against the game server on loopback, on the
// real clock. A fresh install reaches the main scene within a bound, after the splash's floor, with
// the server seeing the chain's requests in their order; each awaited step that fails once brings
// up the retry dialog, whose button runs the chain again to the end without doubling what must
// happen once; the time synchronisation's three attempts; a failure after the splash scene is gone
// still shows its dialog; a socket reply that never comes holds the chain only for its time-out.
#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "sdk/ads/AdServices.h"
#include "sdk/ads/DesktopAdRevenueBridge.h"
#include "src/game/MainSceneCenter.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/startup/SplashPresenter.h"
#include "tests/app/StartUpFixture.h"

namespace StartUpTest {
namespace {

using PomvexServer::ScriptedReply;

// The paths of the HTTP requests, in the order the server took them, each path once.
std::vector<std::string> FirstSeen(const std::vector<PomvexServer::RecordedRequest>& requests) {
    std::vector<std::string> paths;
    for (const auto& r : requests)
        if (std::find(paths.begin(), paths.end(), r.path) == paths.end()) paths.push_back(r.path);
    return paths;
}

int MainSceneHubs() {
    return static_cast<int>(Engine::World::Current().FindObjectsOfType<MainSceneCenter>().size());
}

bool Interactive() {
    MainSceneCenter* hub = Engine::World::Current().FindObjectOfType<MainSceneCenter>();
    return !StartUpFixture::SplashUp() && hub && hub->GameState == GameState::WaitingStart;
}

class StartUp : public StartUpFixture {};

TEST_F(StartUp, AFreshInstallReachesTheMainSceneAfterTheSplashFloorWithTheRequestsInOrder) {
    Boot();
    ASSERT_TRUE(SplashUp());
    ASSERT_TRUE(RunUntil(Interactive, 10)) << "the main scene did not take over";
    const double took = SecondsSinceBoot();
    // The splash stays its 1.5 s, and a start-up against a local server needs little more.
    EXPECT_GE(Engine::Time::realtimeSinceStartup(), SplashPresenter::kMinimumSplashSeconds);
    EXPECT_LT(took, 5.0);
    EXPECT_FALSE(RetryDialogShowing());
    EXPECT_EQ(MainSceneHubs(), 1);

    // Launch configuration, then identity, then (started beside the socket) the prompt check.
    const std::vector<std::string> paths = FirstSeen(server().Requests());
    ASSERT_GE(paths.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.begin() + 3),
              (std::vector<std::string>{"/common/init/config", "/common/unique_device_id",
                                        "/common/prompt"}));
    // The socket opens after the identity is known and carries the time sync and the app
    // configuration, each once.
    const auto identity = server().Requests("/common/unique_device_id");
    const auto upgrades = server().sockets().Upgrades();
    ASSERT_EQ(identity.size(), 1u);
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_GT(upgrades[0].received, identity[0].received);
    EXPECT_GE(server().sockets().Frames("c_time_sync").size(), 1u);
    EXPECT_EQ(server().sockets().Frames("c_app_config").size(), 1u);

    // First launch, recorded once; the load and the hand-over reported.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(SplashPresenter::Keys::SPLASH_AWAKE_COUNT), 1);
    EXPECT_GT(Engine::PlayerPrefs::GetFloat(SplashPresenter::Keys::AF_LAUNCHER_TIME, -1), 1.7e9f);
    EXPECT_EQ(Tracked("splash_load", "finished"), 1);
    EXPECT_EQ(Tracked("splash_exception", "launch_network_error"), 0);
    // The ad manager started once, from the chain; the A/B start found the app platform and
    // switched crash reporting on.
    EXPECT_EQ(server().sockets().Frames("c_advertise_config").size(), 1u);
    EXPECT_TRUE(CrashReportHelper::isAvailable);
    // The ad revenue report has its second step: the desktop's revenue bridge.
    EXPECT_NE(dynamic_cast<Sdk::Ads::DesktopAdRevenueBridge*>(
                  Sdk::Ads::AdServices::Current().revenueBridge.get()),
              nullptr);
}

TEST_F(StartUp, TheAppConfigurationsVerdictsReachTheServerLogAndTheNextLaunchsConsentWait) {
    Boot();
    ASSERT_TRUE(RunUntil(Interactive, 10));
    // The configuration's group event, once per install, and its "await_gdpr": false.
    EXPECT_EQ(Tracked("wq_group", "true") + Tracked("wq_group", "false"), 1);
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(
                  Pelk::Module::Common::Utility::AppInitHelper::AWAIT_GDPR_KEY, 1),
              0);

    // So the next launch starts the launch configuration beside the chain: its failure no longer
    // holds the start-up.
    Stop();
    server().Script("/common/init/config", ScriptedReply::ServerError(), 3);
    Boot();
    ASSERT_TRUE(RunUntil(Interactive, 10));
    EXPECT_FALSE(RetryDialogShowing());
    EXPECT_GE(server().Requests("/common/init/config").size(), 2u);
}

struct FailingStep {
    const char* name;
    std::function<void(PomvexServer::GameServer&)> failOnce;
    // The description the dialog shows.
    const char* key;
    // Puts the server right before the retry, for a fault that does not wear off by itself.
    std::function<void(PomvexServer::GameServer&)> heal = [](PomvexServer::GameServer&) {};
    // Settings laid over the shipped ones.
    std::string settings = {};
};

TEST_F(StartUp, EachAwaitedStepFailingOnceShowsTheRetryDialogAndTheRetryFinishesOnce) {
    const std::vector<FailingStep> steps = {
        {"launch configuration",
         [](PomvexServer::GameServer& s) {
             s.Script("/common/init/config", ScriptedReply::ServerError(), 3);
         },
         "error_network"},
        // The identity fails with the request's error record, which carries the transfer's error:
        // a network failure like the launch configuration's.
        {"identity",
         [](PomvexServer::GameServer& s) {
             s.Script("/common/unique_device_id", ScriptedReply::ServerError(), 3);
         },
         "error_network"},
        {"socket", [](PomvexServer::GameServer& s) { s.sockets().RefuseUpgrades(3); },
         "error_default"},
        // A server error keeps the cached configuration; a reply without entries fails the step.
        {"app configuration",
         [](PomvexServer::GameServer& s) { s.sockets().SetReply("c_app_config", "{}"); },
         "error_default", [](PomvexServer::GameServer& s) { s.sockets().ResetScripts(); }},
        // Every time-sync answer comes after the client has given up on it.
        {"time synchronisation",
         [](PomvexServer::GameServer& s) {
             s.sockets().DelayTimeSync(std::chrono::milliseconds(2500));
         },
         "error_default", [](PomvexServer::GameServer& s) { s.sockets().DelayTimeSync({}); }},
        // The server never takes the app configuration request: no acknowledgement, no reply.
        {"unacknowledged app configuration",
         [](PomvexServer::GameServer& s) { s.sockets().IgnoreMessages("c_app_config"); },
         "error_default", [](PomvexServer::GameServer& s) { s.sockets().ResetScripts(); },
         R"({"socket_reply_timeout_seconds": 3})"},
    };
    for (const FailingStep& step : steps) {
        SCOPED_TRACE(step.name);
        TearDown();
        SetUp();
        step.failOnce(server());
        Boot(step.settings);
        ASSERT_TRUE(RunUntil(RetryDialogShowing, 15)) << "no retry dialog";
        // Shown 1.5 s after the failure, over the splash, which stays.
        EXPECT_TRUE(SplashUp());
        EXPECT_FALSE(MainSceneUp());
        ErrorDialog* dialog = DialogManager::GetDialog<ErrorDialog>();
        ASSERT_TRUE(dialog->description);
        EXPECT_EQ(dialog->description->text(), I18N::Text(step.key));
        EXPECT_EQ(Tracked("splash_exception", "launch_network_error"),
                  std::string(step.key) == "error_network" ? 1 : 0);

        const size_t configsBefore = server().Requests("/common/init/config").size();
        step.heal(server());
        PressRetry();
        ASSERT_TRUE(RunUntil(Interactive, 12)) << "the retry did not reach the main scene";
        // The retry ran the chain again from its first step, and the main scene came once.
        EXPECT_EQ(server().Requests("/common/init/config").size(), configsBefore + 1);
        EXPECT_EQ(MainSceneHubs(), 1);
        EXPECT_EQ(Tracked("splash_load", "finished"), 1);
        EXPECT_EQ(Engine::PlayerPrefs::GetInt(SplashPresenter::Keys::SPLASH_AWAKE_COUNT), 1);
        // The ad manager's start, once it succeeded, is not repeated by the retry.
        EXPECT_EQ(server().sockets().Frames("c_advertise_config").size(), 1u);
        EXPECT_FALSE(RetryDialogShowing());
    }
}

TEST_F(StartUp, ATimeSyncThatFailsTwiceAndThenAnswersLetsTheChainGoOnAndTurnsReconnectDialogsOn) {
    server().sockets().DelayTimeSync(std::chrono::milliseconds(2500));
    Boot();
    // Answered at once from the third attempt on.
    ASSERT_TRUE(
        RunUntil([this] { return server().sockets().Frames("c_time_sync").size() >= 2; }, 10));
    server().sockets().DelayTimeSync({});
    ASSERT_TRUE(RunUntil(Interactive, 10)) << "the third attempt did not carry the chain on";
    EXPECT_FALSE(RetryDialogShowing());
    EXPECT_EQ(server().sockets().Frames("c_time_sync").size(), 3u);
    EXPECT_TRUE(GlobalWebSocketHelper::EnableReconnectDialog());
}

TEST_F(StartUp, AFailureAfterTheSplashIsGoneStillShowsItsDialogAndTheRetryFinishes) {
    server().sockets().RefuseUpgrades(3);
    Boot();
    ASSERT_TRUE(
        RunUntil([this] { return !server().Requests("/common/unique_device_id").empty(); }, 10));
    // The splash goes while the chain waits for the socket.
    Engine::World::Current().UnloadScene(SplashScene::kSceneName);
    RunFor(0.1);
    ASSERT_FALSE(SplashUp());
    ASSERT_TRUE(RunUntil(RetryDialogShowing, 15)) << "the failure went unshown";
    EXPECT_EQ(DialogManager::GetDialog<ErrorDialog>()->description->text(),
              I18N::Text("error_default"));
    PressRetry();
    ASSERT_TRUE(RunUntil(Interactive, 12)) << "the retry did not reach the main scene";
    EXPECT_EQ(MainSceneHubs(), 1);
    EXPECT_EQ(Tracked("splash_load", "finished"), 1);
}

TEST_F(StartUp, AnExceptionFromPostedWorkIsANonFatalCrashReportAndTheGameGoesOn) {
    Boot();
    ASSERT_TRUE(RunUntil(Interactive, 10));
    bool ranAfter = false;
    runtime_->Post([] { throw std::logic_error("a plugin answer broke"); });
    runtime_->Post([&] { ranAfter = true; });
    RunFor(0.2);
    EXPECT_TRUE(ranAfter);
    EXPECT_TRUE(MainSceneUp());
    std::ifstream reports(folder_ / "data" / "crash_reports.jsonl");
    const std::string text((std::istreambuf_iterator<char>(reports)), {});
    EXPECT_NE(text.find("a plugin answer broke"), std::string::npos) << text;
}

TEST_F(StartUp,
       AnAcknowledgedSocketRequestWhoseReplyNeverComesHoldsTheChainOnlyForTheReplyTimeOut) {
    // The connection drops between the app configuration's acknowledgement and its reply. The
    // request gives up after the reply time-out, and the app starts on the configuration it has.
    server().sockets().CloseAfterMessage("c_app_config", PomvexServer::CloseAfter::Ack);
    Boot(R"({"socket_reply_timeout_seconds": 1})");
    ASSERT_TRUE(RunUntil(Interactive, 10)) << "the chain waited for ever";
    EXPECT_FALSE(RetryDialogShowing());
    EXPECT_GE(server().sockets().Frames("c_app_config").size(), 1u);
}

} // namespace
} // namespace StartUpTest
