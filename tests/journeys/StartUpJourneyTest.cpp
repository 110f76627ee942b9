// The start-up under each server fault, as the player meets it: the retry dialog with the text the
// chain decides on, Retry pressed while the fault lasts (the dialog comes back each time), then the
// server heals, one more Retry, and the main scene comes once and takes the next press.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/json/Json.h"
#include "server/ScriptedReply.h"
#include "src/game/MainSceneCenter.h"
#include "src/platform/ServerLogManager.h"
#include "src/startup/PromptDialog.h"
#include "tests/journeys/JourneyFixture.h"
#include "tests/support/ServerLogRecords.h"

namespace Journeys {
namespace {

using PomvexServer::GameServer;
using PomvexServer::ScriptedReply;

// The shipped text of a key in a language.
std::string Shipped(const std::string& language, const std::string& key) {
    std::ifstream in(std::filesystem::path(POMVEX_SOURCE_DIR) / "data/Resources/Localization" /
                     (language + ".json"));
    std::string text((std::istreambuf_iterator<char>(in)), {});
    Engine::Json table = Engine::Json::parse(text, nullptr, false);
    return table.is_object() ? table.value(key, std::string()) : std::string();
}

int MainSceneHubs() {
    return static_cast<int>(Engine::World::Current().FindObjectsOfType<MainSceneCenter>().size());
}

class StartUpJourney : public JourneyFixture {
protected:
    // Server-log records of this name and label, delivered or still waiting.
    int Tracked(const std::string& name, const std::string& label) {
        return TestSupport::TrackedRecords(server(), name, label);
    }
    // The retry dialog shows `text` over the splash; the main scene is not there.
    void ExpectRetryDialog(const std::string& text, const std::string& retry, double seconds) {
        ASSERT_TRUE(WaitUntilShown(text, seconds))
            << "no retry dialog saying \"" << text << "\"; shown: " << ScreenTexts();
        ASSERT_TRUE(WaitUntilShown(retry, 2)) << "no \"" << retry << "\" button";
        EXPECT_TRUE(SplashUp());
        EXPECT_EQ(MainSceneHubs(), 0);
    }
    // After the last Retry: the main scene once, the splash gone once, the retry dialog gone.
    void ExpectMainSceneOnce() {
        WaitForMainScene(60);
        RunFor(1);
        EXPECT_EQ(MainSceneHubs(), 1);
        EXPECT_TRUE(RunUntil([this] { return Tracked("user_behavior_app", "splash_destroy") >= 1; }, 5));
        EXPECT_EQ(Tracked("user_behavior_app", "splash_destroy"), 1);
    }
};

// Every fault of a socket message from now on.
constexpr int kAlways = -1;
// Upgrades refused or stalled: more than any journey tries.
constexpr int kEveryUpgrade = 1000;

// The ad configuration, asked for on a first launch, is never acknowledged: the ad service starts
// without it once the reply deadline has passed, and the start-up goes on.
TEST_F(StartUpJourney, AnAdConfigurationNeverAnsweredHoldsTheStartUpNoLongerThanItsDeadline) {
    server().sockets().IgnoreMessages("c_advertise_config", kAlways);
    Launch(R"({"socket_reply_timeout_seconds": 3})");
    ExpectMainSceneOnce();
    EndJourney("StartGameMask");
}

// A prompt whose banner stalls is up when the start-up fails: when the banner gives up, the retry
// dialog keeps its text and its Retry, which brings the main scene.
TEST_F(StartUpJourney, ABannerGivingUpWhileTheRetryDialogShowsLeavesTheRetryDialogAlone) {
    GameBase::Dialog::PromptDialog::bannerTimeoutSeconds = 4;
    server().Script("/files/banner.png", ScriptedReply::Stall(), kAlways);
    server().prompts().Set(R"({"id":"b1","title":"Banner","style":1,"content":"short",
        "image":"http://)" + server().endpoint() + R"(/files/banner.png"})");
    server().sockets().RefuseUpgrades(kEveryUpgrade);
    Launch();
    const std::string text = Shipped("en", "error_default");
    ExpectRetryDialog(text, "Retry", 30);
    // The banner's download gives up behind the retry dialog.
    ASSERT_TRUE(RunUntil([this] { return server().Requests("/files/banner.png").size() >= 1; }, 5));
    RunFor(GameBase::Dialog::PromptDialog::bannerTimeoutSeconds + 1);
    EXPECT_TRUE(Shows(text)) << "the retry dialog lost its text; shown: " << ScreenTexts();
    server().sockets().ResetScripts();
    Tap("Retry");
    ExpectMainSceneOnce();
    GameBase::Dialog::PromptDialog::bannerTimeoutSeconds = 15;
    // The prompt stays over the main scene until the player closes it.
    TapWhenShown("CloseBtn");
    ASSERT_TRUE(RunUntil([] { return ShowingDialogs().empty(); }, 5));
    EndJourney("StartGameMask", {"GlobalWS connect failed"});
}

// Retry pressed twice in a row runs the start-up once more, not twice.
TEST_F(StartUpJourney, ADoublePressOnRetryRunsTheStartUpOnce) {
    server().Script("/common/init/config", ScriptedReply::ServerError(), 3);
    Launch();
    ExpectRetryDialog(Shipped("en", "error_network"), "Retry", 30);
    const std::size_t configs = server().Requests("/common/init/config").size();
    Engine::GameObject* retry = Find("Retry");
    ASSERT_TRUE(retry);
    const Engine::Vec2 at = retry->GetComponent<Engine::RectTransform>()->screenRect().center();
    PressAt(at);
    PressAt(at);
    ExpectMainSceneOnce();
    EXPECT_EQ(server().Requests("/common/init/config").size(), configs + 1);
    EndJourney("StartGameMask");
}

struct FaultCase {
    const char* name;
    std::function<void(JourneyFixture&)> fault;
    // "error_network" or "error_default": the text the chain decides on.
    const char* key;
    std::function<void(JourneyFixture&)> heal;
    // Retries pressed while the fault lasts, before the one after the server healed.
    int failedRetries = 1;
    std::string settings = {};
    std::string language = "en";
    // Seconds a round may take before its dialog shows.
    double roundSeconds = 30;
    // What the crash report of each failed round says ("" for none).
    std::string report = {};
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class StartUpFault : public StartUpJourney, public testing::WithParamInterface<FaultCase> {};

TEST_P(StartUpFault, TheRetryDialogComesBackUntilTheServerHealsAndTheMainSceneComesOnce) {
    const FaultCase& c = GetParam();
    const std::string text = Shipped(c.language, c.key);
    const std::string retry = Shipped(c.language, "retry_btn");
    ASSERT_FALSE(text.empty());
    c.fault(*this);
    Launch(c.settings, c.language == "en" ? "" : c.language);
    for (int round = 0; round <= c.failedRetries; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectRetryDialog(text, retry, c.roundSeconds);
        if (HasFatalFailure()) return;
        if (round == c.failedRetries) c.heal(*this);
        Tap(retry);
        ASSERT_TRUE(WaitUntilGone("ErrorDialog")) << "the retry dialog stays after Retry";
    }
    ExpectMainSceneOnce();
    // A failure the chain gave up on is reported once a round unless it is the network's own;
    // nothing else is.
    const std::vector<std::string> reports = CrashReports();
    EXPECT_EQ(reports.size(), c.report.empty() ? 0u : std::size_t(c.failedRetries + 1));
    EndJourney("StartGameMask", {c.report.empty() ? "(none)" : c.report});
}

void Clear(JourneyFixture& j) {
    j.server().ClearScripts();
    j.server().sockets().ResetScripts();
}

INSTANTIATE_TEST_SUITE_P(
    Journeys, StartUpFault,
    testing::Values(
        FaultCase{.name = "NothingListening",
                  .fault = [](JourneyFixture& j) { j.StopServer(); },
                  .key = "error_network",
                  .heal = [](JourneyFixture& j) { j.RestartServer(); }},
        // Each of the request's three tries waits out its time-out: one round is enough.
        FaultCase{.name = "HttpStall",
                  .fault =
                      [](JourneyFixture& j) {
                          j.server().Script("/common/init/config", ScriptedReply::Stall(),
                                            kAlways);
                      },
                  .key = "error_network",
                  .heal = Clear,
                  .failedRetries = 0,
                  .roundSeconds = 60},
        FaultCase{.name = "HttpServerError",
                  .fault =
                      [](JourneyFixture& j) {
                          j.server().Script("/common/init/config", ScriptedReply::ServerError(),
                                            kAlways);
                      },
                  .key = "error_network",
                  .heal = Clear},
        FaultCase{.name = "HttpJunk",
                  .fault =
                      [](JourneyFixture& j) {
                          j.server().Script("/common/unique_device_id",
                                            ScriptedReply::Garbage(300), kAlways);
                      },
                  .key = "error_default",
                  .heal = Clear,
                  .report = "DeserializeResponseDataAsync error"},
        FaultCase{.name = "HttpErrorEnvelope",
                  .fault =
                      [](JourneyFixture& j) {
                          j.server().Script("/common/unique_device_id",
                                            ScriptedReply::Error(5, "identity is resting"),
                                            kAlways);
                      },
                  .key = "error_default",
                  .heal = Clear,
                  .report = "identity is resting"},
        FaultCase{.name = "SocketRefused",
                  .fault =
                      [](JourneyFixture& j) { j.server().sockets().RefuseUpgrades(kEveryUpgrade); },
                  .key = "error_default",
                  .heal = Clear,
                  .report = "GlobalWS connect failed"},
        FaultCase{.name = "SocketSilent",
                  .fault = [](JourneyFixture& j) { j.server().sockets().SetSilent(true); },
                  .key = "error_default",
                  .heal = Clear,
                  .settings = R"({"socket_connect_timeout_seconds": 2})",
                  .report = "Time sync failed"},
        FaultCase{.name = "TimeSyncNeverAnswered",
                  .fault =
                      [](JourneyFixture& j) {
                          j.server().sockets().DelayTimeSync(std::chrono::hours(1));
                      },
                  .key = "error_default",
                  .heal = Clear,
                  .report = "Time sync failed"},
        // Never acknowledged, so never answered either.
        FaultCase{.name = "AppConfigNeverAcknowledged",
                  .fault =
                      [](JourneyFixture& j) {
                          j.server().sockets().IgnoreMessages("c_app_config", kAlways);
                      },
                  .key = "error_default",
                  .heal = Clear,
                  .settings = R"({"socket_reply_timeout_seconds": 3})"},
        FaultCase{.name = "Japanese",
                  .fault =
                      [](JourneyFixture& j) { j.server().sockets().RefuseUpgrades(kEveryUpgrade); },
                  .key = "error_default",
                  .heal = Clear,
                  .language = "ja",
                  .report = "GlobalWS connect failed"}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Journeys
