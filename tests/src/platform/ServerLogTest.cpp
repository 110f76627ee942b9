// The server log against the local game server over loopback: the upload body member by member and
// the delivery rules (threshold, background, failures, time-out, restart after a kill).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "src/foundation/DesktopLifecycle.h"
#include "src/platform/AppStatusPresenter.h"
#include "src/platform/PushManager.h"
#include "src/platform/Tracker.h"
#include "src/platform/UniversalLog.h"
#include "tests/src/platform/PlatformFixture.h"
#include "tests/support/ForkAndKill.h"

using namespace PlatformTest;
using PomvexServer::ScriptedReply;

namespace {

constexpr int64_t kServerMs = 1'700'000'005'456;

class ServerLogTest : public ServerFixture {
protected:
    void SetUp() override {
        ServerFixture::SetUp();
        Pelk::Utility::BaseUtilities::Sources sources;
        sources.serverMilliseconds = [] { return kServerMs; };
        Pelk::Utility::BaseUtilities::SetSources(std::move(sources));
    }
    static void LogNumbered(int from, int to) {
        for (int i = from; i < to; ++i) Tracker::SendStr("test", "event", "n" + std::to_string(i));
    }
    static std::vector<std::string> Labels(const Engine::Json& body) {
        std::vector<std::string> labels;
        for (const Engine::Json& record : body["data"]) labels.push_back(record["label"]);
        return labels;
    }
    static std::vector<std::string> Range(int from, int to) {
        std::vector<std::string> labels;
        for (int i = from; i < to; ++i) labels.push_back("n" + std::to_string(i));
        return labels;
    }
    static std::vector<std::string> MainQueueLabels() {
        std::vector<std::string> labels;
        for (const LogEvent& e : ServerLogManager::MainQueue()) labels.push_back(e.label);
        return labels;
    }
    static std::vector<std::string> PendingIds() {
        std::vector<std::string> ids;
        for (const LogEvent& e : ServerLogManager::Pending()) ids.push_back(e.LogId);
        return ids;
    }
    static bool HasLabel(const std::vector<LogEvent>& records, const std::string& label) {
        for (const LogEvent& e : records)
            if (e.label == label) return true;
        return false;
    }
    // How often each record reached the server, over every upload it received.
    std::map<std::string, int> Receptions() const {
        std::map<std::string, int> seen;
        for (const auto& upload : Uploads())
            for (const std::string& id : Ids(Body(upload))) ++seen[id];
        return seen;
    }
    // A launch as the game makes it: the life-cycle presenter first, then the app logger, then the
    // launch's resume report.
    static void Launch() {
        AppStatusPresenter::Instance();
        UniversalLog::SetUp();
        Engine::Application::NotifyLaunchResume();
    }
    // Runs work(readyFd) in a forked child whose first upload the server holds, and kills the child
    // `after` that upload arrived, however slowly the child got there. True when all went so.
    bool KillWithUploadHeld(const std::function<void(int)>& work, std::chrono::milliseconds after) {
        server.Script(kLogPath, ScriptedReply::Stall());
        Engine::PlayerPrefs::Close(); // an SQLite connection must not cross a fork
        bool uploadHeld = false;
        const TestSupport::KilledChild child = TestSupport::ForkAndKillWhen(work, [&] {
            uploadHeld = server.WaitForRequests(kLogPath, 1, std::chrono::seconds(30));
            std::this_thread::sleep_for(after);
        });
        EXPECT_TRUE(child.forked && child.started) << "the child did not start";
        EXPECT_TRUE(uploadHeld) << "the child's upload never reached the server";
        EXPECT_TRUE(child.killed) << "status " << child.status;
        return child.forked && child.started && uploadHeld && child.killed;
    }
    std::vector<std::string> StoredLabelsOnServer() {
        std::vector<std::string> labels;
        for (const auto& log : server.store().Logs()) labels.push_back(log.label);
        return labels;
    }
};

std::vector<std::string> Keys(const Engine::Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

bool IsId(const Engine::Json& value) {
    if (!value.is_string()) return false;
    const std::string text = value.get<std::string>();
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST_F(ServerLogTest, TheBatchIsOneGzipPostWhoseRecordsKeepOrderTypesAndAbsentMembers) {
    ReadyIdentity();
    Tracker::SendStr("game_ad", "passive", "display", Engine::Json("watched"),
                     {{"ad_platform", "max"}, {"ad_mediation", "applovin"}, {"ad_ird", 3}});
    Tracker::Send(Tracker::Category::SPLASH, Tracker::Event::LOAD, "finished");
    PushManager::SendPushPerformLog("local://open_url?url=https%3A%2F%2Fexample.org");
    ASSERT_TRUE(PumpUploads(1));

    const auto uploads = Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    const auto& request = uploads[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_TRUE(request.bodyWasGzip);
    EXPECT_EQ(request.Header("Content-Type"), "application/json;charset=utf-8");
    EXPECT_EQ(request.Header("Content-Encoding"), "gzip");

    const Engine::Json body = Body(request);
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"data", "header"}));
    const Engine::Json& data = body["data"];
    ASSERT_EQ(data.size(), 3u);
    // The forced record waited in the reporting queue; the batch was completed from the main queue.
    const std::vector<std::string> withExtra{"log_id", "label",    "session_id", "is_active",
                                             "event",  "open_url", "timestamp",  "extra"};
    const std::vector<std::string> pushed{"log_id", "label",    "session_id", "is_active",
                                          "event",  "open_url", "timestamp"};
    EXPECT_EQ(Keys(data[0]), pushed) << "no refer and no extra: both members are left out";
    EXPECT_EQ(data[0]["event"], "push");
    EXPECT_EQ(data[0]["label"], "perform");
    EXPECT_EQ(data[0]["open_url"], "local://open_url?url=https%3A%2F%2Fexample.org");
    EXPECT_EQ(Keys(data[1]), withExtra);
    EXPECT_EQ(data[1]["event"], "game_ad_passive");
    EXPECT_TRUE(data[1]["open_url"].is_null());
    EXPECT_EQ(Keys(data[1]["extra"]),
              (std::vector<std::string>{"ad_platform", "ad_mediation", "ad_ird", "value"}));
    EXPECT_EQ(data[1]["extra"]["ad_ird"], 3);
    EXPECT_EQ(data[1]["extra"]["value"], "watched");
    EXPECT_EQ(data[2]["event"], "splash_load");
    EXPECT_EQ(data[2]["extra"], Engine::Json::object());
    for (const Engine::Json& record : data) {
        EXPECT_TRUE(IsId(record["log_id"])) << record;
        EXPECT_TRUE(IsId(record["session_id"])) << record;
        EXPECT_NE(record["log_id"], record["session_id"]);
        EXPECT_EQ(record["is_active"], true);
        EXPECT_EQ(record["timestamp"], kServerMs);
    }
    EXPECT_NE(data[1]["session_id"], data[2]["session_id"]) << "no session id is shared";

    // The header is the common parameters with their texts, "ts" as a number; the query keeps texts.
    const Engine::Json& header = body["header"];
    EXPECT_EQ(Keys(header), request.QueryKeys());
    for (const auto& [key, value] : request.query) {
        SCOPED_TRACE(key);
        if (key == "ts") {
            EXPECT_TRUE(header[key].is_number_integer());
        } else if (key == "lts") {
            EXPECT_TRUE(header[key].is_string()); // the device clock, read again for the header
        } else {
            EXPECT_EQ(header[key], value);
        }
    }
    ASSERT_TRUE(request.Query("lts"));
    EXPECT_TRUE(header["lts"].is_string());

    // Delivered: the server keeps each record once; nothing is left here.
    EXPECT_EQ(server.store().Logs().size(), 3u);
    EXPECT_TRUE(ServerLogManager::Pending().empty());
}

TEST_F(ServerLogTest, TheHundredthRecordStartsAnUploadAndLaterRecordsWaitForTheNextHundred) {
    LogNumbered(0, 99);
    runtime.RunFrames(3);
    EXPECT_TRUE(Uploads().empty()) << "99 records wait";
    LogNumbered(99, 100);
    LogNumbered(100, 150); // logged while the upload is in flight
    ASSERT_TRUE(PumpUploads(1));
    EXPECT_EQ(Labels(Body(Uploads()[0])), Range(0, 100));
    EXPECT_EQ(MainQueueLabels(), Range(100, 150));
    runtime.RunFrames(3);
    EXPECT_EQ(Uploads().size(), 1u);
    LogNumbered(150, 200);
    ASSERT_TRUE(PumpUploads(2));
    EXPECT_EQ(Labels(Body(Uploads()[1])), Range(100, 200));
    EXPECT_EQ(server.store().Logs().size(), 200u);
}

TEST_F(ServerLogTest, AFailedBackgroundBatchIsPutBackInFrontAndStoredWithTheNewerRecords) {
    struct Case {
        const char* name;
        ScriptedReply reply;
    };
    const Case cases[] = {
        {"server error", ScriptedReply::ServerError()},
        {"a success status other than 200", ScriptedReply::Json(R"({"status":1})", 202)},
        {"reply cut mid-body", ScriptedReply::CutBody(R"({"status":1,"data":{}})")},
    };
    ReadyIdentity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerLogManager::ResetState();
        Engine::PlayerPrefs::DeleteKey(ServerLogManager::Keys::KEY_MAIN_QUEUE);
        server.ClearRequests();
        server.Script(kLogPath, c.reply);
        LogNumbered(0, 30);
        ServerLogManager::OnAppPause();
        // The batch in flight stays in storage until it is delivered.
        EXPECT_EQ(StoredIds().size(), 30u);
        LogNumbered(30, 35);
        ASSERT_TRUE(PumpUploads(1));
        EXPECT_EQ(MainQueueLabels(), Range(0, 35));
        EXPECT_TRUE(ServerLogManager::ReportingQueue().empty());
        EXPECT_EQ(StoredIds().size(), 35u);
    }
    // The next background delivers what waits and empties the stored queue.
    ServerLogManager::OnAppPause();
    ASSERT_TRUE(PumpUploads(2));
    EXPECT_EQ(StoredLabelsOnServer(), Range(0, 35));
    EXPECT_TRUE(StoredIds().empty());
    EXPECT_TRUE(ServerLogManager::Pending().empty());
}

