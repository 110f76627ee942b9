/*
 * Runs one asynchronous availability check and publishes its progress in static flags. Init starts
 * the check without waiting, and waiters watch initFinish, which is set on success and failure
 * alike.
 */
#include "src/platform/AppPlatformHelper.h"

#include "engine/async/Scheduler.h"
#include "sdk/platform/SdkServices.h"

void AppPlatformHelper::Init() {
    if (initing || initFinish) return;
    CheckAsync().Forget();
}

Engine::Task<void> AppPlatformHelper::CheckAsync() {
    initing = true;
    try {
        auto availability = Sdk::Services::Current().availability;
        // Caught below, so a missing service ends the check as unavailable.
        if (!availability) throw std::runtime_error("the app-platform SDK is not on this device");
        const Sdk::AppPlatform::DependencyStatus status =
            co_await availability->CheckAndFixDependenciesAsync();
        isAvailable = status == Sdk::AppPlatform::DependencyStatus::Available;
    } catch (...) {
        isAvailable = false;
    }
    // Set after isAvailable, so code that sees the check finished reads its final result.
    initFinish = true;
    initing = false;
}

Engine::Task<void> AppPlatformHelper::WaitInitFinish() {
    Init();
    // Named, so that the frame keeps the condition alive while it waits.
    std::function<bool()> finished = [] { return initFinish; };
    co_await Engine::WaitUntil(finished);
}

void AppPlatformHelper::ResetState() {
    initing = false;
    initFinish = false;
    isAvailable = false;
}
