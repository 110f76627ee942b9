// The pomvex-server program as a process of its own: the settings it reads, and the attacks that
// would end it, each followed by a request that shows it still serves.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/crypto/HmacSha256.h"
#include "server/AdvertiseConfig.h"
#include "server/SocketEndpoint.h"
#include "tests/server/BareSocket.h"
#include "tests/server/PlainHttp.h"
#include "tests/server/ServerProcess.h"

using TestSupport::Send;
using TestSupport::ServerProcess;
using TestSupport::ServerProcessOptions;
using namespace std::chrono_literals;

namespace {

std::filesystem::path TempFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("pomvex-program-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The query of a request signed as the game signs it: HMAC-SHA256 over "s|u|l|t|jmo".
std::string SignedQuery(const std::string& key, long long jmo) {
    const std::string device = "dev1", ts = "1767000000000";
    const std::string message = "77|" + device + "|" + std::to_string(device.size()) + "|" + ts +
                                "|" + std::to_string(jmo);
    return "?unique_device_id=" + device + "&ts=" + ts + "&jms=77." +
           Engine::HmacSha256::Hex(Engine::AsBytes(key), Engine::AsBytes(message));
}

TEST(ServerProgramSettingsTest, ChecksTokensWithTheTokenKeyAndJmoOfItsSettings) {
    struct Case {
        const char* name;
        std::string settingsFile; // empty: no --settings
        std::vector<std::pair<std::string, std::string>> environment;
        std::string clientKey;
        long long clientJmo;
        long status;
    };
    const std::string file = R"({"app_utils_token_key":"file key","jmo":7})";
    const Case cases[] = {
        {"key and jmo from the file", file, {}, "file key", 7, 200},
        {"a token made with another jmo", file, {}, "file key", 0, 403},
        {"a token made with another key", file, {}, "other key", 7, 403},
        {"jmo from the environment", R"({"app_utils_token_key":"file key"})",
         {{"POMVEX_JMO", "9"}}, "file key", 9, 200},
        {"both from the environment", "",
         {{"POMVEX_APP_UTILS_TOKEN_KEY", "env key"}, {"POMVEX_JMO", "-3"}}, "env key", -3, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto folder = TempFolder("settings");
        ServerProcessOptions options;
        options.dataFolder = folder / "data";
        options.environment = c.environment;
        if (!c.settingsFile.empty()) {
            std::ofstream(folder / "settings.json") << c.settingsFile;
            options.arguments = {"--settings", (folder / "settings.json").string()};
        }
        ServerProcess server(options);
        ASSERT_FALSE(server.endpoint().empty());
        EXPECT_EQ(Send("GET", "http://" + server.endpoint() + "/common/prompt" +
                                  SignedQuery(c.clientKey, c.clientJmo))
                      .status,
                  c.status);
        EXPECT_TRUE(server.Stop());
        std::filesystem::remove_all(folder);
    }
}

// The ad configuration it sends carries check ids made with the salt of its settings.
TEST(ServerProgramSettingsTest, MakesAdCheckIdsWithTheSaltOfItsSettings) {
    using PomvexServer::AdvertiseConfig;
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> environment;
        std::string salt;
    };
    const Case cases[] = {
        {"the shipped salt", {}, "NiJhp4vxD"},
        {"a salt from the environment", {{"POMVEX_AD_CHECK_ID_SALT", "OtherSalt"}}, "OtherSalt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto folder = TempFolder("salt");
        ServerProcess server({.dataFolder = folder, .environment = c.environment});
        ASSERT_FALSE(server.endpoint().empty());
        TestSupport::BareSocket socket;
        ASSERT_TRUE(socket.Connect(server.endpoint(), PomvexServer::SocketEndpoint::kPath));
        socket.Send(R"({"client_id":"ad1","ts":1,"type":"c_advertise_config","payload":{}})");
        ASSERT_TRUE(socket.Next()); // the acknowledgement
        auto reply = socket.Next();
        ASSERT_TRUE(reply);
        auto unit = nlohmann::json::parse(reply->data)["payload"]["manual_ad"]["reward_video"]["max"];
        EXPECT_EQ(unit["id"], AdvertiseConfig::kRewardedId);
        EXPECT_EQ(unit["check_id"], AdvertiseConfig::CheckIdFor(AdvertiseConfig::kRewardedId, c.salt));
        EXPECT_TRUE(server.Stop());
        std::filesystem::remove_all(folder);
    }
}

// JSON nested far deeper than any document of the game (60 000 levels, 120 KB): refused as
// unreadable, in a request body or in a socket frame, and the process serves on.
TEST(ServerProgramFaultTest, DeeplyNestedJsonIsRefusedAndTheServerServesOn) {
    const std::size_t depth = 60000;
    const std::string deep = std::string(depth, '[') + std::string(depth, ']');
    struct Case {
        const char* name;
        std::string path; // empty: a socket frame
        std::string body;
        long status;
    };
    const Case cases[] = {
        {"feedback with a deep extra", "/common/feedback",
         R"({"content":"x","client_id":"c1","extra":)" + deep + "}", 400},
        {"a server-log record nested deep", "/service/log/event",
         R"({"data":[{"log_id":"l1","label":"app","event":"start","extra":)" + deep +
             R"(}],"header":{"ts":1}})",
         400},
        {"a keep-alive with a deep id", "",
         R"({"client_id":"k1","ts":1,"type":"c_keep_alive","payload":{"id":)" + deep + "}}", 0},
    };
    auto folder = TempFolder("deep");
    ServerProcess server({.dataFolder = folder});
    ASSERT_FALSE(server.endpoint().empty());
    const std::string base = "http://" + server.endpoint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path.empty()) {
            TestSupport::BareSocket socket;
            ASSERT_TRUE(socket.Connect(server.endpoint(), PomvexServer::SocketEndpoint::kPath));
            socket.Send(c.body);
            EXPECT_FALSE(socket.Next(500ms)) << "an unreadable frame is not answered";
            socket.Send(R"({"client_id":"k2","ts":1,"type":"c_keep_alive","payload":{"id":2}})");
            auto answer = socket.Next();
            ASSERT_TRUE(answer);
            EXPECT_EQ(nlohmann::json::parse(answer->data)["payload"]["id"], 2);
        } else {
            EXPECT_EQ(Send("POST", base + c.path, c.body, {"Content-Type: application/json"})
                          .status,
                      c.status);
        }
        ASSERT_TRUE(server.Alive());
        EXPECT_EQ(Send("GET", base + "/common/init/config").status, 200);
    }
    EXPECT_TRUE(server.Stop());
    std::filesystem::remove_all(folder);
}

// At its descriptor limit the program cannot accept the connections queued for it: it waits for
// a descriptor to be free instead of trying again at once (which kept a core busy), and serves
// again once clients leave.
TEST(ServerProgramFaultTest, AtTheDescriptorLimitTheAcceptLoopWaitsAndServesOnceDescriptorsFree) {
    auto folder = TempFolder("descriptors");
    ServerProcess server({.dataFolder = folder, .descriptorLimit = 48});
    ASSERT_FALSE(server.endpoint().empty());
    const std::uint16_t port = TestSupport::PortOf(server.endpoint());
    // One client that leaves first: the sanitizers of a debug build check the type of the error
    // it causes once, with a descriptor of their own, which they could not open at the limit.
    ::close(TestSupport::ConnectTo(port));
    std::this_thread::sleep_for(200ms);
    std::vector<int> clients;
    for (int i = 0; i < 80; ++i) clients.push_back(TestSupport::ConnectTo(port));
    std::this_thread::sleep_for(300ms); // it accepts what it can
    const long before = server.CpuTicks();
    std::this_thread::sleep_for(1s);
    const long used = server.CpuTicks() - before;
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 4) << "CPU ticks in one second at the limit";
    EXPECT_TRUE(server.Alive());
    for (int fd : clients)
        if (fd >= 0) ::close(fd);
    bool servedAgain = false;
    for (int i = 0; i < 50 && !servedAgain; ++i) {
        servedAgain = Send("GET", "http://" + server.endpoint() + "/common/init/config").status == 200;
        if (!servedAgain) std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(servedAgain);
    EXPECT_TRUE(server.Stop());
    std::filesystem::remove_all(folder);
}

// Another process's hold on the server's database: a write transaction kept open.
class StoreLock {
public:
    explicit StoreLock(const std::filesystem::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~StoreLock() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
    bool held() const { return held_; }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

std::string Feedback(std::size_t contentBytes) {
    return R"({"content":")" + std::string(contentBytes, 'f') + R"(","client_id":"c1"})";
}

// A server-log batch of `records` records of about 50 KB each.
std::string LogBatch(int records) {
    nlohmann::json body;
    body["data"] = nlohmann::json::array();
    for (int i = 0; i < records; ++i)
        body["data"].push_back({{"log_id", "log" + std::to_string(i)},
                                {"label", "app"},
                                {"event", "start"},
                                {"extra", std::string(50 * 1000, 'e')}});
    body["header"] = {{"ts", 1}};
    return body.dump();
}

// A store step that fails gives that request a 5xx; the process lives on, answers the next
// request, and stores again once the fault is gone.
TEST(ServerProgramFaultTest, AFailedStoreStepFailsItsRequestAndTheServerServesOn) {
    struct Case {
        const char* name;
        rlim_t fileSizeLimit;
        std::string path, body;
        bool lockTheStore; // another process holds a write lock past the server's 2 s wait
    };
    const Case cases[] = {
        {"the store locked by another process", RLIM_INFINITY, "/common/feedback", Feedback(10),
         true},
        {"a full disk", 256 * 1024, "/service/log/event", LogBatch(12), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto folder = TempFolder("store");
        ServerProcessOptions options;
        options.dataFolder = folder / "data";
        options.fileSizeLimit = c.fileSizeLimit;
        ServerProcess server(options);
        ASSERT_FALSE(server.endpoint().empty());
        const std::string base = "http://" + server.endpoint();
        {
            std::unique_ptr<StoreLock> lock;
            if (c.lockTheStore) {
                lock = std::make_unique<StoreLock>(options.dataFolder / "pomvex-server.sqlite");
                ASSERT_TRUE(lock->held());
            }
            auto failed = Send("POST", base + c.path, c.body, {"Content-Type: application/json"},
                               10000);
            EXPECT_GE(failed.status, 500);
            EXPECT_LT(failed.status, 600);
        }
        EXPECT_TRUE(server.Alive());
        EXPECT_EQ(Send("GET", base + "/common/init/config").status, 200);
        EXPECT_EQ(Send("POST", base + "/common/feedback", Feedback(10),
                       {"Content-Type: application/json"})
                      .status,
                  200);
        EXPECT_TRUE(server.Stop());
        std::filesystem::remove_all(folder);
    }
}

} // namespace
