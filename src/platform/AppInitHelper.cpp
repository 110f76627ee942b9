/*
 * Fetches the launch configuration, runs the consent step when its flag asks for it, and stores
 * whether the advertising id may be used. InitAppConfig decides from a stored setting whether
 * start-up waits, and GetGDPRInfo does the work in both cases. When the request or the consent
 * step throws, the stored permission stays as it was.
 */
#include "src/platform/AppInitHelper.h"

#include <cstdio>
#include <exception>

#include "engine/async/Scheduler.h"
#include "engine/storage/PlayerPrefs.h"
#include "src/net/NetworkHelper.h"
#include "src/net/URLHelper.h"
#include "src/platform/ConsentHelper.h"

namespace Pelk::Module::Common::Utility {

namespace {

// Rethrows to get at the message, so the error passed in must not be null.
void WriteError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::printf("AppInitHelper: %s\n", e.what());
    } catch (...) {
        std::printf("AppInitHelper: unknown error\n");
    }
}

} // namespace

bool AppInitHelper::NeedAwaitGDPR() { return Engine::PlayerPrefs::GetInt(AWAIT_GDPR_KEY, 1) == 1; }

void AppInitHelper::SetNeedAwaitGDPR(bool value) {
    Engine::PlayerPrefs::SetInt(AWAIT_GDPR_KEY, value ? 1 : 0);
}

bool AppInitHelper::UseIDFAAvailable() {
    // A missing key counts as not permitted. The comparison leaves 0 or 1, so the store is not
    // read again.
    if (idfaAvailableValue < 0) idfaAvailableValue = Engine::PlayerPrefs::GetInt(GDPR_KEY, 0) == 1;
    return idfaAvailableValue == 1;
}

void AppInitHelper::SetUseIDFAAvailable(bool value) {
    idfaAvailableValue = value ? 1 : 0;
    Engine::PlayerPrefs::SetInt(GDPR_KEY, idfaAvailableValue);
}

Engine::Task<void> AppInitHelper::InitAppConfig() {
    if (NeedAwaitGDPR()) {
        try {
            co_await GetGDPRInfo();
        } catch (...) {
            WriteError(std::current_exception());
            throw;
        }
        co_return;
    }
    try {
        // Runs beside the start-up chain; its failure stays here.
        GetGDPRInfo().Forget();
    } catch (...) {}
}

Engine::Task<void> AppInitHelper::GetGDPRInfo() {
    try {
        const bool gdpr = co_await RequestInitInfo();
        if (gdpr) {
            co_await AskCMP();
            // Read after AskCMP has finished, when the player's answer is in.
            SetUseIDFAAvailable(Consent::Scripts::ConsentHelper::Consented.load());
        } else {
            SetUseIDFAAvailable(true);
        }
    } catch (...) {
        WriteError(std::current_exception());
        throw;
    }
}

Engine::Task<void> AppInitHelper::AskCMP() {
    co_await Engine::NextFrame();
    co_await Consent::Scripts::ConsentHelper::DidFinishLaunchAsync();
}

Engine::Task<bool> AppInitHelper::RequestInitInfo() {
    using Pelk::Network::ErrorInfo;
    const Pelk::Network::Response<InitInfoModel> result =
        co_await Pelk::Network::NetworkHelper::SimpleGetResponseAsync<InitInfoModel>(
            Pelk::Global::URLHelper::INIT_CONFIG, std::nullopt, {}, 10, 2);
    if (result.HasError()) {
        std::exception_ptr base;
        if (result.CurrentErrorInfo) base = result.CurrentErrorInfo->BaseException();
        // Rethrowing a null pointer is undefined, so an error without a base exception falls back
        // to the no-response one.
        std::rethrow_exception(base ? base : ErrorInfo::NoResponseException());
    }
    co_return result.Data->gdpr;
}

} // namespace Pelk::Module::Common::Utility
