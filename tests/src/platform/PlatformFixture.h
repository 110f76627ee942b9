#pragma once
// Shared set-up of the platform-service tests: a fresh preference store in a private temporary folder,
// a runtime on the manual clock, the local game server in-process on loopback as the API host (plain
// http), and every piece of process state the services keep (server log, identity, availability)
// put back to a new process's state.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/app/Application.h"
#include "engine/async/Task.h"
#include "engine/json/Json.h"
#include "engine/loop/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "server/GameServer.h"
#include "src/account/UDIDManager.h"
#include "src/foundation/BaseUtilities.h"
#include "src/net/URLHelper.h"
#include "src/platform/AppPlatformHelper.h"
#include "src/platform/CommonParamValues.h"
#include "src/platform/ServerLogManager.h"
#include "tests/support/NetworkPump.h"

namespace PlatformTest {

inline std::filesystem::path PrivateFolder(const std::string& what) {
    const char* base = std::getenv("TEST_TMPDIR");
    std::filesystem::path root =
        base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    return root / ("pomvex-platform-" + what + "-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Process state the platform services keep, back to a new process's.
inline void ResetPlatformState() {
    ServerLogManager::ResetState();
    // A reset keeps the upload time-out, as a setting; a new process has the default.
    ServerLogManager::SetUploadTimeoutSeconds(ServerLogManager::kDefaultUploadTimeoutSeconds);
    AppPlatformHelper::ResetState();
    Pelk::Global::URLHelper::ResetState();
    Pelk::Global::UDIDManager::SetIds({}, {});
}

class PrefsFixture : public testing::Test {
protected:
    void SetUp() override {
        folder = PrivateFolder("prefs");
        std::filesystem::remove_all(folder);
        Engine::PlayerPrefs::Open(folder);
        ResetPlatformState();
        Pelk::Global::URLHelper::SetValueSource(std::make_shared<CommonParamValues>());
    }
    void TearDown() override {
        ResetPlatformState();
        Pelk::Global::URLHelper::SetValueSource({});
        Pelk::Utility::BaseUtilities::SetSources({});
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

class ServerFixture : public PrefsFixture {
protected:
    static constexpr const char* kLogPath = "/service/log/event";

    void SetUp() override {
        PrefsFixture::SetUp();
        server.Start();
        Pelk::Global::URLHelper::SetHosts({.apiHost = server.endpoint(), .apiScheme = "http"});
    }
    void TearDown() override {
        server.Stop();
        Pelk::Global::URLHelper::SetHosts({});
        PrefsFixture::TearDown();
    }

    bool Pump(const std::function<bool()>& done, double realSeconds = 5) {
        return TestSupport::PumpUntil(runtime, done, realSeconds);
    }
    // Runs frames until the server has seen `count` uploads and the manager is idle again.
    bool PumpUploads(size_t count, double realSeconds = 5) {
        return Pump(
            [&] {
                return server.Requests(kLogPath).size() >= count &&
                       !ServerLogManager::isReporting();
            },
            realSeconds);
    }
    std::vector<PomvexServer::RecordedRequest> Uploads() const { return server.Requests(kLogPath); }
    static Engine::Json Body(const PomvexServer::RecordedRequest& request) {
        return Engine::ParseJson(request.body).value;
    }
    static std::vector<std::string> StoredIds() {
        std::vector<std::string> ids;
        const std::string stored =
            Engine::PlayerPrefs::GetString(ServerLogManager::Keys::KEY_MAIN_QUEUE, "");
        if (stored.empty()) return ids;
        for (const Engine::Json& record : Engine::ParseJson(stored).value)
            ids.push_back(record["log_id"].get<std::string>());
        return ids;
    }
    static std::vector<std::string> Ids(const Engine::Json& body) {
        std::vector<std::string> ids;
        for (const Engine::Json& record : body["data"]) ids.push_back(record["log_id"]);
        return ids;
    }
    static void ReadyIdentity() { Pelk::Global::UDIDManager::SetIds("udid-1", "auid-1"); }

    Engine::Runtime runtime;
    PomvexServer::GameServer server{PomvexServer::GameServerOptions{}};
};

} // namespace PlatformTest
