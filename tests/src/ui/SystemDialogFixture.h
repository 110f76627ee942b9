#pragma once
// The system dialogs as the game makes them: their templates, the English string tables of the
// shipped content, a fresh preference store, a runtime on the manual clock, and the local game
// server in-process as the API host for the feedback sends and as the socket host.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/DataFolder.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "server/GameServer.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/GameHelper.h"
#include "src/foundation/Singleton.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/URLHelper.h"
#include "src/ui/DialogManager.h"
#include "src/ui/LocalizationManager.h"
#include "src/ui/SettingManager.h"
#include "src/ui/SystemDialogTemplates.h"
#include "tests/support/NetworkPump.h"
#include "tests/support/RecordingVibrator.h"

namespace DialogTest {

namespace fs = std::filesystem;
using Lang = Pelk::Global::Localization::LocalizationManager::Lang;

class SystemDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("pomvex-sysdialogs-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        Engine::PlayerPrefs::Open(folder / "prefs");
        Engine::DataFolder::Set(fs::path(POMVEX_SOURCE_DIR) / "data");
        Game::Manager::SettingManager::ResetCache();
        // Past the start, so that the vibration's rate limit has a stamp to compare with.
        runtime.RunFor(1.0);
        haptics = std::make_unique<TestSupport::RecordingVibrator>();
        Pelk::Global::Localization::LocalizationManager::Instance()->LoadLocalizedText(Lang::EN);
        SystemDialogTemplates::Register();
        server.Start();
        Pelk::Global::URLHelper::ResetState();
        Pelk::Global::URLHelper::SetHosts({.apiHost = server.endpoint(),
                                           .apiScheme = "http",
                                           .socketHost = server.endpoint(),
                                           .socketScheme = "ws"});
    }
    void TearDown() override {
        GlobalWebSocketHelper::ForgetConnection();
        server.Stop();
        Pelk::Global::URLHelper::SetHosts({});
        Pelk::Global::URLHelper::ResetState();
        haptics.reset();
        Game::Manager::SettingManager::SetMusicPlayer({});
        Game::Manager::SettingManager::ResetCache();
        Engine::PlayerPrefs::Close();
        Engine::DataFolder::Reset();
        fs::remove_all(folder);
    }

    static std::string English(const std::string& key) { return I18NText(key); }
    static std::string I18NText(const std::string& key) {
        return Pelk::Global::Localization::LocalizationManager::Instance()->GetLocalizedValue(key);
    }
    static bool Shown(const Engine::Ref<Engine::Button>& button) {
        return button && button->gameObject().activeSelf();
    }
    static std::string TextOf(const Engine::Button& button) {
        for (Engine::Text* text : button.gameObject().GetComponentsInChildren<Engine::Text>())
            return text->text();
        return {};
    }
    // A press as the player makes it: the button's handlers, then a frame.
    void Press(const Engine::Ref<Engine::Button>& button) {
        ASSERT_TRUE(button);
        button->onClick.Raise();
        runtime.RunFrames(1);
    }
    // Runs frames until done holds, pumping the network (at most 5 s of wall time).
    bool PumpUntil(const std::function<bool()>& done) {
        return TestSupport::PumpUntil(runtime, done);
    }

    Engine::Runtime runtime;
    fs::path folder;
    std::unique_ptr<TestSupport::RecordingVibrator> haptics;
    PomvexServer::GameServer server{PomvexServer::GameServerOptions{}};
};

} // namespace DialogTest
