#pragma once
// Shared set-up of the account tests: a fresh preference store in a temporary folder with the shipped
// settings (store key, built-in "jmo"), the local game server on loopback with the API and the socket
// pointed at it, a runtime on the real clock, recording app-platform services, a recorder of crash
// reports, and every account service back to the state of a new process. NextLaunch() starts a new
// process over the same store.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/async/Task.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Runtime.h"
#include "engine/net/WebRequestService.h"
#include "engine/net/WebSocketService.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/appplatform/RecordingAppPlatform.h"
#include "sdk/platform/SdkServices.h"
#include "server/GameServer.h"
#include "src/account/ABManager.h"
#include "src/account/AppConfigManager.h"
#include "src/account/HintManager.h"
#include "src/account/TimeCorrectionManager.h"
#include "src/account/UDIDManager.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/GameHelper.h"
#include "src/foundation/Singleton.h"
#include "src/net/EngineWebSocketTransport.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/URLHelper.h"
#include "src/platform/CommonParamValues.h"
#include "tests/src/foundation/FoundationFixture.h"
#include "tests/support/NetworkPump.h"

namespace AccountTest {

class AccountTestBase : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("pomvex-account-" + std::to_string(getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        Engine::PlayerPrefs::Open(folder_);
        const Engine::Settings settings = FoundationTest::ShippedSettings();
        Game::Helper::GameHelper::UseSettings(settings);
        Pelk::Global::AppConfigManager::UseSettings(settings);
        Pelk::Utility::BaseUtilities::SetSources(
            {.serverMilliseconds = &Pelk::Global::TimeCorrectionManager::CurrentServerTimestamp,
             .deviceId = &Pelk::Global::UDIDManager::UDID,
             .jmo = [] { return Pelk::Global::AppConfigManager::Instance().Jmo(); }});
        availability_ = std::make_shared<Sdk::AppPlatform::RecordingAvailability>();
        remoteConfig_ = std::make_shared<Sdk::AppPlatform::RecordingRemoteConfig>();
        Sdk::Services::Install({.availability = availability_, .remoteConfig = remoteConfig_});
        server.Start();
        Pelk::Global::URLHelper::SetHosts({.apiHost = server.endpoint(),
                                           .apiScheme = "http",
                                           .socketHost = server.endpoint(),
                                           .socketScheme = "ws"});
        Pelk::Global::URLHelper::SetValueSource(std::make_shared<CommonParamValues>());
        Game::WebSocket::GlobalWebSocketHelper::SetTransportFactory(
            Game::WebSocket::EngineWebSocketTransport::Factory());
        Game::WebSocket::GlobalWebSocketHelper::SetReplyTimeoutSeconds(10);
        NewProcess();
    }
    void TearDown() override {
        NewProcess();
        runtime.reset();
        Pelk::Global::URLHelper::SetHosts({});
        Pelk::Global::URLHelper::SetValueSource({});
        server.Stop();
        Sdk::Services::Reset();
        Pelk::Utility::BaseUtilities::SetSources({});
        Pelk::Global::AppConfigManager::SetCollaborators({});
        Game::Manager::ABManager::SetCollaborators({});
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(folder_);
    }

    // Every account service as a new process finds it; the store and the server stay.
    static void NewProcess() {
        Game::WebSocket::GlobalWebSocketHelper::ForgetConnection();
        Pelk::Utility::SingletonRegistry::ResetAll();
        Pelk::Global::UDIDManager::SetIds({}, {});
        Pelk::Global::TimeCorrectionManager::SetDelta(0);
        Game::Manager::ABManager::ResetState();
        Pelk::HintManager::ResetState();
        Pelk::Global::URLHelper::ResetState();
    }
    // A new launch over the same store.
    void NextLaunch() {
        NewProcess();
        Engine::PlayerPrefs::Close();
        Engine::PlayerPrefs::Open(folder_);
    }

    // Runs frames, each after a short wait for network activity, until done() holds or realSeconds
    // of wall time have passed.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 10) {
        return TestSupport::RunFramesUntil(*runtime, done, realSeconds);
    }
    void RunFor(double realSeconds) {
        RunUntil([] { return false; }, realSeconds);
    }
    // Runs frames until the task ends (at most realSeconds of wall time); rethrows its failure.
    template <class T> T Await(Engine::Task<T> task, double realSeconds = 10) {
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }, realSeconds))
            << "the call did not end in time";
        return task.Result();
    }
    // Connects the socket and waits until the connection stands.
    void Connect() {
        Await(Game::WebSocket::GlobalWebSocketHelper::ConnectAsync(true));
        ASSERT_EQ(Game::WebSocket::GlobalWebSocketHelper::Connection()->CurState(),
                  Game::WebSocket::GenericWebSocket::State::Connected);
    }
    // The payloads of the frames of a client type the server received, in order.
    std::vector<Engine::Json> SentPayloads(const std::string& type) {
        std::vector<Engine::Json> payloads;
        for (const auto& frame : server.sockets().Frames(type))
            payloads.push_back(Engine::Json::parse(frame.data).value("payload", Engine::Json()));
        return payloads;
    }

    std::unique_ptr<Engine::Runtime> runtime = std::make_unique<Engine::Runtime>(
        Engine::RuntimeOptions{.clock = std::make_shared<Engine::RealClock>()});
    PomvexServer::GameServer server{PomvexServer::GameServerOptions{}};
    std::shared_ptr<Sdk::AppPlatform::RecordingAvailability> availability_;
    std::shared_ptr<Sdk::AppPlatform::RecordingRemoteConfig> remoteConfig_;
    FoundationTest::ReportRecorder recorder_;
    std::filesystem::path folder_;
};

} // namespace AccountTest
