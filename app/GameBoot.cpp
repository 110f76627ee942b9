#include "app/GameBoot.h"

#include <filesystem>
#include <stdexcept>

#include "engine/app/Application.h"
#include "engine/assets/Addressables.h"
#include "engine/assets/DataFolder.h"
#include "engine/audio/AudioAssets.h"
#include "engine/core/World.h"
#include "engine/loop/Runtime.h"
#include "engine/render/SpriteAssets.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/native/DesktopAppUtils.h"
#include "sdk/platform/DesktopPlatform.h"
#include "src/account/AppConfigManager.h"
#include "src/account/TimeCorrectionManager.h"
#include "src/account/UDIDManager.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/DesktopLifecycle.h"
#include "src/foundation/GameHelper.h"
#include "src/foundation/SEPlayer.h"
#include "src/game/CatalogueLoader.h"
#include "src/game/MainScene.h"
#include "src/game/SOCenter.h"
#include "src/game/SkinLoader.h"
#include "src/game/SoundPresenter.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/URLHelper.h"
#include "src/platform/AndroidDeviceInfoProvider.h"
#include "src/platform/CrashReportHelper.h"
#include "src/ui/LocalizationManager.h"
#include "src/ui/SettingManager.h"
#include "src/ui/SocketDialogs.h"

namespace Pomvex {

namespace {

void ChooseLanguage(const std::string& code) {
    using Pelk::Global::Localization::LocalizationManager;
    LocalizationManager* texts = LocalizationManager::Instance();
    texts->LoadLocalizedText();
    if (code.empty()) return;
    for (auto m : EnumMembers(LocalizationManager::Lang{}))
        if (m.description && code == m.description) {
            texts->ManualChangeLanguage(m.value);
            return;
        }
    throw std::runtime_error("unknown language \"" + code +
                             "\" (use en, ja, ko, es, pt, zh-Hans, zh-Hant, de, fr, it or ru)");
}

// The integrity token's key, a secret: kept here from the settings load to the start, never logged.
std::string& TokenKey() {
    static std::string key;
    return key;
}

} // namespace

void GameBoot::LoadSettings(const GameBootOptions& options) {
    Engine::SettingsOptions settingsOptions;
    settingsOptions.baseFile = std::filesystem::path(options.contentDir) / "settings.json";
    if (!options.settingsFile.empty())
        settingsOptions.arguments = {"--settings", options.settingsFile};
    const Engine::Settings settings = Engine::Settings::Load(settingsOptions);
    Game::Helper::GameHelper::UseSettings(settings);
    Pelk::Global::URLHelper::UseSettings(settings);
    Game::WebSocket::GlobalWebSocketHelper::UseSettings(settings);
    Pelk::Global::AppConfigManager::UseSettings(settings);
    TokenKey() = settings.GetString(Sdk::Native::DesktopAppUtils::kKeySetting);
}

void GameBoot::Start(const GameBootOptions& options) {
    if (!options.persistentDir.empty())
        Engine::Application::SetPersistentDataPath(options.persistentDir);
    Engine::PlayerPrefs::Open(Engine::Application::persistentDataPath());
    // The outside services of a phone, stood in for by the desktop's, and the device bridge over them.
    Sdk::DesktopPlatform::Install(
        Engine::Runtime::Current(),
        {.dataFolder = Engine::Application::persistentDataPath(), .tokenKey = TokenKey()});
    Pelk::Utility::BaseUtilities::SetSources(
        {.serverMilliseconds = &Pelk::Global::TimeCorrectionManager::CurrentServerTimestamp,
         .deviceId = &Pelk::Global::UDIDManager::UDID,
         .jmo = [] { return Pelk::Global::AppConfigManager::Instance().Jmo(); },
         .device = std::make_shared<AndroidDeviceInfoProvider>()});
    CrashReportHelper::Install();
    Engine::DataFolder::Set(options.contentDir);
    Engine::Addressables::InitializeAsync().Result();
    Engine::RegisterSpriteAssets();
    Engine::RegisterAudioAssets();
    Game::CatalogueLoader::Register();

    Game::Helper::DesktopLifecycle::Attach();
    Game::Manager::SettingManager::Init();
    ChooseLanguage(options.language);

    Game::SOCenter::Instance().Init();
    Game::SkinLoader::Init();
    if (auto* se = Pelk::Utility::SEPlayer::Instance()) {
        se->LoadAudioClip();
        se->SetMute(!Game::Manager::SettingManager::IsSoundEffectOpen());
    }
    if (auto* music = Game::Sound::SoundPresenter::Instance()) music->Init();

    MainScene::Register();
    SocketDialogs::Install();
    Engine::World::Current().LoadScene(MainScene::kSceneName);
    if (auto* music = Game::Sound::SoundPresenter::Instance()) music->PlayBGM();

    // Once per launch, when everything is up: counts today among the days the game was started.
    Game::Helper::GameHelper::RefreshTotalLoginDayCount();
}

void GameBoot::Quit() { Game::Helper::DesktopLifecycle::Quit(); }

} // namespace Pomvex
