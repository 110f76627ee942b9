#pragma once
// The whole start-up as the desktop game runs it, in process: a fresh data folder, the game server
// started in the test on a free loopback port, the game's own start (settings, platform stand-ins,
// the splash scene) on a runtime on the real clock with headless graphics, and frames run back to
// back, each after a short wait for network activity, until a condition holds or a wall-clock limit
// passes. Tests script the server's faults before Boot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/GameBoot.h"
#include "engine/app/Screen.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Runtime.h"
#include "engine/net/WebRequestService.h"
#include "engine/net/WebSocketService.h"
#include "engine/render/Graphics.h"
#include "engine/storage/PlayerPrefs.h"
#include "server/GameServer.h"
#include "src/account/ABManager.h"
#include "src/account/UDIDManager.h"
#include "src/assets/AssetBundleHelper.h"
#include "src/foundation/Singleton.h"
#include "src/game/GameDataManager.h"
#include "src/platform/AppInitHelper.h"
#include "src/platform/AppPlatformHelper.h"
#include "src/platform/CrashReportHelper.h"
#include "src/platform/ServerLogManager.h"
#include "src/platform/Tracker.h"
#include "src/startup/SplashScene.h"
#include "src/ui/DialogManager.h"
#include "src/ui/ErrorDialog.h"
#include "src/ui/I18N.h"
#include "tests/support/NetworkPump.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ServerLogRecords.h"

namespace StartUpTest {

class StartUpFixture : public testing::Test {
public:
    static bool SplashUp() {
        return Engine::World::Current().GetSceneByName(SplashScene::kSceneName) != nullptr;
    }
    static bool MainSceneUp() {
        return Engine::World::Current().GetSceneByName("MainScene") != nullptr;
    }

protected:
    void SetUp() override {
        folder_ = std::filesystem::path(testing::TempDir()) /
                  ("pomvex-startup-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        server_ = std::make_unique<PomvexServer::GameServer>(PomvexServer::GameServerOptions{});
        server_->Start();
        TestSupport::ForgetProcessState();
    }

    void TearDown() override {
        Stop();
        server_.reset();
        std::filesystem::remove_all(folder_);
    }

    // Ends the game as the player quits it; the data folder stays for the next launch.
    void Stop() { TestSupport::EndLaunch(runtime_); }

    // Starts the game against the server; settings laid over the shipped ones when given.
    void Boot(const std::string& settingsJson = {}) {
        Pomvex::GameBootOptions options;
        options.contentDir = POMVEX_SOURCE_DIR "/data";
        options.persistentDir = (folder_ / "data").string();
        if (!settingsJson.empty()) {
            options.settingsFile = (folder_ / "settings.json").string();
            std::ofstream(options.settingsFile) << settingsJson;
        }
        runtime_ = std::make_unique<Engine::Runtime>(
            Engine::RuntimeOptions{.clock = std::make_shared<Engine::RealClock>()});
        std::string error;
        ASSERT_TRUE(runtime_->Service<Engine::Graphics>().Open(
            {.backend = Engine::GraphicsBackend::Headless, .width = 540, .height = 960}, &error))
            << error;
        Engine::Screen::SetSize(540, 960);
        const Engine::Settings settings = Pomvex::GameBoot::LoadSettings(options);
        Pomvex::GameBoot::UseServer(settings, server().endpoint(), server().endpoint(), true);
        Pomvex::GameBoot::Start(options);
        bootedAt_ = std::chrono::steady_clock::now();
    }

    bool RunUntil(const std::function<bool()>& done, double realSeconds) {
        return TestSupport::RunFramesUntil(*runtime_, done, realSeconds);
    }
    void RunFor(double realSeconds) {
        RunUntil([] { return false; }, realSeconds);
    }

    static bool RetryDialogShowing() { return DialogManager::IsDialogShowing<ErrorDialog>(); }
    // Presses the retry dialog's one button as the player would.
    static void PressRetry() {
        ErrorDialog* dialog = DialogManager::GetDialog<ErrorDialog>();
        ASSERT_TRUE(dialog && dialog->middleBtn);
        dialog->middleBtn->onClick.Raise();
    }
    // How many of the server-log records have this name and label: delivered or still waiting.
    int Tracked(const std::string& name, const std::string& label) {
        return TestSupport::TrackedRecords(server(), name, label);
    }
    double SecondsSinceBoot() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - bootedAt_).count();
    }

    std::filesystem::path folder_;
    PomvexServer::GameServer& server() { return *server_; }

    std::unique_ptr<PomvexServer::GameServer> server_;
    std::unique_ptr<Engine::Runtime> runtime_;
    std::chrono::steady_clock::time_point bootedAt_;
};

} // namespace StartUpTest
