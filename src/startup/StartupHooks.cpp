/*
 * Hands each lower service a table of callbacks or a source object, so that the wiring is done
 * here and the work happens later, when a service calls back. Install runs the private steps one
 * after another. The callbacks capture nothing and look up their singletons when called, so those
 * need not exist yet at installation. The device provider and the common parameter values differ:
 * they are objects made during installation and handed over as shared pointers.
 */
#include "src/startup/StartupHooks.h"

#include <memory>
#include <string>

#include "engine/async/Async.h"
#include "engine/loop/Runtime.h"
#include "src/account/ABManager.h"
#include "src/account/AppConfigManager.h"
#include "src/account/AppDynamicConfigManager.h"
#include "src/account/PrivilegeManager.h"
#include "src/account/TimeCorrectionManager.h"
#include "src/account/UDIDManager.h"
#include "src/ads/ADHelper.h"
#include "src/foundation/BaseExtension.h"
#include "src/foundation/BaseUtilities.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/game/GameWorldPresenter.h"
#include "src/game/MainSceneCenter.h"
#include "src/platform/AndroidDeviceInfoProvider.h"
#include "src/platform/AppInitHelper.h"
#include "src/platform/AppPlatformHelper.h"
#include "src/platform/AppStatusPresenter.h"
#include "src/platform/CommonParamValues.h"
#include "src/platform/CrashReportHelper.h"
#include "src/platform/OpenUrlManager.h"
#include "src/platform/PushNotificationManager.h"
#include "src/platform/Tracker.h"
#include "src/ui/LocalizationManager.h"
#include "src/ui/SocketDialogs.h"

namespace {

using Pelk::Module::Common::Utility::AppInitHelper;

// The app platform's one-time availability check, waited for; true when the platform is there.
Engine::Task<bool> StartAppPlatform() {
    // The flag is read only after the wait, because until the check has finished it does not yet
    // hold the answer.
    AppPlatformHelper::Init();
    co_await AppPlatformHelper::WaitInitFinish();
    co_return AppPlatformHelper::isAvailable;
}

// The code of the language the texts are in; empty before the texts have chosen one.
std::string CurrentLanguageCode() {
    using Pelk::Global::Localization::LocalizationManager;
    // Tested before Instance() is used, so a call that comes before the manager exists gets an
    // empty code. The caller cannot tell this case from a manager whose language is still NONE.
    if (LocalizationManager::IsNull()) return {};
    const LocalizationManager::Lang lang = LocalizationManager::Instance()->CurrentLang();
    if (lang == LocalizationManager::Lang::NONE) return {};
    return Pelk::Utility::BaseExtension::ToDescription(lang);
}

} // namespace

void StartupHooks::Install() {
    InstallBaseSources();
    CrashReportHelper::Install();
    InstallErrorSink();
    InstallABCollaborators();
    InstallAppConfigCollaborators();
    InstallPrivilegeCollaborators();
    InstallAppStatusSteps();
    SocketDialogs::Install();
}

void StartupHooks::InstallBaseSources() {
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // new source goes in at its declared place. Jmo is a member of an instance and needs a lambda,
    // while the static functions are passed by address.
    Pelk::Utility::BaseUtilities::SetSources(
        {.serverMilliseconds = &Pelk::Global::TimeCorrectionManager::CurrentServerTimestamp,
         .deviceId = &Pelk::Global::UDIDManager::UDID,
         .useIDFAAvailable = &AppInitHelper::UseIDFAAvailable,
         .jmo = [] { return Pelk::Global::AppConfigManager::Instance().Jmo(); },
         .sendOpenUrlEvent =
             [](const std::string& link) { OpenUrlManager::SendOpenUrlEvent(link); },
         .device = std::make_shared<AndroidDeviceInfoProvider>()});
    Pelk::Global::URLHelper::SetValueSource(std::make_shared<CommonParamValues>());
}

void StartupHooks::InstallErrorSink() {
    // The runtime is fetched right here, not inside the lambda, so it must already be running when
    // this step is reached.
    Engine::Runtime::Current().SetErrorSink(
        [](std::exception_ptr error) { Pelk::Global::ExceptionHelper::Handle(error); });
}

void StartupHooks::InstallABCollaborators() {
    // Installing changes no state: the crash-report flag is set only when the service calls that
    // callback.
    Game::Manager::ABManager::SetCollaborators(
        {.startAppPlatform = &StartAppPlatform,
         .markCrashReportAvailable = [] { CrashReportHelper::isAvailable = true; },
         .clearNotification = [] { Game::Manager::PushNotificationManager::ClearNotification(); }});
}

void StartupHooks::InstallAppConfigCollaborators() {
    // The language code is passed as a function, not as a value, so each call reads the language
    // current at that moment.
    Pelk::Global::AppConfigManager::SetCollaborators(
        {.sendTrackServerLog =
             [](const std::string& eventName, const std::string& label) {
                 Tracker::SendTrackServerLog(eventName, label);
             },
         .setNeedAwaitGDPR = [](bool value) { AppInitHelper::SetNeedAwaitGDPR(value); },
         .currentLanguageCode = &CurrentLanguageCode});
}

void StartupHooks::InstallPrivilegeCollaborators() {
    Pelk::Global::PrivilegeManager::SetCollaborators(
        {.hideBanner = [] { Pelk::Ads::ADHelper::HideBanner(false); }});
}

void StartupHooks::InstallAppStatusSteps() {
    AppStatusPresenter::SetSteps(
        {.dynamicConfigEnterBackground =
             [] { Pelk::AppDynamicConfigManager::Instance().EnterBackground(); },
         .sendQuitGameLog =
             [] {
                 // Quitting may come with no main scene, or with a scene whose board reference is
                 // empty. Either way the callback ends without a log, and the first test keeps
                 // Instance() from being used when there is no centre.
                 if (MainSceneCenter::IsNull()) return;
                 if (GameWorldPresenter* board =
                         MainSceneCenter::Instance()->GameWorldPresenter.Get())
                     board->SendLog(2);
             }});
}
