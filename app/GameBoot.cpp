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
#include "sdk/ads/AdServices.h"
#include "sdk/ads/DesktopAdRevenueBridge.h"
#include "sdk/ads/DesktopAdSdk.h"
#include "sdk/native/DesktopAppUtils.h"
#include "sdk/platform/DesktopPlatform.h"
#include "src/account/AppConfigManager.h"
#include "src/ads/AdConfigHelper.h"
#include "src/ads/MediationPlatform.h"
#include "src/foundation/DesktopLifecycle.h"
#include "src/foundation/GameHelper.h"
#include "src/game/CatalogueLoader.h"
#include "src/game/MainScene.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/net/URLHelper.h"
#include "src/platform/AppStatusPresenter.h"
#include "src/platform/ConsentHelper.h"
#include "src/assets/AssetBundleHelper.h"
#include "src/platform/ServerLogManager.h"
#include "src/startup/SplashScene.h"
#include "src/startup/StartupHooks.h"
#include "src/ui/LocalizationManager.h"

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

Engine::Settings GameBoot::LoadSettings(const GameBootOptions& options) {
    Engine::SettingsOptions settingsOptions;
    settingsOptions.baseFile = std::filesystem::path(options.contentDir) / "settings.json";
    if (!options.settingsFile.empty())
        settingsOptions.arguments = {"--settings", options.settingsFile};
    const Engine::Settings settings = Engine::Settings::Load(settingsOptions);
    Game::Helper::GameHelper::UseSettings(settings);
    Pelk::Global::URLHelper::UseSettings(settings);
    Game::WebSocket::GlobalWebSocketHelper::UseSettings(settings);
    Pelk::Global::AppConfigManager::UseSettings(settings);
    Pelk::Ads::AdConfigHelper::UseSettings(settings);
    Pelk::Ads::MediationPlatform::UseSettings(settings);
    ServerLogManager::UseSettings(settings);
    Pelk::Module::Consent::Scripts::ConsentHelper::UseSettings(settings);
    AssetBundleHelper::UseSettings(settings);
    TokenKey() = settings.GetString(Sdk::Native::DesktopAppUtils::kKeySetting);
    return settings;
}

void GameBoot::UseServer(const Engine::Settings& settings, const std::string& apiHost,
                         const std::string& socketHost, bool local) {
    Pelk::Global::URLHelper::Hosts hosts;
    hosts.apiHost = apiHost;
    hosts.socketHost = socketHost;
    hosts.apiScheme = local ? "http" : settings.GetString("api_scheme", hosts.apiScheme);
    hosts.socketScheme = local ? "ws" : settings.GetString("socket_scheme", hosts.socketScheme);
    hosts.webHost = settings.GetString("web_host", hosts.webHost);
    Pelk::Global::URLHelper::SetHosts(std::move(hosts));
}

void GameBoot::Start(const GameBootOptions& options) {
    if (!options.persistentDir.empty())
        Engine::Application::SetPersistentDataPath(options.persistentDir);
    Engine::PlayerPrefs::Open(Engine::Application::persistentDataPath());
    // The outside services of a phone, stood in for by the desktop's, and the device bridge over them.
    Sdk::DesktopPlatform::Install(
        Engine::Runtime::Current(),
        {.dataFolder = Engine::Application::persistentDataPath(), .tokenKey = TokenKey()});
    // Every hook by which a lower layer's service reaches the services above it.
    StartupHooks::Install();
    // The ad SDK of the desktop: a placeholder ad with a countdown and a close button; its revenue
    // bridge writes each paid impression to the data folder.
    Sdk::Ads::AdServices::Install(
        {std::make_shared<Sdk::Ads::DesktopAdSdk>(Sdk::Ads::DesktopAdSdk::FromEnvironment()),
         std::make_shared<Sdk::Ads::DesktopAdRevenueBridge>(
             Engine::Application::persistentDataPath())});
    Engine::DataFolder::Set(options.contentDir);
    Engine::Addressables::InitializeAsync().Result();
    Engine::RegisterSpriteAssets();
    Engine::RegisterAudioAssets();
    Game::CatalogueLoader::Register();

    // The life-cycle fan-out exists before the first frame, whose resume report it consumes.
    AppStatusPresenter::Instance();
    ChooseLanguage(options.language);

    // The start-up scene takes it from here: its chain loads the main scene once everything is up.
    MainScene::Register();
    SplashScene::Register();
    Engine::World::Current().LoadScene(SplashScene::kSceneName);
}

void GameBoot::Quit() {
    Game::Helper::DesktopLifecycle::Quit();
    // The socket belongs to this runtime's services; a later runtime makes its own.
    GlobalWebSocketHelper::ForgetConnection();
}

} // namespace Pomvex