TEST_F(ServerLogTest, BackgroundWithoutIdentityOrWithNothingWaitingSendsNothing) {
    LogNumbered(0, 3);
    ServerLogManager::OnAppPause(); // identity not ready: stored, not sent
    EXPECT_EQ(StoredIds().size(), 3u);
    runtime.RunFrames(3);
    EXPECT_TRUE(Uploads().empty());

    ServerLogManager::ResetState();
    Engine::PlayerPrefs::SetString(ServerLogManager::Keys::KEY_MAIN_QUEUE, "");
    ReadyIdentity();
    ServerLogManager::OnAppPause(); // nothing waits
    runtime.RunFrames(3);
    EXPECT_TRUE(Uploads().empty());
    EXPECT_EQ(Engine::PlayerPrefs::GetString(ServerLogManager::Keys::KEY_MAIN_QUEUE, "x"), "");
}

TEST_F(ServerLogTest, AnUploadThatNeverCompletesTimesOutAndTheNextOneGoesThrough) {
    ServerLogManager::SetUploadTimeoutSeconds(0.3);
    ReadyIdentity();
    server.Script(kLogPath, ScriptedReply::Stall());
    LogNumbered(0, 30);
    ServerLogManager::OnAppPause();
    ASSERT_TRUE(PumpUploads(1, 5)) << "the stalled upload never ended";
    EXPECT_EQ(MainQueueLabels(), Range(0, 30));
    // The next upload has the usual time-out: on a loaded machine a short one could end it too.
    ServerLogManager::SetUploadTimeoutSeconds(ServerLogManager::kDefaultUploadTimeoutSeconds);
    ServerLogManager::OnAppPause();
    ASSERT_TRUE(PumpUploads(2, 30));
    EXPECT_EQ(StoredLabelsOnServer(), Range(0, 30));
}

