// One seed plays one game whatever the server's timing: the built game, started as a separate
// process with a seed, plays against the game server of this test, whose answers come on time, late
// or not at all, and prints the same summary every time.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/json/JsonDocument.h"
#include "server/GameServer.h"

namespace {

namespace fs = std::filesystem;
using PomvexServer::GameServer;
using PomvexServer::ScriptedReply;
using namespace std::chrono_literals;

// The identity every run is given, so that runs differ in their timing alone.
constexpr const char* kIdentity =
    R"({"status":1,"data":{"unique_device_id":"udid-seeded","auid":"auid-seeded",)"
    R"("user_ts":1700000000000,"wqms":true}})";
constexpr const char* kConfig = R"({"status":1,"data":{"gdpr":false}})";

std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SeededGameTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(testing::TempDir()) /
                  ("pomvex-seeded-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // One autoplay run of seed 7 in a fresh data folder against a fresh server that `script`
    // has set up: the game its summary line tells (the run's simulated seconds, which count the
    // start-up's wait for the server as well, left out).
    Engine::Json Autoplay(const std::string& name, const std::function<void(GameServer&)>& script) {
        GameServer server{{}};
        server.Start();
        server.Script("/common/unique_device_id", ScriptedReply::Json(kIdentity), -1);
        script(server);
        const fs::path data = folder_ / name, out = folder_ / (name + ".out");
        const std::string command = "'" POMVEX_EXECUTABLE "' --headless --autoplay 7 --server " +
                                    server.endpoint() + " --data-dir '" + data.string() + "' >'" +
                                    out.string() + "' 2>'" + (folder_ / "err").string() + "'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << name << ": " << Slurp(folder_ / "err");
        Engine::JsonParseResult line = Engine::ParseJson(Slurp(out));
        EXPECT_TRUE(line) << name << ": " << Slurp(out);
        line.value.erase("simulated_seconds");
        return line.value;
    }

    fs::path folder_;
};

TEST_F(SeededGameTest, OneSeedPlaysOneGameHoweverLateTheServerAnswers) {
    const Engine::Json onTime = Autoplay("on-time", [](GameServer&) {});
    ASSERT_EQ(onTime.value("ended", false), true) << Engine::DumpJson(onTime);
    const struct {
        const char* name;
        std::function<void(GameServer&)> script;
    } timings[] = {
        {"configuration 1.5 s late",
         [](GameServer& s) {
             s.Script("/common/init/config", ScriptedReply::Json(kConfig).After(1500ms));
         }},
        {"identity 3 s late",
         [](GameServer& s) {
             s.ClearScripts();
             s.Script("/common/unique_device_id", ScriptedReply::Json(kIdentity).After(3000ms));
             s.Script("/common/unique_device_id", ScriptedReply::Json(kIdentity), -1);
         }},
        {"one time-sync answer dropped",
         [](GameServer& s) { s.sockets().DropAcks("c_time_sync", 1); }},
    };
    for (const auto& t : timings) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(Engine::DumpJson(Autoplay(t.name, t.script)), Engine::DumpJson(onTime));
    }
}

} // namespace
