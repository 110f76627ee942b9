#pragma once
// Puts the process-wide state of a whole launch back as a new process finds it, so that the
// start-up tests and the start-up benchmark can launch the game again and again in one process.
#include <memory>

#include "app/GameBoot.h"
#include "engine/loop/Runtime.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/account/ABManager.h"
#include "src/account/UDIDManager.h"
#include "src/assets/AssetBundleHelper.h"
#include "src/foundation/Singleton.h"
#include "src/game/GameDataManager.h"
#include "src/platform/AppInitHelper.h"
#include "src/platform/AppPlatformHelper.h"
#include "src/platform/CrashReportHelper.h"
#include "src/platform/ServerLogManager.h"
#include "tests/support/SocketFacadeState.h"

namespace TestSupport {

// No service made yet, no identity known, no game record read, nothing tracked, the app platform
// not checked, crash reporting off, no A/B values fetched, no bundle remembered, the socket facade
// without connection, dialogs or settings of its own.
inline void ForgetProcessState() {
    ForgetSocketFacade();
    Pelk::Utility::SingletonRegistry::ResetAll();
    Pelk::Global::UDIDManager::SetIds("", "");
    Game::GameDataManager::ResetCache();
    ServerLogManager::ResetState();
    AppPlatformHelper::ResetState();
    CrashReportHelper::isAvailable = false;
    CrashReportHelper::InitFinished = false;
    Game::Manager::ABManager::ResetState();
    Pelk::Module::Common::Utility::AppInitHelper::ResetState();
    AssetBundleHelper::Reset();
}

// Ends a launch as the desktop game does once its loop has stopped (the quit-time save and log in
// one last frame), then forgets the process; the data folder stays for the next launch.
inline void EndLaunch(std::unique_ptr<Engine::Runtime>& runtime) {
    if (runtime) {
        Pomvex::GameBoot::Quit();
        runtime->Frame();
        runtime.reset();
    }
    Engine::PlayerPrefs::Close();
    ForgetProcessState();
}

} // namespace TestSupport