TEST_F(ServerLogTest, TheStoredQueueIsReadBeforeItIsWrittenAndAnUnreadableOneLoadsNothing) {
    LogNumbered(0, 2);
    ServerLogManager::OnAppPause(); // the last run stores n0, n1
    ServerLogManager::ResetState(); // a new process

    // Before Init: a background transition must not drop what the last run stored.
    LogNumbered(2, 3);
    ServerLogManager::OnAppPause();
    EXPECT_EQ(StoredIds().size(), 3u);
    ServerLogManager::Init();
    EXPECT_EQ(MainQueueLabels(), (std::vector<std::string>{"n2", "n0", "n1"}))
        << "loaded records follow those logged before Init, once";

    for (const char* stored : {"not json", "{\"log_id\":1}", "[{\"label\":\"no id\"}]"}) {
        SCOPED_TRACE(stored);
        ServerLogManager::ResetState();
        Engine::PlayerPrefs::SetString(ServerLogManager::Keys::KEY_MAIN_QUEUE, stored);
        ServerLogManager::Init();
        EXPECT_TRUE(ServerLogManager::MainQueue().empty());
        LogNumbered(0, 1);
        EXPECT_EQ(ServerLogManager::MainQueue().size(), 1u);
    }
}

// The logs written by the behaviours that see the pause after the presenter (the app logger's
// "background") are stored with the rest, and so is everything when an upload is already in flight as
// the app goes away, so that a kill in the background loses nothing.
TEST_F(ServerLogTest, EveryBackgroundStoresAllItsLogsAlsoWhileAnUploadIsInFlight) {
    struct Case {
        const char* name;
        int logged;
        bool identity;
    };
    const Case cases[] = {
        {"the background's own upload held", 30, true},
        {"an upload of 100 held when the background comes", 105, true},
        {"identity not ready", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Runtime launch;
        ServerLogManager::ResetState();
        Pelk::Global::UDIDManager::SetIds({}, {});
        Engine::PlayerPrefs::DeleteKey(ServerLogManager::Keys::KEY_MAIN_QUEUE);
        server.ClearRequests();
        server.Script(kLogPath, ScriptedReply::Stall(), -1);
        if (c.identity) ReadyIdentity();
        Launch();
        LogNumbered(0, c.logged);
        if (c.logged >= 100) {
            ASSERT_TRUE(TestSupport::PumpUntil(launch, [&] { return !Uploads().empty(); }, 10));
            ASSERT_TRUE(ServerLogManager::isReporting());
        }
        Engine::Application::NotifyPause(true);
        EXPECT_TRUE(HasLabel(ServerLogManager::Pending(), "background"));
        EXPECT_EQ(StoredIds(), PendingIds()) << "stored: " << StoredIds().size() << " of "
                                             << PendingIds().size();
    }
}

// At quit an upload in flight gets a short wait for its reply before the queue is stored: a batch
// delivered meanwhile is not stored, so the next launch sends every record once. A reply that takes
// longer than the wait leaves its batch stored, and the quit does not wait for the upload's own
// time-out.
TEST_F(ServerLogTest, AQuitWaitsBrieflyForTheUploadInFlightAndStoresOnlyWhatWasNotDelivered) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        int logged;
        std::optional<ScriptedReply> reply; // none: the server's own answer at once
        bool delivered;                     // the upload in flight at quit is answered in time
    };
    const Case cases[] = {
        {"the quit's own upload, answered at once", 30, std::nullopt, true},
        {"an upload of 100 answered 0.8 s after it arrived", 105,
         ScriptedReply::Json(R"({"status":1})").After(800ms), true},
        {"an upload held past the wait", 30, ScriptedReply::Stall(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerLogManager::ResetState();
        Engine::PlayerPrefs::DeleteKey(ServerLogManager::Keys::KEY_MAIN_QUEUE);
        server.ClearRequests();
        if (c.reply) server.Script(kLogPath, *c.reply);
        ReadyIdentity();
        double quitSeconds = 0;
        {
            Engine::Runtime launch;
            Launch();
            LogNumbered(0, c.logged);
            if (c.logged >= 100) {
                ASSERT_TRUE(TestSupport::PumpUntil(launch, [&] { return !Uploads().empty(); }, 10));
                ASSERT_TRUE(ServerLogManager::isReporting());
            }
            const auto started = std::chrono::steady_clock::now();
            Game::Helper::DesktopLifecycle::Quit();
            quitSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            EXPECT_EQ(ServerLogManager::isReporting(), !c.delivered);
            EXPECT_EQ(StoredIds(), PendingIds());
            EXPECT_TRUE(HasLabel(ServerLogManager::Pending(), "quit"));
        }
        EXPECT_LT(quitSeconds, 10) << "the quit waited for the upload's own time-out";
        const std::vector<std::string> stored = StoredIds();

        // The next launch sends what was stored.
        ServerLogManager::ResetState();
        ServerLogManager::Init();
        ServerLogManager::OnAppPause();
        ASSERT_TRUE(Pump([&] { return StoredIds().empty() && !ServerLogManager::isReporting(); }));
        const std::map<std::string, int> receptions = Receptions();
        EXPECT_EQ(receptions.size(), static_cast<size_t>(c.logged) + 4)
            << "enter, foreground, background, quit and every numbered record";
        if (c.delivered)
            for (const auto& [id, times] : receptions) EXPECT_EQ(times, 1) << id;
    }
}

// The child: a launch that logs 30 records and goes to the background, whose upload the server holds;
// it signals once the background step is done and keeps running frames until it is killed.
[[noreturn]] void RunCutOffUpload(const std::filesystem::path& folder, int readyFd) {
    try {
        Engine::PlayerPrefs::Open(folder);
        Engine::Runtime runtime;
        ServerLogManager::ResetState();
        Pelk::Global::UDIDManager::SetIds("udid-1", "auid-1");
        ServerLogManager::Init();
        for (int i = 0; i < 30; ++i) Tracker::SendStr("test", "event", "n" + std::to_string(i));
        ServerLogManager::OnAppPause();
        if (write(readyFd, "r", 1) != 1) _exit(3);
        for (;;) {
            Engine::WebRequestService::Current().Wait(0.005);
            runtime.RunFrames(1);
        }
    } catch (...) {
        _exit(2);
    }
}

TEST_F(ServerLogTest, ABatchCutOffByAKillIsDeliveredAtTheNextLaunchOnce) {
    ASSERT_TRUE(KillWithUploadHeld([&](int readyFd) { RunCutOffUpload(folder, readyFd); },
                                   std::chrono::milliseconds(0)));
    const std::vector<std::string> cutOff = Ids(Body(Uploads()[0]));
    ASSERT_EQ(cutOff.size(), 30u);
    EXPECT_TRUE(server.store().Logs().empty());

    // The next launch sends the batch again and the stored queue empties.
    Engine::PlayerPrefs::Open(folder);
    ServerLogManager::ResetState();
    ReadyIdentity();
    ServerLogManager::Init();
    ServerLogManager::OnAppPause();
    ASSERT_TRUE(PumpUploads(2));
    EXPECT_EQ(Ids(Body(Uploads()[1])), cutOff);
    EXPECT_TRUE(StoredIds().empty());

    // And the launch after that has nothing left to send.
    ServerLogManager::ResetState();
    ServerLogManager::Init();
    ServerLogManager::OnAppPause();
    runtime.RunFrames(5);
    EXPECT_EQ(Uploads().size(), 2u);
    std::vector<std::string> kept;
    for (const auto& log : server.store().Logs()) kept.push_back(log.logId);
    EXPECT_EQ(kept, cutOff);
}

// The child: a launch of 30 records that quits while the server holds its upload; it signals just
// before the quit and is killed during the quit's wait for the reply.
[[noreturn]] void RunQuitWithHeldUpload(const std::filesystem::path& folder, int readyFd) {
    try {
        Engine::PlayerPrefs::Open(folder);
        Engine::Runtime runtime;
        ServerLogManager::ResetState();
        Pelk::Global::UDIDManager::SetIds("udid-1", "auid-1");
        ServerLogManager::Init();
        AppStatusPresenter::Instance();
        UniversalLog::SetUp();
        Engine::Application::NotifyLaunchResume();
        for (int i = 0; i < 30; ++i) Tracker::SendStr("test", "event", "n" + std::to_string(i));
        if (write(readyFd, "r", 1) != 1) _exit(3);
        Game::Helper::DesktopLifecycle::Quit();
        for (;;) pause();
    } catch (...) {
        _exit(2);
    }
}

TEST_F(ServerLogTest, AKillDuringTheQuitsWaitForItsUploadLosesNoRecord) {
    // The kill comes well inside the quit's wait of two seconds.
    ASSERT_TRUE(KillWithUploadHeld([&](int readyFd) { RunQuitWithHeldUpload(folder, readyFd); },
                                   std::chrono::milliseconds(500)));

    Engine::PlayerPrefs::Open(folder);
    std::vector<std::string> labels;
    const std::string stored =
        Engine::PlayerPrefs::GetString(ServerLogManager::Keys::KEY_MAIN_QUEUE, "");
    if (!stored.empty())
        for (const Engine::Json& record : Engine::ParseJson(stored).value)
            labels.push_back(record["label"].get<std::string>());
    std::vector<std::string> expected = {"enter", "foreground"};
    for (const std::string& n : Range(0, 30)) expected.push_back(n);
    expected.insert(expected.end(), {"background", "quit"});
    EXPECT_EQ(labels, expected);
}

} // namespace
