// The pomvex-server program as a process of its own: the settings it reads, and the attacks that
// would end it, each followed by a request that shows it still serves.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/crypto/HmacSha256.h"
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

} // namespace
